/*
 * Writes contracts, their stages, and a stage's payments and events, and gives contracts their
 * numbers. Posted values pass through a column table that drops unlisted names and turns each
 * value into its stored form. The writer then checks them against the database, adds its own user
 * and time stamps, and builds the INSERT or UPDATE from what is left. Each post or delete runs in
 * its own write transaction and commits as its last step, so a refusal on the way leaves before
 * the commit. Database errors raised by the write statements go through explain(), which rewords
 * them like the checks' own messages.
 */
#include "server/crm/ContractWriter.h"

#include "server/partners/CrmPartnerLinks.h"

#include "platform/base/Errors.h"
#include "platform/db/Dialect.h"
#include "platform/db/Money.h"
#include "platform/db/Query.h"
#include "platform/db/ServerErrorClass.h"
#include "platform/db/SqlError.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>

namespace srv {

namespace {

// How storedValues() converts a posted value. Text and RequiredText differ only when empty: Text
// becomes NULL, RequiredText stays an empty string. RequiredText by itself refuses nothing; the
// refusals of empty fields are in ContractWriter::checked().
enum class Col { Number, RequiredText, Text, Money, Date, Flag };

struct Column {
    // Serves as the key in the posted values, as the column name in the SQL and as the placeholder
    // name, so all three must stay spelled alike.
    const char *name;
    Col kind;
    // UTF-8 text shown to the user in messages, hence the fromUtf8() wherever it is used.
    const char *label;
};

// The contract columns a post may write, with the labels its messages name.
const Column kContractColumns[] = {
    {"DG_NUMBER", Col::Number, "Номер"},
    {"DG_DOPNUMBER", Col::RequiredText, "ДопНомер"},
    {"DG_TD_VALUE", Col::RequiredText, "Тип договора"},
    {"DG_SD_VALUE", Col::RequiredText, "Статус договора"},
    {"DG_DATE", Col::Date, "Дата"},
    {"DG_CODE_KONTRACT", Col::Text, "Контракт"},
    {"DG_DATE_BEGIN", Col::Date, "Дата начала"},
    {"DG_DATE_END", Col::Date, "Дата окончания"},
    {"DG_DESCR", Col::Text, "Описание"},
    {"DG_NOTE", Col::Text, "Примечание"},
    {"DG_SPECIAL_MARKS", Col::Text, "Особые отметки"},
    {"DG_REASON_PARTNER", Col::Text, "Основание действия партнёра"},
    {"DG_REASON", Col::Text, "Основание действия наше"},
    {"DG_SUM_RUB", Col::Money, "Сумма(руб)"},
    {"DG_SUM_VALUT", Col::Money, "Сумма(вал)"},
    {"DG_CODVALUT", Col::Text, "Код валюты"},
    {"DG_MYORG_N_USER", Col::Text, "Моя организация"},
    {"DG_N_USERPLAT", Col::Text, "Доп.плат.реквизит"},
};

// The stage columns; texts stay texts (empty as empty), only the currency
// goes NULL when empty.
const Column kStageColumns[] = {
    {"ST_NUMBER", Col::Number, "Номер этапа"},
    {"ST_SD_VALUE", Col::RequiredText, "Статус этапа"},
    {"ST_DATE_BEGIN", Col::Date, "Дата начала"},
    {"ST_DATE_END", Col::Date, "Дата окончания"},
    {"ST_CODE", Col::RequiredText, "Код"},
    {"ST_DESCR", Col::RequiredText, "Описание"},
    {"ST_COND", Col::RequiredText, "Условие"},
    {"ST_NOTE", Col::RequiredText, "Примечание"},
    {"ST_SUM_RUB", Col::Money, "Сум(руб)"},
    {"ST_SUM_VALUT", Col::Money, "Сум(вал)"},
    {"ST_CODVALUT", Col::Text, "Код валюты"},
};

// A stage's payments and events; the creator, the corrector and their
// times are the server's.
const Column kPaymentColumns[] = {
    {"OP_DESCR", Col::Text, "Описание"},        {"OP_DATE", Col::Date, "Дата"},
    {"OP_SUM_RUB", Col::Money, "Сумма(руб)"},    {"OP_SUM_VALUT", Col::Money, "Сумма(вал)"},
    {"OP_CODVALUT", Col::Text, "Код валюты"},    {"OP_ISOPL", Col::Flag, "Факт оплаты"},
    {"OP_WHOPAYER", Col::Number, "Кто платит"},  {"OP_EV_ID", Col::Number, "Ссылка на событие"},
};
// No Number column here, so the notInteger message handed to storedValues() for an event is never
// used.
const Column kEventColumns[] = {
    {"EV_DESCR", Col::Text, "Описание"},
    {"EV_DATE", Col::Date, "Дата"},
    {"EV_ALERT", Col::Flag, "Будильник"},
};

// NULL and blank input both come out as an empty string, so callers test for emptiness once.
// Stored texts lose their outer blanks here as well.
QString text(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// Throws a plain mrl::Error, not an SqlError, so a refusal made inside one of the try blocks below
// passes their SqlError handlers and reaches the caller with its wording intact.
[[noreturn]] void refuse(const QString &message)
{
    throw mrl::Error(message);
}

QString inDirectoryText(const char *label)
{
    return QStringLiteral("Поле < %1 > должно содержать значение существующее в справочнике.").arg(QString::fromUtf8(label));
}

QString notEmptyText(const char *label)
{
    return QStringLiteral("Поле < %1 > должно быть не пустым.").arg(QString::fromUtf8(label));
}

// Values of the known columns present in Values, each in its stored form.
template <std::size_t N>
QVariantMap storedValues(const Column (&columns)[N], const QVariantMap &values, const QString &notInteger)
{
    // Only columns present in the input get an entry. An absent column means "leave as it is" to
    // updateRow(), while a present but empty one is written, as NULL or as an empty text depending
    // on its kind.
    QVariantMap v;
    for (const Column &c : columns) {
        const QString name = QLatin1String(c.name);
        if (!values.contains(name))
            continue;
        const QVariant in = values.value(name);
        switch (c.kind) {
        case Col::Number: {
            // " 12 " is stored as 12 and "" as NULL. "12a" is refused, and so is 2147483648, which
            // does not fit an int.
            const QString t = text(in);
            bool whole = t.isEmpty();
            const int n = t.toInt(&whole);
            if (!t.isEmpty() && !whole)
                refuse(notInteger.arg(mrl::db::ShownValue(t)));
            v.insert(name, t.isEmpty() ? QVariant() : QVariant(n));
            break;
        }
        case Col::RequiredText:
            v.insert(name, text(in));
            break;
        case Col::Text:
            v.insert(name, text(in).isEmpty() ? QVariant() : QVariant(text(in)));
            break;
        case Col::Money:
            // An amount may be left out, and then it is NULL; a given one must parse as money of
            // either sign, with the label naming the field if it does not.
            v.insert(name, text(in).isEmpty() ? QVariant()
                                               : QVariant(mrl::db::RequiredMoney(in, mrl::db::Sign::Any, QString::fromUtf8(c.label))));
            break;
        case Col::Date:
            v.insert(name, in.isNull() || !in.isValid() ? QVariant() : QVariant(in.toDate()));
            break;
        case Col::Flag:
            // A flag has no third state: NULL input is stored as false.
            v.insert(name, !in.isNull() && in.isValid() && in.toBool());
            break;
        }
    }
    return v;
}

// Values by column into a new row of Table; gives its IdColumn. The names
// come from the column tables above, never from the caller.
int insertRow(mrl::db::Database &db, const char *table, const char *idColumn, const QVariantMap &v)
{
    // Columns and placeholders come from the same walk over the map, so they pair up by position,
    // and the values are bound by name. {EV_DATE, EV_DESCR} for CRM_EVENTS gives "INSERT INTO
    // CRM_EVENTS (EV_DATE, EV_DESCR) VALUES (:EV_DATE, :EV_DESCR)".
    QStringList columns, placeholders;
    for (auto it = v.cbegin(); it != v.cend(); ++it) {
        columns << it.key();
        placeholders << QLatin1Char(':') + it.key();
    }
    mrl::db::Query ins(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(QLatin1String(table), columns.join(QStringLiteral(", ")), placeholders.join(QStringLiteral(", "))));
    // Must be asked for before exec(), since lastInsertId() below reads the id this statement
    // gives back.
    ins.returnId(QLatin1String(idColumn));
    for (auto it = v.cbegin(); it != v.cend(); ++it)
        ins.bind(it.key(), it.value());
    ins.exec();
    return ins.lastInsertId().toInt();
}

// The row IdColumn = Id of Table takes the values; false when it is gone.
bool updateRow(mrl::db::Database &db, const char *table, const char *idColumn, int id, const QVariantMap &v)
{
    // The map must not be empty, or the SET list would be. The callers here meet that by adding
    // the correction time and user to every update, even when no column was posted.
    QStringList set;
    mrl::db::Params p{{"id", id}};
    for (auto it = v.cbegin(); it != v.cend(); ++it) {
        set << it.key() + QStringLiteral(" = :") + it.key();
        p.insert(it.key(), it.value());
    }
    // Exactly one changed row counts as success. Zero rows means another user deleted the row in
    // the meantime, and the callers turn false into their "already deleted" message.
    return db.exec(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :id")
                       .arg(QLatin1String(table), set.join(QStringLiteral(", ")), QLatin1String(idColumn)),
                   p)
        == 1;
}

// True also for a NULL value and for a column that was not posted, since value() of a missing key
// is an invalid QVariant: an unset reference needs no directory row. The SQL must name its
// parameter :v.
bool known(mrl::db::Database &db, const QString &sql, const QVariant &value)
{
    return !value.isValid() || value.isNull() || db.scalar(sql, {{"v", value}}).isValid();
}

// Links the contract to the organisation. The organisation's own row in the partner links is
// ensured first because the new link names it, and NOT EXISTS makes a repeated call add nothing.
void ensureContractLink(mrl::db::Database &db, int id, const QString &org)
{
    EnsureCrmPartnerLink(db, org);
    db.exec(QStringLiteral("INSERT INTO CRM_DOGOVOR_LINKS (DL_DG_ID, DL_PL_N_USER) SELECT CAST(:id AS int), CAST(:c AS varchar(8))"
                           " WHERE NOT EXISTS (SELECT 1 FROM CRM_DOGOVOR_LINKS WHERE DL_DG_ID = :id AND DL_PL_N_USER = :c)"),
            {{"c", org}, {"id", id}});
}

// The document links of the number pair of contract :id, NULL as 0 and ''.
const char *const kLinksOfContract =
    " FROM CRM_DOGOVOR_SCLDOC WHERE EXISTS (SELECT 1 FROM CRM_DOGOVORS D WHERE D.DG_ID = :id"
    " AND COALESCE(DS_DG_NUMBER, 0) = COALESCE(D.DG_NUMBER, 0)"
    " AND COALESCE(DS_DG_DOPNUMBER, '') = COALESCE(D.DG_DOPNUMBER, ''))";

// Appended straight after a column name, as in "OP_ST_ID IN (SELECT ...)". It finds the stages
// through CRM_STAGE, so it matches nothing once the contract's stages are deleted.
const char *const kStagesOfContract = " IN (SELECT ST_ID FROM CRM_STAGE WHERE ST_DG_ID = :id)";

// The scope of a numbering: the year of Date (from its 1 January 00:00 to
// the next one) and, per own organisation, that organisation (a single
// blank for none, which no stored contract has).
struct NumberScope {
    // The condition on CRM_DOGOVORS that selects the contracts sharing one number sequence; its
    // placeholders are filled from params.
    QString where;
    mrl::db::Params params;
    // Name of the MRL_COUNTERS row that remembers the last number taken in this scope.
    QString counter;
};

NumberScope numberScope(ContractNumbering numbering, const QDate &date, const QString &myOrg)
{
    // A contract posted without a date is numbered in the current year.
    const int year = (date.isValid() ? date : QDate::currentDate()).year();
    // With a date in 2023 the range runs from 2023-01-01 00:00 up to, but not including,
    // 2024-01-01 00:00, so a time on 31 December still counts. Contracts with no date fall outside
    // every scope.
    NumberScope s{QStringLiteral("DG_DATE >= :from AND DG_DATE < :to"),
                  {{"from", QDateTime(QDate(year, 1, 1), QTime(0, 0))}, {"to", QDateTime(QDate(year + 1, 1, 1), QTime(0, 0))}},
                  QStringLiteral("CRM_DOGOVORS.DG_NUMBER#%1").arg(year)};
    if (numbering == ContractNumbering::ByOwnOrganisation) {
        const QString org = myOrg.trimmed().isEmpty() ? QStringLiteral(" ") : myOrg.trimmed();
        s.where += QStringLiteral(" AND DG_MYORG_N_USER = :org");
        s.params.insert(QStringLiteral("org"), org);
        // Each organisation gets its own counter: "CRM_DOGOVORS.DG_NUMBER#2023" for the whole year
        // becomes "CRM_DOGOVORS.DG_NUMBER#2023#15" for organisation 15. The two kinds of numbering
        // never share a counter row.
        s.counter += QLatin1Char('#') + org;
    }
    return s;
}

// Works out the next number without writing anything, so that the proposal and the real numbering
// follow the same rule.
ContractNumber scopeNumber(mrl::db::Database &db, ContractNumbering numbering, const NumberScope &s, int counted)
{
    ContractNumber n;
    const QVariant largest = db.scalar(QStringLiteral("SELECT MAX(DG_NUMBER) FROM CRM_DOGOVORS WHERE ") + s.where, s.params);
    // The larger of the stored maximum and the counter wins. With 41 as the largest stored number
    // and 43 on the counter the result is 44, so numbers of contracts deleted since are not given
    // again; with 50 typed by hand and 43 counted it is 51. An empty scope starts at 1.
    n.number = std::max(largest.isNull() ? 0 : largest.toInt(), counted) + 1;
    // The additional number is the scope's largest one as the database orders text, taken over
    // unchanged rather than counted up.
    if (numbering == ContractNumbering::ByOwnOrganisation)
        n.extra = text(db.scalar(QStringLiteral("SELECT MAX(DG_DOPNUMBER) FROM CRM_DOGOVORS WHERE ") + s.where, s.params));
    return n;
}

// The scope's next number, its counter row locked until the transaction
// ends: two posts at once get two numbers.
ContractNumber takeNumber(mrl::db::Database &db, ContractNumbering numbering, const QDate &date, const QString &myOrg)
{
    const NumberScope s = numberScope(numbering, date, myOrg);
    // The counter row has to exist before it can be locked. The next UPDATE leaves its value as it
    // was, or turns NULL into 0; its purpose is to take the row's write lock before the value is
    // read. Reading first would let two posts see the same value.
    db.exec(db.dialect().upsert(QStringLiteral("MRL_COUNTERS"), {QStringLiteral("CNT_NAME")}, {}), {{"CNT_NAME", s.counter}});
    db.exec(QStringLiteral("UPDATE MRL_COUNTERS SET CNT_VALUE = COALESCE(CNT_VALUE, 0) WHERE CNT_NAME = :n"), {{"n", s.counter}});
    const int counted = db.scalar(QStringLiteral("SELECT CNT_VALUE FROM MRL_COUNTERS WHERE CNT_NAME = :n"), {{"n", s.counter}}).toInt();
    const ContractNumber n = scopeNumber(db, numbering, s, counted);
    // Written in the caller's transaction, so a post that is refused afterwards rolls the counter
    // back too and its number is free again.
    db.exec(QStringLiteral("UPDATE MRL_COUNTERS SET CNT_VALUE = :v WHERE CNT_NAME = :n"), {{"v", n.number}, {"n", s.counter}});
    return n;
}

// Holds the contract's row until the surrounding transaction ends, where the dialect has a locking
// clause. A missing contract is not reported here, so callers that care must check for it
// themselves.
void lockContract(mrl::db::Database &db, int id)
{
    db.scalar(QStringLiteral("SELECT DG_ID FROM CRM_DOGOVORS WHERE DG_ID = :id") + db.dialect().forUpdate(), {{"id", id}});
}

} // namespace

// A suggestion only: it neither locks nor moves the counter. Another post may take the number
// first, so the number finally stored is the one Post() takes and returns.
ContractNumber ProposeContractNumber(mrl::db::Database db, ContractNumbering numbering, const QDate &date, const QString &myOrg)
{
    const NumberScope s = numberScope(numbering, date, myOrg);
    const int counted = db.scalar(QStringLiteral("SELECT CNT_VALUE FROM MRL_COUNTERS WHERE CNT_NAME = :n"), {{"n", s.counter}}).toInt();
    return scopeNumber(db, numbering, s, counted);
}

namespace {

template <std::size_t N>
QStringList columnNames(const Column (&columns)[N])
{
    QStringList names;
    for (const Column &c : columns)
        names << QLatin1String(c.name);
    return names;
}

} // namespace

// This list and the three below are read from the same tables storedValues() uses, so the columns
// offered to callers and the columns written cannot drift apart.
QStringList ContractColumns()
{
    return columnNames(kContractColumns);
}

QStringList StageColumns()
{
    return columnNames(kStageColumns);
}

QStringList PaymentColumns()
{
    return columnNames(kPaymentColumns);
}

QStringList EventColumns()
{
    return columnNames(kEventColumns);
}

// The wording for contracts, kept apart from the writer so that another caller can pass its own.
// An empty message has a meaning: in checked() it switches the required-field check off, and in
// Delete() an empty withStages lets the stages go with the contract. No withStages text is set
// here.
ContractTexts CrmContractTexts()
{
    ContractTexts t;
    t.duplicatePair = QStringLiteral("Пара полей <Номер> и <ДопНомер> должна содержать уникальную комбинацию значений.");
    t.noNumber = notEmptyText("Номер");
    // The %1 is filled by storedValues() with the rejected input.
    t.notInteger = QStringLiteral("Номер договора должен быть целым числом: «%1»");
    t.noStatus = notEmptyText("Статус договора");
    t.noType = notEmptyText("Тип договора");
    t.statusUnknown = inDirectoryText("Статус договора");
    t.typeUnknown = inDirectoryText("Тип договора");
    t.currencyUnknown = inDirectoryText("Код валюты");
    t.kontractUnknown = inDirectoryText("Контракт");
    t.gone = QStringLiteral("Договор уже удалён. Обновите список договоров.");
    t.saveFailed = QStringLiteral("Ошибка сохранения ");
    t.deleteFailed = QStringLiteral("Ошибка удаления ");
    return t;
}

// One text for the same situation met in three places: the look-ups in Delete() and DeleteStage(),
// and the foreign key error in explain().
QString StageInUseText()
{
    return QStringLiteral("Нельзя удалить этап договора.\n\rОн используется в контактах или истории.");
}

// The user id is used only for the creator and corrector stamps of the rows written.
ContractWriter::ContractWriter(mrl::db::Database db, int userId, ContractTexts texts)
    : m_db(std::move(db)), m_user(userId), m_texts(std::move(texts))
{
}

// Turns the posted values into the map to be written, or refuses. It must run inside the post's
// transaction, after any automatic number has been put in, so that the generated number is tested
// for duplicates like a typed one.
QVariantMap ContractWriter::checked(const QVariantMap &values, int id)
{
    QVariantMap v = storedValues(kContractColumns, values, m_texts.notInteger);
    const bool inserting = id == 0;
    // On an update a field that was not posted is left alone, so only a posted empty one is
    // refused; on an insert a missing field counts as empty.
    const auto required = [&](const char *column, const QString &message) {
        const QString name = QLatin1String(column);
        if (!message.isEmpty() && (v.contains(name) || inserting) && text(v.value(name)).isEmpty())
            refuse(message);
    };
    required("DG_SD_VALUE", m_texts.noStatus);
    required("DG_TD_VALUE", m_texts.noType);
    required("DG_NUMBER", m_texts.noNumber);
    // A new contract without an additional number stores an empty string rather than NULL, the
    // same form that posted empty values take.
    if (inserting && !v.contains(QStringLiteral("DG_DOPNUMBER")))
        v.insert(QStringLiteral("DG_DOPNUMBER"), QString());
    // The pair of another contract, NULL number compared as NULL.
    if (v.contains(QStringLiteral("DG_NUMBER")) || v.contains(QStringLiteral("DG_DOPNUMBER"))) {
        QVariant number = v.value(QStringLiteral("DG_NUMBER")), extra = v.value(QStringLiteral("DG_DOPNUMBER"));
        // An update may post only half of the pair, and the other half is then read from the row.
        // If contract 12 / "A" is posted with only the additional number "B", the pair tested is
        // 12 / "B".
        if (!inserting && (!v.contains(QStringLiteral("DG_NUMBER")) || !v.contains(QStringLiteral("DG_DOPNUMBER")))) {
            mrl::db::Query q(m_db, QStringLiteral("SELECT DG_NUMBER, DG_DOPNUMBER FROM CRM_DOGOVORS WHERE DG_ID = :id"));
            q.bind(QStringLiteral("id"), id);
            q.exec();
            if (q.next()) {
                if (!v.contains(QStringLiteral("DG_NUMBER")))
                    number = q.value(0);
                if (!v.contains(QStringLiteral("DG_DOPNUMBER")))
                    extra = text(q.value(1));
            }
        }
        // "DG_NUMBER = NULL" matches no row in SQL, so a missing number needs its own condition;
        // :n is bound only when the condition names it.
        const QString same = number.isNull() ? QStringLiteral("DG_NUMBER IS NULL") : QStringLiteral("DG_NUMBER = :n");
        // The contract itself is left out by its id, so saving it unchanged is no duplicate.
        mrl::db::Params p{{"x", text(extra)}, {"id", id}};
        if (!number.isNull())
            p.insert(QStringLiteral("n"), number);
        if (m_db.scalar(QStringLiteral("SELECT 1 FROM CRM_DOGOVORS WHERE %1 AND COALESCE(DG_DOPNUMBER, '') = :x AND DG_ID <> :id").arg(same), p)
                .isValid())
            refuse(m_texts.duplicatePair);
    }
    // SQLite names no broken foreign key, so the directories are looked up here.
    if (!known(m_db, QStringLiteral("SELECT 1 FROM CRM_SPR_STATUS_DOGOVORA WHERE SD_VALUE = :v"), v.value("DG_SD_VALUE")))
        refuse(m_texts.statusUnknown);
    if (!known(m_db, QStringLiteral("SELECT 1 FROM CRM_SPR_TYPE_DOGOVORA WHERE TD_VALUE = :v"), v.value("DG_TD_VALUE")))
        refuse(m_texts.typeUnknown);
    if (!known(m_db, QStringLiteral("SELECT 1 FROM VALUTCOD WHERE CODVALUT = :v"), v.value("DG_CODVALUT")))
        refuse(m_texts.currencyUnknown);
    if (!known(m_db, QStringLiteral("SELECT 1 FROM _KONTRCT WHERE SIGNIFIC = :v"), v.value("DG_CODE_KONTRACT")))
        refuse(m_texts.kontractUnknown);
    return v;
}

// Never returns normally: every path ends in refuse(), so a caller's commit after the catch block
// is not reached. The specific cases come first, and whatever matches none of them gets the prefix
// and the database's own message.
void ContractWriter::explain(const QString &prefix, const mrl::db::SqlError &e)
{
    // What a key the checks could not see coming (a second user at the same
    // moment) says, in the words of the checks.
    const mrl::db::ServerErrorClass c = mrl::db::ClassifyServerError(e);
    // Engines differ in where they name the table or the constraint, so all the sources are joined
    // in upper case and searched as one string.
    const QString name = (c.table + QLatin1Char(' ') + c.constraint + QLatin1Char(' ') + e.engineMessage()).toUpper();
    const auto names = [&](const char *what) { return name.contains(QLatin1String(what)); };
    if (e.kind() == mrl::db::SqlError::Kind::UniqueKey && (names("UN_CRM_DOGOVORS_1") || names("CRM_DOGOVORS")))
        refuse(m_texts.duplicatePair);
    // Only contract columns are given a label here; a NULL refused in a stage, payment or event
    // column falls through to the general message at the end.
    if (c.kind == mrl::db::ServerErrorKind::NullViolation && !c.column.isEmpty()) {
        for (const Column &col : kContractColumns)
            if (c.column.compare(QLatin1String(col.name), Qt::CaseInsensitive) == 0)
                refuse(notEmptyText(col.label));
    }
    if (e.kind() == mrl::db::SqlError::Kind::ForeignKey) {
        if (names("CRM_SPR_STATUS_DOGOVORA"))
            refuse(m_texts.statusUnknown);
        if (names("CRM_SPR_TYPE_DOGOVORA"))
            refuse(m_texts.typeUnknown);
        if (names("VALUTCOD"))
            refuse(m_texts.currencyUnknown);
        if (names("_KONTRCT"))
            refuse(m_texts.kontractUnknown);
        // A contact that came to use the stage after the look-up in Delete() or DeleteStage() ends
        // here, with the same text as the look-up gives.
        if (names("FK_CRM_STAGE_CRM_CONTACTS"))
            refuse(StageInUseText());
        if (!c.table.isEmpty())
            refuse(QStringLiteral("Ошибка поле <%1>, таблица <%2> , ограничение <%3>").arg(c.column, c.table, c.constraint));
    }
    refuse(prefix + QStringLiteral("\n\r") + e.message());
}

// Takes the main mark off every other contract that shares at least one organisation with this
// one. If contract 7 is linked to A and B, marked contracts 3 (A) and 5 (B) lose the mark while 9
// (only C) keeps it. The contract's own links must already be stored, since the organisations are
// found through them.
void ContractWriter::keepOneMain(int id, const QString &org)
{
    // The organisations are held until the end, so two posts marking two of
    // their contracts main at once leave one marked.
    QStringList orgs;
    {
        mrl::db::Query q(m_db, QStringLiteral("SELECT PL_N_USER FROM CRM_PARTNER_LINKS WHERE PL_N_USER IN"
                                              " (SELECT DL_PL_N_USER FROM CRM_DOGOVOR_LINKS WHERE DL_DG_ID = :id) OR PL_N_USER = :c")
                                   + m_db.dialect().forUpdate());
        q.bindAll({{"id", id}, {"c", org}});
        q.exec();
        while (q.next())
            orgs << q.value(0).toString();
    }
    m_db.exec(QStringLiteral("UPDATE CRM_DOGOVORS SET DG_SPECIAL_MARKS = NULL WHERE DG_SPECIAL_MARKS = :m AND DG_ID <> :id"
                             " AND DG_ID IN (SELECT L.DL_DG_ID FROM CRM_DOGOVOR_LINKS L WHERE L.DL_PL_N_USER IN"
                             " (SELECT O.DL_PL_N_USER FROM CRM_DOGOVOR_LINKS O WHERE O.DL_DG_ID = :id))"),
              {{"m", QString::fromUtf8(kMainContractMark)}, {"id", id}});
}

// Order matters throughout: lock, number, check, write, then clear other main marks. The
// organisation is linked only to a new contract; for an existing one it merely joins the rows
// locked by keepOneMain().
ContractPost ContractWriter::Post(int id, const QVariantMap &values, const QString &org, ContractNumbering numbering)
{
    const QString code = org.trimmed();
    mrl::db::Transaction tx(m_db, mrl::db::TxMode::Write);
    ContractPost post{id, id == 0};
    QVariantMap in = values;
    if (id != 0) {
        // Locked before the checks, so the pair read in checked() and again below cannot be
        // changed by another post in between.
        lockContract(m_db, id);
        if (!m_db.scalar(QStringLiteral("SELECT 1 FROM CRM_DOGOVORS WHERE DG_ID = :id"), {{"id", id}}).isValid())
            refuse(m_texts.gone);
    }
    if (numbering != ContractNumbering::Typed) {
        const ContractNumber n = takeNumber(m_db, numbering, values.value(QStringLiteral("DG_DATE")).toDate(),
                                            text(values.value(QStringLiteral("DG_MYORG_N_USER"))));
        // Replaces any number the caller sent along.
        in.insert(QStringLiteral("DG_NUMBER"), n.number);
        if (numbering == ContractNumbering::ByOwnOrganisation)
            in.insert(QStringLiteral("DG_DOPNUMBER"), n.extra);
    }
    QVariantMap v = checked(in, id);
    const QDateTime now = QDateTime::currentDateTime();
    // Added after checked(), which lets through only the listed columns: a creator, corrector or
    // time sent by the caller is already gone by now.
    v.insert(QStringLiteral("DG_DATE_CORR"), now);
    v.insert(QStringLiteral("DG_CORR_US_ID"), m_user);
    try {
        // An own organisation left out or empty is an invalid QVariant here and needs no link.
        // Otherwise its partner row is ensured before the contract row refers to it.
        if (v.value(QStringLiteral("DG_MYORG_N_USER")).isValid())
            EnsureCrmPartnerLink(m_db, v.value(QStringLiteral("DG_MYORG_N_USER")).toString());
        if (post.justInserted) {
            v.insert(QStringLiteral("DG_DATE_CREATE"), now);
            v.insert(QStringLiteral("DG_CREATE_US_ID"), m_user);
            post.id = insertRow(m_db, "CRM_DOGOVORS", "DG_ID", v);
            if (!code.isEmpty())
                ensureContractLink(m_db, post.id, code);
        } else {
            // The links follow a renumbered contract: moved from the old
            // pair before the row takes the new one.
            if (v.contains(QStringLiteral("DG_NUMBER")) || v.contains(QStringLiteral("DG_DOPNUMBER"))) {
                mrl::db::Query q(m_db, QStringLiteral("SELECT DG_NUMBER, DG_DOPNUMBER FROM CRM_DOGOVORS WHERE DG_ID = :id"));
                q.bind(QStringLiteral("id"), id);
                q.exec();
                q.next();
                const QVariant number = v.contains(QStringLiteral("DG_NUMBER")) ? v.value(QStringLiteral("DG_NUMBER")) : q.value(0);
                const QVariant extra = v.contains(QStringLiteral("DG_DOPNUMBER")) ? v.value(QStringLiteral("DG_DOPNUMBER")) : q.value(1);
                // The links are found by comparing them with the pair still stored in the
                // contract; after updateRow() the old pair would be gone and the links no longer
                // found. A missing number is written as 0, which kLinksOfContract treats as equal
                // to NULL.
                m_db.exec(QStringLiteral("UPDATE CRM_DOGOVOR_SCLDOC SET DS_DG_NUMBER = :n, DS_DG_DOPNUMBER = :x WHERE DS_ID IN"
                                         " (SELECT DS_ID")
                              + QLatin1String(kLinksOfContract) + QLatin1Char(')'),
                          {{"n", number.isNull() ? QVariant(0) : number}, {"x", text(extra)}, {"id", id}});
            }
            if (!updateRow(m_db, "CRM_DOGOVORS", "DG_ID", id, v))
                refuse(m_texts.gone);
        }
        // Runs after the insert and the linking, because a new contract has neither an id nor an
        // organisation before that. A post without the mark changes no other contract.
        if (text(v.value(QStringLiteral("DG_SPECIAL_MARKS"))) == QString::fromUtf8(kMainContractMark))
            keepOneMain(post.id, code);
        // Read back because a partial update may have posted neither half of the pair, yet the
        // caller is still given both as stored.
        mrl::db::Query q(m_db, QStringLiteral("SELECT DG_NUMBER, DG_DOPNUMBER FROM CRM_DOGOVORS WHERE DG_ID = :id"));
        q.bind(QStringLiteral("id"), post.id);
        q.exec();
        if (q.next()) {
            post.number = q.value(0);
            post.extra = text(q.value(1));
        }
    } catch (const mrl::db::SqlError &e) {
        explain(m_texts.saveFailed, e);
    }
    tx.commit();
    return post;
}

// Runs follow-up work for a record that is already saved. A failure comes back as text instead of
// an exception, so it cannot be mistaken for a failed save; an empty string means success or
// nothing to run.
QString ContractWriter::AfterSave(const std::function<void()> &questions)
{
    try {
        if (questions)
            questions();
    } catch (const mrl::Error &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    }
    return {};
}

// Counts the document links that Delete() would remove with the contract. They hang on the number
// pair, not on the id, and a contract that is gone gives 0.
int ContractWriter::LinkedRecords(int id)
{
    return m_db.scalar(QStringLiteral("SELECT COUNT(*)") + QLatin1String(kLinksOfContract), {{"id", id}}).toInt();
}

void ContractWriter::Delete(int id)
{
    mrl::db::Transaction tx(m_db, mrl::db::TxMode::Write);
    lockContract(m_db, id);
    if (!m_texts.withStages.isEmpty()
        && m_db.scalar(QStringLiteral("SELECT 1 FROM CRM_STAGE WHERE ST_DG_ID = :id"), {{"id", id}}).isValid())
        refuse(m_texts.withStages);
    // Contacts are not deleted with a contract: a single one on any of its stages stops the whole
    // deletion.
    if (m_db.scalar(QStringLiteral("SELECT 1 FROM CRM_CONTACTS WHERE CN_ST_ID") + QLatin1String(kStagesOfContract), {{"id", id}}).isValid())
        refuse(StageInUseText());
    // The stage statements find their rows through CRM_STAGE, and the document links are found
    // through the contract's own number pair. Both must therefore run while those rows still
    // exist, which is why CRM_STAGE follows its dependants and CRM_DOGOVORS comes last.
    const QString stages = QLatin1String(kStagesOfContract);
    // The order is fixed: what refers to a row goes before it.
    const QString statements[] = {
        QStringLiteral("DELETE FROM CRM_DOGOVOR_LINKS WHERE DL_DG_ID = :id"),
        QStringLiteral("DELETE FROM CRM_STAGE_FILES WHERE SF_ST_ID") + stages,
        QStringLiteral("DELETE FROM CRM_EVENTS WHERE EV_ST_ID") + stages,
        QStringLiteral("DELETE FROM CRM_TVR WHERE TV_ST_ID") + stages,
        QStringLiteral("DELETE FROM CRM_OPLATA WHERE OP_ST_ID") + stages,
        QStringLiteral("DELETE FROM CRM_STAGE WHERE ST_DG_ID = :id"),
        QStringLiteral("DELETE") + QLatin1String(kLinksOfContract),
        QStringLiteral("DELETE FROM CRM_DOGOVOR_FILES WHERE DF_DG_ID = :id"),
        QStringLiteral("DELETE FROM TOVR_PROP_LINK WHERE TableLink = 'DOGOVORS' AND ID_V = CAST(:id AS varchar(20))"),
        QStringLiteral("DELETE FROM CRM_DOGOVORS WHERE DG_ID = :id"),
    };
    try {
        for (const QString &sql : statements)
            m_db.exec(sql, {{"id", id}});
    } catch (const mrl::db::SqlError &e) {
        explain(m_texts.deleteFailed, e);
    }
    tx.commit();
}

// dgId matters only for a new stage. An existing one stays with its contract, since ST_DG_ID is
// not among the stage columns and is set on insert alone.
int ContractWriter::PostStage(int id, int dgId, const QVariantMap &values)
{
    mrl::db::Transaction tx(m_db, mrl::db::TxMode::Write);
    QVariantMap v = storedValues(kStageColumns, values, m_texts.notInteger);
    if (!known(m_db, QStringLiteral("SELECT 1 FROM VALUTCOD WHERE CODVALUT = :v"), v.value("ST_CODVALUT")))
        refuse(inDirectoryText("Код валюты"));
    const QDateTime now = QDateTime::currentDateTime();
    v.insert(QStringLiteral("ST_DATE_CORR"), now);
    v.insert(QStringLiteral("ST_CORR_US_ID"), m_user);
    int stage = id;
    try {
        if (id == 0) {
            // Looked up first so that a contract deleted meanwhile gives its own message instead
            // of a foreign key error.
            if (!m_db.scalar(QStringLiteral("SELECT 1 FROM CRM_DOGOVORS WHERE DG_ID = :id"), {{"id", dgId}}).isValid())
                refuse(m_texts.gone);
            v.insert(QStringLiteral("ST_DATE_CREATE"), now);
            v.insert(QStringLiteral("ST_CREATE_US_ID"), m_user);
            v.insert(QStringLiteral("ST_DG_ID"), dgId);
            stage = insertRow(m_db, "CRM_STAGE", "ST_ID", v);
        } else {
            if (!updateRow(m_db, "CRM_STAGE", "ST_ID", id, v))
                refuse(QStringLiteral("Этап договора уже удалён. Обновите список этапов."));
        }
    } catch (const mrl::db::SqlError &e) {
        explain(m_texts.saveFailed, e);
    }
    tx.commit();
    return stage;
}

// Deleting a stage that is already gone is no error, as the statements simply match no rows.
void ContractWriter::DeleteStage(int id)
{
    mrl::db::Transaction tx(m_db, mrl::db::TxMode::Write);
    // SQLite names no foreign key: the contacts are looked up first.
    if (m_db.scalar(QStringLiteral("SELECT 1 FROM CRM_CONTACTS WHERE CN_ST_ID = :id"), {{"id", id}}).isValid())
        refuse(StageInUseText());
    try {
        for (const char *sql : {"DELETE FROM CRM_STAGE_FILES WHERE SF_ST_ID = :id", "DELETE FROM CRM_EVENTS WHERE EV_ST_ID = :id",
                                "DELETE FROM CRM_TVR WHERE TV_ST_ID = :id", "DELETE FROM CRM_OPLATA WHERE OP_ST_ID = :id",
                                "DELETE FROM CRM_STAGE WHERE ST_ID = :id"})
            m_db.exec(QLatin1String(sql), {{"id", id}});
    } catch (const mrl::db::SqlError &e) {
        explain(m_texts.deleteFailed, e);
    }
    tx.commit();
}

// Payments and events share this path because their tables differ only in the prefix of their
// common columns. kind.payment selects the column table, the prefix and the checks that apply to
// payments alone.
int ContractWriter::PostStageRow(const StageRowKind &kind, int id, int stId, const QVariantMap &values)
{
    mrl::db::Transaction tx(m_db, mrl::db::TxMode::Write);
    QVariantMap v = kind.payment ? storedValues(kPaymentColumns, values, m_texts.notInteger)
                                 : storedValues(kEventColumns, values, m_texts.notInteger);
    const QString prefix = QLatin1String(kind.payment ? "OP_" : "EV_");
    if (kind.payment) {
        if (!known(m_db, QStringLiteral("SELECT 1 FROM VALUTCOD WHERE CODVALUT = :v"), v.value("OP_CODVALUT")))
            refuse(inDirectoryText("Код валюты"));
    }
    int stage = stId;
    if (id != 0) {
        // The stage of an existing row is read from the row and stId is ignored, so a save cannot
        // move it to another stage. For a payment the query is "SELECT OP_ST_ID FROM CRM_OPLATA
        // WHERE OP_ID = :id"; no row gives 0, which is taken as deleted.
        stage = m_db.scalar(QStringLiteral("SELECT %1ST_ID FROM %2 WHERE %1ID = :id").arg(prefix, QLatin1String(kind.table)), {{"id", id}}).toInt();
        if (stage == 0)
            refuse(kind.gone);
    } else if (!m_db.scalar(QStringLiteral("SELECT 1 FROM CRM_STAGE WHERE ST_ID = :id"), {{"id", stId}}).isValid()) {
        refuse(QStringLiteral("Этап договора уже удалён. Обновите список этапов."));
    }
    // A payment is tied only to an event of its own stage.
    if (kind.payment && v.contains(QStringLiteral("OP_EV_ID")) && !v.value(QStringLiteral("OP_EV_ID")).isNull()
        && !m_db.scalar(QStringLiteral("SELECT 1 FROM CRM_EVENTS WHERE EV_ID = :e AND EV_ST_ID = :s"),
                        {{"e", v.value(QStringLiteral("OP_EV_ID"))}, {"s", stage}})
                .isValid())
        refuse(QStringLiteral("Событие оплаты не найдено среди событий этапа."));
    const QDateTime now = QDateTime::currentDateTime();
    v.insert(prefix + QStringLiteral("DATE_CORR"), now);
    v.insert(prefix + QStringLiteral("CORR_US_ID"), m_user);
    int row = id;
    try {
        if (id == 0) {
            v.insert(prefix + QStringLiteral("DATE_CREATE"), now);
            v.insert(prefix + QStringLiteral("CREATE_US_ID"), m_user);
            v.insert(prefix + QStringLiteral("ST_ID"), stage);
            row = insertRow(m_db, kind.table, kind.payment ? "OP_ID" : "EV_ID", v);
        } else if (!updateRow(m_db, kind.table, kind.payment ? "OP_ID" : "EV_ID", id, v)) {
            // Reached when the row went between the look-up above and this update.
            refuse(kind.gone);
        }
    } catch (const mrl::db::SqlError &e) {
        explain(m_texts.saveFailed, e);
    }
    tx.commit();
    return row;
}

int ContractWriter::PostPayment(int id, int stId, const QVariantMap &values)
{
    return PostStageRow({"CRM_OPLATA", true, QStringLiteral("Оплата уже удалена. Обновите список оплат.")}, id, stId, values);
}

int ContractWriter::PostEvent(int id, int stId, const QVariantMap &values)
{
    return PostStageRow({"CRM_EVENTS", false, QStringLiteral("Событие уже удалено. Обновите список событий.")}, id, stId, values);
}

// A payment already gone is no error: the number of deleted rows is not looked at.
void ContractWriter::DeletePayment(int id)
{
    mrl::db::Transaction tx(m_db, mrl::db::TxMode::Write);
    try {
        m_db.exec(QStringLiteral("DELETE FROM CRM_OPLATA WHERE OP_ID = :id"), {{"id", id}});
    } catch (const mrl::db::SqlError &e) {
        explain(m_texts.deleteFailed, e);
    }
    tx.commit();
}

void ContractWriter::DeleteEvent(int id)
{
    mrl::db::Transaction tx(m_db, mrl::db::TxMode::Write);
    try {
        // The payments are untied first; otherwise they would be left pointing at an event that no
        // longer exists.
        m_db.exec(QStringLiteral("UPDATE CRM_OPLATA SET OP_EV_ID = NULL WHERE OP_EV_ID = :id"), {{"id", id}});
        m_db.exec(QStringLiteral("DELETE FROM CRM_EVENTS WHERE EV_ID = :id"), {{"id", id}});
    } catch (const mrl::db::SqlError &e) {
        explain(m_texts.deleteFailed, e);
    }
    tx.commit();
}

} // namespace srv
