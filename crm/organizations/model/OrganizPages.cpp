/*
 * Holds the SQL and the write rules behind an organisation's detail pages: managers and curator,
 * payment details, general information, responsible persons and group links. Writes that touch
 * several rows run in one write transaction, committed as the last step, so an exception or an
 * early return on the way skips the commit. Where a row hangs on the organisation's CRM link,
 * srv::EnsureCrmPartnerLink is called before the row is written. The field tables serve both as
 * labels for the pages and as the lists of column names that may enter SQL text. Rule violations
 * are raised as mrl::Error with a text for the user.
 */
#include "crm/organizations/model/OrganizPages.h"

#include "server/partners/CrmPartnerLinks.h"

#include "platform/base/Errors.h"
#include "platform/db/Query.h"
#include "platform/db/SqlError.h"

#include <QVariant>

namespace crm {

// A const at namespace scope is normally private to its source file; the extern declaration in the
// included header is what lets other files link to it.
const QString kManagerTaken = QStringLiteral("Такой менеджер уже есть у текущей организации.");

// MN_ID is selected because RemoveOrganizManager and MakeOrganizCurator address a row by it. The
// inner join leaves out a manager whose user has no row in CRM_USERS.
QString OrganizManagersSql()
{
    return QStringLiteral("SELECT M.MN_ID, M.MN_US_ID, M.MN_PL_N_USER, M.MN_KURATOR, U.US_LOGIN, U.US_NAME, U.US_DESCR"
                          " FROM CRM_MANAGERS M JOIN CRM_USERS U ON U.US_ID = M.MN_US_ID"
                          " WHERE M.MN_PL_N_USER = :pN_USER ORDER BY U.US_LOGIN, U.US_NAME");
}

// The test for an existing row, the partner link and the insert share one write transaction, so a
// refusal leaves nothing behind. MN_KURATOR is not named in the insert and takes the column's
// default.
void AddOrganizManager(mrl::db::Database db, const QString &code, int userId)
{
    const mrl::db::Params p{{"code", code}, {"user", userId}};
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    // SELECT 1 yields a value only when a row matches, so validity of the result is the whole
    // test.
    if (db.scalar(QStringLiteral("SELECT 1 FROM CRM_MANAGERS WHERE MN_PL_N_USER = :code AND MN_US_ID = :user"), p).isValid())
        throw mrl::Error(kManagerTaken);
    srv::EnsureCrmPartnerLink(db, code);
    db.exec(QStringLiteral("INSERT INTO CRM_MANAGERS (MN_US_ID, MN_PL_N_USER) VALUES (:user, :code)"), p);
    tx.commit();
}

// Removing the curator promotes nobody: the organisation then has none until MakeOrganizCurator is
// called. An id that no longer exists deletes nothing and raises no error.
void RemoveOrganizManager(mrl::db::Database db, qint64 managerId)
{
    db.exec(QStringLiteral("DELETE FROM CRM_MANAGERS WHERE MN_ID = :id"), {{"id", managerId}});
}

// The caller passes only the manager row, and the organisation is read from it inside the
// transaction. An empty code means the row has been deleted meanwhile, and then no flag is
// touched.
void MakeOrganizCurator(mrl::db::Database db, qint64 managerId)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    const QString code = db.scalar(QStringLiteral("SELECT MN_PL_N_USER FROM CRM_MANAGERS WHERE MN_ID = :id"), {{"id", managerId}}).toString();
    if (code.isEmpty())
        throw mrl::Error(QStringLiteral("Менеджера уже нет у организации: его открепили с другого рабочего места"));
    // The flag is cleared for all managers of the organisation before it is set for one. In the
    // opposite order the new curator would be cleared as well.
    db.exec(QStringLiteral("UPDATE CRM_MANAGERS SET MN_KURATOR = :no WHERE MN_PL_N_USER = :code"), {{"no", false}, {"code", code}});
    db.exec(QStringLiteral("UPDATE CRM_MANAGERS SET MN_KURATOR = :yes WHERE MN_ID = :id"), {{"yes", true}, {"id", managerId}});
    tx.commit();
}

namespace {

// This table gives the page its labels and also decides which columns OrganizPayersSql can sort
// by, so a column added here becomes sortable too. The names have to be real columns of
// _PARTNER_PL.
const struct {
    const char *column;
    const char *label;
} kPayerLabels[] = {
    {"RECNO_PARTPLAT", "Номер"},
    {"N_USERPLAT", "Доп.имя плат.реквизитов"},
    {"NAMEP_USER", "Имя организации для платежей"},
    {"BANK_USER", "Банк"},
    {"SCT_B_USER", "Расчетный счет"},
    {"COD_B_USER", "БИК"},
    {"TOWNB_USER", "Город банка"},
    {"PST_B_USER", "ИНН"},
    {"SCT_2_USER", "Кор.счет"},
    {"OKONH_USER", "ОКВЭД"},
    {"OKPO_USER", "ОКПО"},
    {"UR_ADRESS", "Юр.адрес"},
    {"DOST_ADRESS", "Адрес доставки"},
    {"TELEFON", "Телефоны"},
    {"MAIL", "Электронная почта"},
    {"IND_DOSTAV", "Индекс доставки"},
    {"GOROD", "Город"},
    {"KONTRAKT", "Контракт"},
    {"DOP1", "Дополнительно 1"},
    {"DOP2", "Дополнительно 2"},
    {"DOP3", "Дополнительно 3"},
    {"UNIC_CODE", "Уникальный код"},
    {"KPP", "КПП"},
    {"KNTRS_USER", "Контрольная дата"},
    {"REG_NUM", "Рег. номер"},
    {"N_USER", "Краткое имя"},
};

} // namespace

QString OrganizPayerLabel(const QString &column)
{
    for (const auto &l : kPayerLabels)
        if (column.compare(QLatin1String(l.column), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(l.label);
    return {};
}

// An empty code answers false without a query, since the && stops there.
bool IsOrganizCurator(mrl::db::Database db, int userId, const QString &code)
{
    return !code.isEmpty()
           && db.scalar(QStringLiteral("SELECT 1 FROM CRM_MANAGERS WHERE MN_PL_N_USER = :c AND MN_US_ID = :u AND MN_KURATOR = :k"),
                        {{"c", code}, {"u", userId}, {"k", true}})
                  .isValid();
}

// A column name cannot be passed as a bound parameter, so it has to be put into the text. Only the
// table's own spelling is inserted, not the caller's: "kpp" sorts by KPP, while "KPP DESC" matches
// nothing and leaves RECNO_PARTPLAT.
QString OrganizPayersSql(const QString &sortField)
{
    QString sort = QStringLiteral("RECNO_PARTPLAT");
    for (const auto &l : kPayerLabels)
        if (sortField.compare(QLatin1String(l.column), Qt::CaseInsensitive) == 0)
            sort = QLatin1String(l.column);
    return QStringLiteral("SELECT * FROM _PARTNER_PL WHERE N_USER = :N_USER ORDER BY ") + sort;
}

QVariantMap PayerRowFromCard(const QVariantMap &card)
{
    // Each pair is the payment column first and the card column second. Some names differ:
    // ADRES_USER goes to DOST_ADRESS, TEL1_USER to TELEFON and NAME_USER to N_USERPLAT.
    static const std::pair<const char *, const char *> kFrom[] = {
        {"N_USER", "N_USER"},         {"N_USERPLAT", "NAME_USER"},  {"NAMEP_USER", "NAMEP_USER"}, {"BANK_USER", "BANK_USER"},
        {"SCT_B_USER", "SCT_B_USER"}, {"COD_B_USER", "COD_B_USER"}, {"TOWNB_USER", "TOWNB_USER"}, {"PST_B_USER", "PST_B_USER"},
        {"SCT_2_USER", "SCT_2_USER"}, {"OKONH_USER", "OKONH_USER"}, {"OKPO_USER", "OKPO_USER"},   {"KPP", "KPP"},
        {"DOST_ADRESS", "ADRES_USER"}, {"TELEFON", "TEL1_USER"},    {"MAIL", "EMAIL_USER"},       {"IND_DOSTAV", "INDEX_USER"},
        {"KNTRS_USER", "KNTRS_USER"}, {"REG_NUM", "REGIS_USER"},
    };
    QVariantMap row;
    // A card value that is absent or null adds no key to the row, so the caller can tell "not
    // given" from an empty text, which is copied.
    for (const auto &[to, from] : kFrom)
        if (const QVariant v = card.value(QLatin1String(from)); !v.isNull())
            row.insert(QLatin1String(to), v);
    return row;
}

// SavePartnerInfo walks this list too, so a column missing here is never saved. An empty label
// marks the second line of the field above it, as with PI_SOURCE_INFO2.
const QList<TInfoField> &PartnerInfoFields()
{
    static const QList<TInfoField> fields = {
        {"PI_REG_DATE", "Дата регистрации"},
        {"PI_LEVEL", "Важность"},
        {"PI_PT_VALUE", "Тип фирмы", "CRM_SPR_PARTNER_TYPES", "PT_VALUE"},
        {"PI_PERSPECTIVE", "Перспективность", "CRM_SPR_PERSPECTIVE", "PS_VALUE"},
        {"PI_INITIATOR", "Инициатор"},
        {"PI_COUNTRY", "Страна", "CRM_SPR_COUNTRY", "CT_VALUE"},
        {"PI_REGION", "Регион", "CRM_SPR_REGION", "RG_VALUE"},
        {"PI_TOWN", "Город", "GOROD", "SIGNIFIC"},
        {"PI_WWW", "WWW"},
        {"PI_SOURCE_INFO", "Источник"},
        {"PI_SOURCE_INFO2", ""},
        {"PI_SPHERE", "Отрасль"},
        {"PI_SPHERE2", ""},
        {"PI_DESCR", "Характеристика клиента", nullptr, nullptr, true},
        {"PI_ADRES", "Фактический адрес и схема проезда", nullptr, nullptr, true},
    };
    return fields;
}

QVariantMap ReadPartnerInfo(mrl::db::Database db, const QString &code)
{
    mrl::db::Query q(db, QStringLiteral("SELECT * FROM CRM_PARTNER_INFO WHERE PI_PL_N_USER = :c"));
    q.bind(QStringLiteral("c"), code);
    q.exec();
    return q.next() ? q.rowMap() : QVariantMap();
}

// Only columns that are both in PartnerInfoFields and in values are written; other keys are
// ignored. PI_WWW and PI_TOWN together give "PI_TOWN = :PI_TOWN,PI_WWW = :PI_WWW", in the order of
// the field list.
void SavePartnerInfo(mrl::db::Database db, const QString &code, const QVariantMap &values)
{
    QStringList sets, columns, markers;
    mrl::db::Params params{{"code", code}};
    for (const TInfoField &f : PartnerInfoFields()) {
        const QString column = QLatin1String(f.column);
        // Presence of the key decides, not its value: a key holding null clears the column, while
        // a missing key leaves it as stored.
        if (!values.contains(column))
            continue;
        sets << column + QStringLiteral(" = :") + column;
        columns << column;
        markers << u':' + column;
        params.insert(column, values.value(column));
    }
    // With no columns the UPDATE would have an empty SET list, so the method ends here and makes
    // no partner link either.
    if (columns.isEmpty())
        return;
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    srv::EnsureCrmPartnerLink(db, code);
    // The update comes first, and the insert runs only when it found no row. Both statements use
    // the same parameters, because each marker is named after its column.
    if (db.exec(QStringLiteral("UPDATE CRM_PARTNER_INFO SET %1 WHERE PI_PL_N_USER = :code").arg(sets.join(u',')), params) == 0)
        db.exec(QStringLiteral("INSERT INTO CRM_PARTNER_INFO (PI_PL_N_USER, %1) VALUES (:code, %2)").arg(columns.join(u','), markers.join(u',')),
                params);
    tx.commit();
}

// The region's RG_DESCR is text that holds the number found in GOROD.INT1: "12" selects the towns
// with INT1 = 12. A region with a null RG_DESCR is treated like an unknown one and gives all
// towns.
QStringList TownsOfRegion(mrl::db::Database db, const QString &region)
{
    QVariant key;
    if (!region.trimmed().isEmpty())
        key = db.scalar(QStringLiteral("SELECT RG_DESCR FROM CRM_SPR_REGION WHERE RG_VALUE = :r"), {{"r", region}});
    const bool narrowed = key.isValid() && !key.isNull();
    bool number = false;
    const int town = key.toString().trimmed().toInt(&number);
    // A region key that is no number names no town's INT1.
    if (narrowed && !number)
        return {};
    // Only the full list is made distinct and sorted by the statement; the towns of one region
    // come in the order the database returns them.
    mrl::db::Query q(db, narrowed ? QStringLiteral("SELECT SIGNIFIC FROM GOROD WHERE INT1 = :k")
                                  : QStringLiteral("SELECT DISTINCT SIGNIFIC FROM GOROD WHERE SIGNIFIC IS NOT NULL ORDER BY SIGNIFIC"));
    if (narrowed)
        q.bind(QStringLiteral("k"), town);
    q.exec();
    QStringList towns;
    while (q.next())
        towns << q.value(0).toString();
    return towns;
}

QList<QPair<int, QString>> Initiators(mrl::db::Database db)
{
    mrl::db::Query q(db, QStringLiteral("SELECT IO_COD, IO_VALUE FROM CRM_SPR_INITIATOR_ORG ORDER BY IO_VALUE"));
    q.exec();
    QList<QPair<int, QString>> out;
    while (q.next())
        out.append({q.value(0).toInt(), q.value(1).toString()});
    return out;
}

QString PartnerPeopleSql()
{
    return QStringLiteral("SELECT * FROM CRM_PARTNER_PEOPLE WHERE PP_PL_N_USER = :pUser");
}

const QStringList &PartnerPersonRoles()
{
    static const QStringList roles = {QStringLiteral("ДИР"), QStringLiteral("БУХ"), QStringLiteral("ПБОЮЛ")};
    return roles;
}

// The letter is what PP_TYPE stores and the word is for display. CaseWord and CaseLetter both
// search this list, so letters and words have to stay unique.
const QList<QPair<QString, QString>> &PartnerPersonCases()
{
    static const QList<QPair<QString, QString>> cases = {
        {QStringLiteral("И"), QStringLiteral("именительный")}, {QStringLiteral("Р"), QStringLiteral("родительный")},
        {QStringLiteral("Д"), QStringLiteral("дательный")},    {QStringLiteral("В"), QStringLiteral("винительный")},
        {QStringLiteral("Т"), QStringLiteral("творительный")}, {QStringLiteral("П"), QStringLiteral("предложный")},
    };
    return cases;
}

QString CaseWord(const QString &letter)
{
    for (const auto &c : PartnerPersonCases())
        if (c.first == letter)
            return c.second;
    return {};
}

// The word is trimmed before the comparison but its letter case counts: " дательный " gives "Д",
// "Дательный" gives an empty string.
QString CaseLetter(const QString &word)
{
    for (const auto &c : PartnerPersonCases())
        if (c.second == word.trimmed())
            return c.first;
    return {};
}

void SavePartnerPerson(mrl::db::Database db, const QString &code, const TPartnerPerson &person, const TPartnerPerson *old)
{
    // The value members are references into person, so no text is copied; the array lives only
    // within this call, while person exists.
    const struct {
        const char *column, *label;
        const QString &value;
    } fields[] = {{"PP_CODE", "Код", person.code}, {"PP_TYPE", "Падеж", person.type}, {"PP_POSITION", "Должность", person.position},
                  {"PP_NAME", "ФИО", person.name}};
    // The fields are tested in this order before any database work, and the first blank one is
    // reported. Spaces alone count as blank, but a value that passes is stored untrimmed.
    for (const auto &f : fields)
        if (f.value.trimmed().isEmpty())
            throw mrl::Error(QStringLiteral("Поле < %1 > должно быть не пустым.").arg(QString::fromUtf8(f.label)));
    mrl::db::Params p{{"org", code}, {"code", person.code}, {"type", person.type}, {"position", person.position}, {"name", person.name}};
    try {
        // The transaction is declared inside the try block, so on an exception it is destroyed
        // before the handler builds its message.
        mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
        srv::EnsureCrmPartnerLink(db, code);
        if (old) {
            // Role and case form the row's key and may themselves be edited, so the row is looked
            // up by the old pair. Changing "ДИР", "И" to "ДИР", "Р" searches with "И" and writes
            // "Р".
            p.insert(QStringLiteral("oldCode"), old->code);
            p.insert(QStringLiteral("oldType"), old->type);
            db.exec(QStringLiteral("UPDATE CRM_PARTNER_PEOPLE SET PP_CODE = :code, PP_TYPE = :type, PP_POSITION = :position,"
                                   " PP_NAME = :name WHERE PP_PL_N_USER = :org AND PP_CODE = :oldCode AND PP_TYPE = :oldType"),
                    p);
        } else {
            db.exec(QStringLiteral("INSERT INTO CRM_PARTNER_PEOPLE (PP_PL_N_USER, PP_CODE, PP_TYPE, PP_POSITION, PP_NAME)"
                                   " VALUES (:org, :code, :type, :position, :name)"),
                    p);
        }
        tx.commit();
    } catch (const mrl::db::SqlError &e) {
        // The database's unique key finds the duplicate, with no query beforehand, and this covers
        // both a new row and an edited key. Other SQL errors are passed on with the table's name
        // and the engine's message.
        if (e.kind() == mrl::db::SqlError::Kind::UniqueKey)
            throw mrl::Error(QStringLiteral("Комбинация полей < Код и Падеж > должна содержать уникальное значение."));
        throw mrl::Error(QStringLiteral("Ошибка сохранения < qPartnerPeople > \n\rтаблица < CRM_PARTNER_PEOPLE >\n\r") + e.message());
    }
}

// Only code and type of person are used to find the row, so they have to hold the stored key, not
// values edited since.
void DeletePartnerPerson(mrl::db::Database db, const QString &code, const TPartnerPerson &person)
{
    db.exec(QStringLiteral("DELETE FROM CRM_PARTNER_PEOPLE WHERE PP_PL_N_USER = :org AND PP_CODE = :code AND PP_TYPE = :type"),
            {{"org", code}, {"code", person.code}, {"type", person.type}});
}

bool LinkOrganizationsToGroup(mrl::db::Database db, const QStringList &codes, int group, int unlinkFrom,
                              const std::function<bool(int)> &step)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    for (int i = 0; i < codes.size(); ++i) {
        srv::AddPartnerToCrmGroup(db, codes.at(i), group);
        // When source and target are the same group, the delete would remove the link just made,
        // so that case is skipped.
        if (unlinkFrom > 0 && unlinkFrom != group)
            db.exec(QStringLiteral("DELETE FROM CRM_GROUP_LINKS WHERE GL_PL_N_USER = :c AND GL_GR_ID = :g"),
                    {{"c", codes.at(i)}, {"g", unlinkFrom}});
        // step gets the number of codes done, starting at 1, and runs after each code's changes.
        // Returning here leaves the transaction uncommitted, so a refusal even after the last code
        // cancels the whole batch.
        if (step && !step(i + 1))
            return false;
    }
    tx.commit();
    return true;
}

void UnlinkOrganizations(mrl::db::Database db, const QStringList &codes, int group)
{
    mrl::db::Transaction tx(db, mrl::db::TxMode::Write);
    for (const QString &code : codes)
        if (group > 0)
            db.exec(QStringLiteral("DELETE FROM CRM_GROUP_LINKS WHERE GL_PL_N_USER = :c AND GL_GR_ID = :g"), {{"c", code}, {"g", group}});
        else
            db.exec(QStringLiteral("DELETE FROM CRM_GROUP_LINKS WHERE GL_PL_N_USER = :c"), {{"c", code}});
    tx.commit();
}

int GroupLinkCount(mrl::db::Database db, const QString &code)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM CRM_GROUP_LINKS WHERE GL_PL_N_USER = :c"), {{"c", code}}).toInt();
}

} // namespace crm
