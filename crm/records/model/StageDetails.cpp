/*
 * Reads and writes the payments, events and goods of one contract stage, and takes the stage's sum
 * from linked warehouse documents. A data set is built on a fixed statement with the parameter :st
 * and holds no stage until SetStage stores the id, binds it and reopens. The open runs
 * labelFields, which sets captions, texts, formats and locks on the fresh fields. Posts and
 * deletes reach the database through the hooks in m_hooks, which call stored procedures with the
 * login's id. The two free queries at the end share no state with the data sets.
 */
#include "crm/records/model/StageDetails.h"

#include "client/ServerCommands.h"
#include "crm/records/model/FieldLooks.h"
#include "platform/base/Errors.h"
#include "platform/data/Field.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"
#include "platform/db/SqlCondition.h"
#include "server/crm/ContractWriter.h"
#include "server/crm/GoodsIntake.h"

#include <cmath>

namespace crm {

namespace {

// The rows of one stage, the logins looked up.
const char kPaymentSql[] =
    "SELECT O.OP_DATE, O.OP_DESCR, O.OP_SUM_RUB, O.OP_SUM_VALUT, O.OP_CODVALUT, O.OP_ISOPL, O.OP_WHOPAYER,"
    " (SELECT cu.US_LOGIN FROM CRM_USERS cu WHERE cu.US_ID = O.OP_CREATE_US_ID) AS OP_CREATE_USER,"
    " (SELECT ku.US_LOGIN FROM CRM_USERS ku WHERE ku.US_ID = O.OP_CORR_US_ID) AS OP_CORR_USER, O.OP_DATE_CREATE, O.OP_DATE_CORR,"
    " O.OP_CORR_US_ID, O.OP_CREATE_US_ID, O.OP_EV_ID, O.OP_ST_ID, O.OP_ID"
    " FROM CRM_OPLATA O WHERE O.OP_ST_ID = :st ORDER BY O.OP_DATE NULLS FIRST, O.OP_ID";
// Like the payments' statement, this one must keep a single " ORDER BY " as its last clause: the
// constructor cuts the text there and SortBy appends another order to what remains. Undated rows
// come first, and the id settles the order of rows with the same date.
const char kEventSql[] =
    "SELECT E.EV_DATE, E.EV_DESCR, (SELECT cu.US_LOGIN FROM CRM_USERS cu WHERE cu.US_ID = E.EV_CREATE_US_ID) AS EV_CREATE_USER,"
    " (SELECT ku.US_LOGIN FROM CRM_USERS ku WHERE ku.US_ID = E.EV_CORR_US_ID) AS EV_CORR_USER, E.EV_DATE_CREATE, E.EV_DATE_CORR,"
    " E.EV_CORR_US_ID, E.EV_CREATE_US_ID, E.EV_ST_ID, E.EV_ID, E.EV_ALERT"
    " FROM CRM_EVENTS E WHERE E.EV_ST_ID = :st ORDER BY E.EV_DATE NULLS FIRST, E.EV_ID";

// Captions by column, in the order of the statement. Together with kPaymentService they cover the
// whole select list of kPaymentSql, so a column added there needs an entry in one of the two.
constexpr FieldLook kPaymentLooks[] = {
    {"OP_DATE", "Дата", 12},          {"OP_DESCR", "Описание", 25},        {"OP_SUM_RUB", "Сумма(руб)", 12},
    {"OP_SUM_VALUT", "Сумма(вал)", 12}, {"OP_CODVALUT", "Код валюты", 12},  {"OP_ISOPL", "Факт оплаты", 12},
    {"OP_WHOPAYER", "Кто платит", 12}, {"OP_CREATE_USER", "Кто создал", 12}, {"OP_CORR_USER", "Кто корректировал", 12},
    {"OP_DATE_CREATE", "Дата создания", 12}, {"OP_DATE_CORR", "Дата коррекции", 12},
};
// Columns without a caption that still have to be selected: OP_CREATE_US_ID feeds the own-record
// checks, OP_ID and OP_ST_ID the save and the delete, and SortBy orders by the user ids in place
// of the logins.
constexpr const char *kPaymentService[] = {"OP_CORR_US_ID", "OP_CREATE_US_ID", "OP_EV_ID", "OP_ST_ID", "OP_ID"};
constexpr FieldLook kEventLooks[] = {
    {"EV_DATE", "Дата", 12},          {"EV_DESCR", "Описание", 30},           {"EV_CREATE_USER", "Кто создал", 12},
    {"EV_CORR_USER", "Кто корректировал", 12}, {"EV_DATE_CREATE", "Дата создания", 12}, {"EV_DATE_CORR", "Дата коррекции", 12},
};
// The same split as for payments: what kEventSql selects and kEventLooks does not caption stands
// here.
constexpr const char *kEventService[] = {"EV_CORR_US_ID", "EV_CREATE_US_ID", "EV_ST_ID", "EV_ID", "EV_ALERT"};
// One list serves both kinds; labelFields skips the names that the current statement does not
// select. The logins are subselects and the dates are stamps, so the user edits none of them.
constexpr const char *kReadOnly[] = {"OP_CREATE_USER", "OP_CORR_USER", "OP_DATE_CREATE", "OP_DATE_CORR",
                                     "EV_CREATE_USER", "EV_CORR_USER", "EV_DATE_CREATE", "EV_DATE_CORR"};

// A field shown and typed as one of two words: Zero stands for 0, any
// other word for Other.
void twoWords(mrl::data::DataSet &rows, const char *column, QString (*shown)(const QVariant &), const QString &zeroWord, bool zeroOnWord)
{
    // A statement without the column is left alone, so the call needs no check of its own.
    mrl::data::Field *f = rows.findField(QLatin1String(column));
    if (!f)
        return;
    // The function pointer is captured by value, because the handler outlives this call.
    f->setOnGetText([shown](const mrl::data::Field &, const QVariant &v, bool) { return shown(v); });
    f->setOnSetText([zeroWord, zeroOnWord](mrl::data::Field &field, const QString &text) {
        // The text is trimmed but compared with case, so " Да " still counts as the word.
        const bool isWord = text.trimmed() == zeroWord;
        // With zeroOnWord false the word gives 1: "Да" makes isWord true, true == false fails, and
        // 1 is stored. With zeroOnWord true it gives 0: "Партнёр" makes both sides true, and 0 is
        // stored.
        field.setValue(isWord == zeroOnWord ? 0 : 1);
    });
}

// The left join keeps a goods row whose product is not found; its article and name are then null.
// The order by TV_ID is fixed, as the goods have no SortBy.
const char kGoodsSql[] =
    "SELECT P.PR_ARTICUL, P.PR_NAME, T.TV_IS_ARRIVAL, T.TV_PRICE_RUB, T.TV_PRICE_VAL, T.TV_PRICE_RUB_END, T.TV_PRICE_VAL_END,"
    " T.TV_KOLVO, T.TV_SUM_RUB, T.TV_SUM_VAL, T.TV_CODVALUT, T.TV_DESCR, T.TV_DATE_CORR, T.TV_DATE_CREATE,"
    " (SELECT cu.US_LOGIN FROM CRM_USERS cu WHERE cu.US_ID = T.TV_CREATE_US_ID) AS TV_CREATE_USER,"
    " (SELECT ku.US_LOGIN FROM CRM_USERS ku WHERE ku.US_ID = T.TV_CORR_US_ID) AS TV_CORR_USER,"
    " T.TV_INSCLAD, T.TV_ID, T.TV_CREATE_US_ID, T.TV_CORR_US_ID, T.TV_ST_ID, T.TV_PR_ID"
    " FROM CRM_TVR T LEFT JOIN CRM_PRODUCT P ON P.PR_ID = T.TV_PR_ID WHERE T.TV_ST_ID = :st ORDER BY T.TV_ID";

// Captions for the looked-up product columns and the row's own; with kGoodsService they cover the
// select list of kGoodsSql.
constexpr FieldLook kGoodsLooks[] = {
    {"PR_ARTICUL", "Артикул", 12},      {"PR_NAME", "Название", 25},          {"TV_IS_ARRIVAL", "Приход", 12},
    {"TV_PRICE_RUB", "Цена(руб)", 12},  {"TV_PRICE_VAL", "Цена(вал)", 12},    {"TV_PRICE_RUB_END", "Цена со скидкой(руб)", 12},
    {"TV_PRICE_VAL_END", "Цена со скидкой(вал)", 12}, {"TV_KOLVO", "Количество", 12}, {"TV_SUM_RUB", "Сумма(руб)", 12},
    {"TV_SUM_VAL", "Сумма(вал)", 12},   {"TV_CODVALUT", "Код валюты", 12},    {"TV_DESCR", "Описание", 20},
    {"TV_DATE_CORR", "Дата коррекции", 12}, {"TV_DATE_CREATE", "Дата создания", 12}, {"TV_CREATE_USER", "Кто создал", 12},
    {"TV_CORR_USER", "Кто корректировал", 12},
};
constexpr const char *kGoodsService[] = {"TV_INSCLAD", "TV_ID", "TV_CREATE_US_ID", "TV_CORR_US_ID", "TV_ST_ID", "TV_PR_ID"};
// Article and name belong to CRM_PRODUCT and the logins to CRM_USERS, so an edit of them here
// would have no column of CRM_TVR to go to.
constexpr const char *kGoodsReadOnly[] = {"PR_ARTICUL",     "PR_NAME",        "TV_IS_ARRIVAL",  "TV_DATE_CORR",
                                          "TV_DATE_CREATE", "TV_CREATE_USER", "TV_CORR_USER"};

// Rounds to four decimals, halves away from zero: 2.34567 becomes 23456.7, then 23457, then
// 2.3457. The grid shows the sums with two decimals, so the stored value can be finer than the one
// on screen.
double round4(double v)
{
    return std::round(v * 10000.0) / 10000.0;
}

} // namespace

// The statement is chosen from the parameter kind, not from m_kind, because the base class is
// built before the members. The rights are kept as a member, since the hooks use them long after
// the constructor has returned.
TQueryStageDetail::TQueryStageDetail(mrl::db::Database db, const tvrx::TSecurityRights &rights, TStageDetail kind,
                                     const QString &defaultCurrency, QObject *parent)
    : SqlDataSet(std::move(db), QLatin1String(kind == TStageDetail::Payments ? kPaymentSql : kEventSql), parent), m_rights(rights),
      m_kind(kind), m_currency(defaultCurrency)
{
    // Keeps the statement up to its WHERE clause. SortBy builds on this text and not on the
    // current one, so repeated sorting replaces the order instead of piling up clauses.
    m_baseSql = sql().left(sql().indexOf(QLatin1String(" ORDER BY ")));
    setPostStrategy(m_hooks);
    const QString creator = QLatin1String(kind == TStageDetail::Payments ? "OP_CREATE_US_ID" : "EV_CREATE_US_ID");
    hooks.onNewRecord = [this](mrl::data::DataSet &) { newRecord(); };
    hooks.afterOpen = [this](mrl::data::DataSet &) { labelFields(); };
    // The creator's column name is captured by value, as the local string is gone when the hook
    // runs. The check comes before the edit starts, so a refusal costs the user no typing.
    hooks.beforeEdit = [this, creator](mrl::data::DataSet &) { m_rights.CheckEditOwnRecord(fieldByName(creator).asInteger()); };
    hooks.beforeDelete = [this, creator](mrl::data::DataSet &) { m_rights.CheckDeleteOwnRecord(fieldByName(creator).asInteger()); };
    // Insert and update share one writer, which tells them apart by the kind of the row update.
    m_hooks->onInsert = m_hooks->onModify = [this](mrl::data::RowUpdate &u) { writeRow(u); };
    m_hooks->onDelete = [this](mrl::data::RowUpdate &u) {
        const bool pay = m_kind == TStageDetail::Payments;
        // The key is the old value, the one the row was read with, and @US_ID tells the procedure
        // who deletes.
        mrl::db::callProcedure(database(), QLatin1String(pay ? "CRM_OPLATA_DELETE" : "CRM_EVENT_DELETE"),
                               {{pay ? "@OP_ID" : "@EV_ID", u.oldValue(QLatin1String(pay ? "OP_ID" : "EV_ID"))}, {"@US_ID", m_rights.UserId()}});
    };
}

bool TQueryStageDetail::SortBy(const QString &field)
{
    // Only a name of the rows' own fields goes into the statement.
    const mrl::data::Field *f = findField(field);
    // An unknown name returns before anything is closed, so the open rows and the previous order
    // stay as they were.
    if (!f)
        return false;
    QString key = f->name().toUpper();
    // The logins are aliases of subselects, so their user id columns take their place:
    // OP_CREATE_USER becomes OP_CREATE_US_ID. Rows of one user then stand together, but the users
    // do not come in alphabetical order.
    key.replace(QLatin1String("_CREATE_USER"), QLatin1String("_CREATE_US_ID")).replace(QLatin1String("_CORR_USER"), QLatin1String("_CORR_US_ID"));
    // Keeps the name as the rows have it, before the replacement, so SortField names the column
    // the user sees.
    m_sortField = f->name();
    close();
    // Empty values first on both engines.
    mrl::db::SqlFilter sort;
    // The row's id is the second key, so rows equal in the first, such as payments of one day,
    // keep the same order at each reopening.
    sort.orderBy = {key, QLatin1String(m_kind == TStageDetail::Payments ? "O.OP_ID" : "E.EV_ID")};
    setSql(m_baseSql + sort.orderClause());
    return true;
}

// Also the way to reload after SortBy, by passing Stage() again. The id is stored before the open
// and stays for newRecord, which puts it into new rows.
void TQueryStageDetail::SetStage(int id)
{
    m_stage = id;
    close();
    setParam(QStringLiteral("st"), id);
    open();
}

// Null stays empty, so an unset mark differs from "Нет". Values other than 0 all read as "Да".
QString TQueryStageDetail::PaidText(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    return v.toInt() != 0 ? QStringLiteral("Да") : QStringLiteral("Нет");
}

// Here 0 is the named case: 0 reads "Партнёр" and other numbers "Мы", the opposite sense to
// PaidText.
QString TQueryStageDetail::PayerText(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    return v.toInt() == 0 ? QStringLiteral("Партнёр") : QStringLiteral("Мы");
}

// Runs after each open. The looks go first, then the two-word texts and money formats of payments,
// then the locks common to both kinds.
void TQueryStageDetail::labelFields()
{
    if (m_kind == TStageDetail::Payments) {
        ApplyFieldLooks(*this, kPaymentLooks, kPaymentService);
        // "Да" stores 1, any other word 0; "Партнёр" stores 0, any other 1.
        twoWords(*this, "OP_ISOPL", &PaidText, QStringLiteral("Да"), false);
        twoWords(*this, "OP_WHOPAYER", &PayerText, QStringLiteral("Партнёр"), true);
        for (const char *money : {"OP_SUM_RUB", "OP_SUM_VALUT"})
            if (mrl::data::Field *f = findField(QLatin1String(money)))
                f->setDisplayFormat(QStringLiteral("0.00"));
    } else {
        ApplyFieldLooks(*this, kEventLooks, kEventService);
    }
    for (const char *name : kReadOnly)
        if (mrl::data::Field *f = findField(QLatin1String(name)))
            f->setReadOnly(true);
}

// Fills the defaults of an appended row. The field names are built from the kind's prefix and a
// common ending: "OP_" and "ST_ID" give OP_ST_ID for a payment, "EV_" gives EV_ST_ID for an event.
void TQueryStageDetail::newRecord()
{
    // A contract without stages takes no payment or event.
    if (m_stage <= 0)
        throw mrl::Abort();
    const bool pay = m_kind == TStageDetail::Payments;
    const QString p = QLatin1String(pay ? "OP_" : "EV_");
    // The server's clock is read once, so creation and correction times are equal on a new row,
    // and its date does not depend on the workstation's clock.
    const QDateTime now = tvrx::GetServerDate(database());
    // The creation columns are read-only to the user, not to the defaults.
    const auto set = [&](const QString &name, const QVariant &v) {
        if (mrl::data::Field *f = findField(p + name)) {
            // The previous lock is remembered and put back rather than simply set, so fields that
            // were open, such as the date, stay open to the user.
            const bool locked = f->isReadOnly();
            f->setReadOnly(false);
            f->setValue(v);
            f->setReadOnly(locked);
        }
    };
    set(QStringLiteral("ST_ID"), m_stage);
    set(QStringLiteral("DATE_CREATE"), now);
    set(QStringLiteral("DATE_CORR"), now);
    set(QStringLiteral("CREATE_US_ID"), m_rights.UserId());
    set(QStringLiteral("CORR_US_ID"), m_rights.UserId());
    set(QStringLiteral("DATE"), now.date());
    // A new payment starts as "Нет" and "Партнёр", both stored as 0. Without a default currency
    // the code is null, not an empty string.
    if (pay) {
        set(QStringLiteral("ISOPL"), 0);
        set(QStringLiteral("WHOPAYER"), 0);
        set(QStringLiteral("CODVALUT"), m_currency.isEmpty() ? QVariant() : QVariant(m_currency));
    } else {
        set(QStringLiteral("ALERT"), false);
    }
}

// Sends one inserted or changed row to its save procedure and takes the resulting id back into the
// row.
void TQueryStageDetail::writeRow(mrl::data::RowUpdate &u)
{
    const bool pay = m_kind == TStageDetail::Payments;
    const QString id = QLatin1String(pay ? "OP_ID" : "EV_ID");
    const QString stage = QLatin1String(pay ? "OP_ST_ID" : "EV_ST_ID");
    mrl::db::Params p;
    // The server's own column list decides what is sent; a column that this statement does not
    // select is left out instead of failing on a missing field.
    for (const QString &column : pay ? srv::PaymentColumns() : srv::EventColumns())
        if (findField(column))
            p.insert(QLatin1Char('@') + column, u.newValue(column));
    const bool inserting = u.kind() == mrl::data::UpdateKind::Insert;
    // The id 0 marks a new row for the procedure; a changed row goes by the id it was read with.
    p.insert(QLatin1Char('@') + id, inserting ? 0 : u.oldValue(id).toInt());
    p.insert(QLatin1Char('@') + stage, u.newValue(stage));
    p.insert(QStringLiteral("@US_ID"), m_rights.UserId());
    const mrl::db::ProcResult r = mrl::db::callProcedure(database(), QLatin1String(pay ? "CRM_OPLATA_SAVE" : "CRM_EVENT_SAVE"), p);
    // Without the returned id a row just added could not be edited or deleted again before a
    // reopen.
    u.setNewValue(id, r.output(id));
    const QString corr = QLatin1String(pay ? "OP_CORR_US_ID" : "EV_CORR_US_ID");
    if (findField(corr))
        u.setNewValue(corr, m_rights.UserId());
}

// Takes no kind and no sort; changes and deletes are sent by the hooks below, and both ways of
// adding a row end in Abort.
TQueryStageGoods::TQueryStageGoods(mrl::db::Database db, const tvrx::TSecurityRights &rights, QObject *parent)
    : SqlDataSet(std::move(db), QLatin1String(kGoodsSql), parent), m_rights(rights)
{
    setPostStrategy(m_hooks);
    // Goods come through the intakes only.
    hooks.onNewRecord = [](mrl::data::DataSet &) { throw mrl::Abort(); };
    hooks.afterOpen = [this](mrl::data::DataSet &) { labelFields(); };
    m_hooks->onInsert = [](mrl::data::RowUpdate &) { throw mrl::Abort(); };
    // Only the editable columns travel, next to the key and the login; the product, the stage and
    // the stamps of the row are not part of the call unless that list names them.
    m_hooks->onModify = [this](mrl::data::RowUpdate &u) {
        mrl::db::Params p{{"@TV_ID", u.oldValue(QStringLiteral("TV_ID"))}, {"@US_ID", m_rights.UserId()}};
        for (const QString &column : srv::StageGoodsEditColumns())
            if (findField(column))
                p.insert(QLatin1Char('@') + column, u.newValue(column));
        mrl::db::callProcedure(database(), QStringLiteral("CRM_TVR_SAVE"), p);
        u.setNewValue(QStringLiteral("TV_CORR_US_ID"), m_rights.UserId());
    };
    m_hooks->onDelete = [this](mrl::data::RowUpdate &u) {
        mrl::db::callProcedure(database(), QStringLiteral("CRM_TVR_DELETE"), {{"@TV_ID", u.oldValue(QStringLiteral("TV_ID"))}, {"@US_ID", m_rights.UserId()}});
    };
}

void TQueryStageGoods::SetStage(int id)
{
    m_stage = id;
    close();
    setParam(QStringLiteral("st"), id);
    open();
}

// Besides the captions and locks this ties the sums to their factors, so it has to run after each
// open, when the fields are there.
void TQueryStageGoods::labelFields()
{
    ApplyFieldLooks(*this, kGoodsLooks, kGoodsService);
    if (mrl::data::Field *f = findField(QStringLiteral("TV_IS_ARRIVAL")))
        f->setOnGetText([](const mrl::data::Field &, const QVariant &v, bool) {
            return v.isNull() ? QString() : (v.toInt() != 0 ? QStringLiteral("Да") : QStringLiteral("Нет"));
        });
    for (const char *name : kGoodsReadOnly)
        if (mrl::data::Field *f = findField(QLatin1String(name)))
            f->setReadOnly(true);
    for (const char *money : {"TV_PRICE_RUB_END", "TV_PRICE_VAL_END", "TV_SUM_RUB", "TV_SUM_VAL"})
        if (mrl::data::Field *f = findField(QLatin1String(money)))
            f->setDisplayFormat(QStringLiteral("0.00"));
    // The sums follow the quantity and the discounted prices (the full
    // price counts where no discounted one is given); a change of a full
    // price alone leaves them.
    const auto sums = [this](mrl::data::Field &) {
        const auto value = [this](const char *name) { return fieldByName(QLatin1String(name)).asFloat(); };
        const double kolvo = value("TV_KOLVO");
        // A discounted price of 0 counts as not given. With quantity 3, full price 10 and
        // discounted price 9.5 the sum is 28.5; with a discounted price of 0 it is 30. Roubles and
        // currency are decided separately.
        const double rub = value("TV_PRICE_RUB_END") != 0 ? value("TV_PRICE_RUB_END") : value("TV_PRICE_RUB");
        const double val = value("TV_PRICE_VAL_END") != 0 ? value("TV_PRICE_VAL_END") : value("TV_PRICE_VAL");
        // The sum fields have no change handler of this kind, so setting them does not start the
        // calculation again.
        fieldByName(QStringLiteral("TV_SUM_RUB")).setValue(round4(kolvo * rub));
        fieldByName(QStringLiteral("TV_SUM_VAL")).setValue(round4(kolvo * val));
    };
    // Both sums are recalculated on a change of any of the three, so a new rouble discount also
    // refreshes the currency sum from its own prices.
    for (const char *name : {"TV_PRICE_RUB_END", "TV_PRICE_VAL_END", "TV_KOLVO"})
        if (mrl::data::Field *f = findField(QLatin1String(name)))
            f->setOnChange(sums);
}

// A null id is answered without a query.
QString GetEventDescr(mrl::db::Database db, const QVariant &id)
{
    if (id.isNull() || !id.isValid())
        return QString();
    return db.scalar(QStringLiteral("SELECT EV_DESCR FROM CRM_EVENTS WHERE EV_ID = :id"), {{"id", id.toInt()}}).toString();
}

// Sums in the database, with the sign chosen by document type: a bill of 100 and a customer return
// of 30 give 70. Links are matched to documents by creation date and family together, and DS_TYPE
// = 1 keeps links of other kinds out.
std::optional<TStageBillSums> StageSumFromBills(mrl::db::Database db, int stageId)
{
    mrl::db::Query q(db, QStringLiteral(
                             "SELECT SUM(CASE WHEN N.TYPE_DOC = 'П' THEN 0 - N.SUM_POR ELSE N.SUM_POR END),"
                             " SUM(CASE WHEN N.TYPE_DOC = 'П' THEN 0 - N.SUM_VALUT ELSE N.SUM_VALUT END)"
                             " FROM SCL_NAKL N JOIN CRM_DOGOVOR_SCLDOC D ON D.DS_CREATEDATE = N.CREATEDATE AND D.DS_FAMILY = N.FAMILY AND D.DS_TYPE = 1"
                             " WHERE (N.TYPE_DOC = 'С' OR N.TYPE_DOC = 'Р' OR (N.TYPE_DOC = 'П' AND N.VOZVRAT_PR = :ret)) AND D.DS_ST_ID = :st"));
    q.bind(QStringLiteral("st"), stageId);
    q.bind(QStringLiteral("ret"), true);
    q.exec();
    // A SUM without GROUP BY gives one row even when nothing matches, with nulls in it, so the
    // null test is what detects a stage without documents. A total of 0 is a valid result and is
    // returned.
    if (!q.next() || q.value(0).isNull())
        return std::nullopt;
    return TStageBillSums{q.value(0), q.value(1)};
}

QString NoStageBillsText()
{
    return QStringLiteral("Нет счетов по этом этапу. Действие не выполнено");
}

} // namespace crm
