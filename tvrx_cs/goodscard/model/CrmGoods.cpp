/*
 * Collects goods from CRM contract stages and creates those the warehouse catalogue lacks. The SQL
 * builders return statements for contracts, their stages and a stage's goods, and the caller binds
 * the parameters. Rows of the goods statement go through TCrmGoodsTable::Add(), which renames the
 * columns and drops repeated articles. CreateMissingCrmGoods() then checks the collected rows
 * against SCL_ARTC, adds the group path of each and sends everything in one procedure call.
 * CrmGoodsTargetWarehouses() supplies the list of warehouses for that call.
 */
#include "tvrx_cs/goodscard/model/CrmGoods.h"

#include "platform/data/MemoryProvider.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QSet>

namespace tvrx {

namespace {

using mrl::data::FieldType;

// The one description of the memory table: Clear() builds the columns, labels and visibility from
// it. The hidden columns carry values that CreateMissingCrmGoods() needs later.
const struct {
    const char *name;
    FieldType type;
    int size;
    const char *label; // empty: hidden
} kCrmGoodsFields[] = {
    {"NAME_PREDM", FieldType::String, 20, "Артикул"},
    {"KOLC_PREDM", FieldType::Float, 0, "Количество"},
    {"NACENKA", FieldType::Float, 0, "Наценка, %"},
    {"CENA_PREDM", FieldType::Float, 0, "Цена(руб)"},
    {"CENA_NACEN", FieldType::Float, 0, "Цена с наценкой(руб)"},
    {"CENA_VALUT", FieldType::Float, 0, "Цена(вал)"},
    {"CENA_NACEN_VALT", FieldType::Float, 0, "Цена с наценкой(вал)"},
    {"SUM_PREDM", FieldType::Float, 0, "Сумма с налогом(руб)"},
    {"SUMVALTOVAR", FieldType::Float, 0, "Сумма с налогом(вал)"},
    {"CODVALUT", FieldType::String, 4, "Код валюты"},
    {"NAME_TVR", FieldType::String, 200, ""},
    {"PR_GROUPID", FieldType::Integer, 0, ""},
    {"PRIZN_VALT", FieldType::Bool, 0, ""},
};

// The longest group path of an article.
constexpr int kCrmGroupLevels = 6;

// A column absent from the set counts as 0 instead of being an error.
double crmNumber(const mrl::data::DataSet &set, const char *field)
{
    const mrl::data::Field *f = set.findField(QLatin1String(field));
    return f ? f->asFloat() : 0;
}

} // namespace

// Kinds other than 0, 1 and 2 get the text for unknown.
QString CrmGoodsKindText(int kind)
{
    switch (kind) {
    case 0:
        return QStringLiteral("Приход/Расход");
    case 1:
        return QStringLiteral("Приход");
    case 2:
        return QStringLiteral("Расход");
    default:
        return QStringLiteral("Неизвестно");
    }
}

// Bind :pDG_NUMBER and :pDG_DOPNUMBER only when the matching flag is set, since otherwise the
// statement does not contain them.
QString CrmGoodsContractsSql(bool byNumber, bool byExtraNumber)
{
    QString sql = QStringLiteral("SELECT D.* FROM CRM_DOGOVORS D JOIN CRM_DOGOVOR_LINKS L ON L.DL_DG_ID = D.DG_ID"
                                 " WHERE L.DL_PL_N_USER = :pUser");
    if (byNumber)
        sql += QStringLiteral(" AND D.DG_NUMBER = :pDG_NUMBER");
    if (byExtraNumber)
        sql += QStringLiteral(" AND D.DG_DOPNUMBER = :pDG_DOPNUMBER");
    return sql + QStringLiteral(" ORDER BY D.DG_DATE, D.DG_ID");
}

QString CrmGoodsStagesSql()
{
    return QStringLiteral("SELECT * FROM CRM_STAGE WHERE ST_DG_ID = :DG_ID ORDER BY ST_NUMBER, ST_ID");
}

// Kind 1 needs :yes bound and kind 2 needs :no; other kinds take neither and list both directions.
QString CrmStageGoodsSql(int kind)
{
    QString sql = QStringLiteral("SELECT P.PR_ARTICUL, P.PR_NAME, T.TV_CODVALUT, T.TV_PRICE_RUB, T.TV_PRICE_VAL,"
                                 " T.TV_PRICE_RUB_END, T.TV_PRICE_VAL_END, T.TV_KOLVO, T.TV_SUM_RUB, T.TV_SUM_VAL,"
                                 " T.TV_IS_ARRIVAL, T.TV_DESCR, P.PR_GROUPID, O.OP_PRVAL, T.TV_ID"
                                 " FROM CRM_TVR T JOIN CRM_PRODUCT P ON T.TV_PR_ID = P.PR_ID"
                                 " LEFT JOIN crm_ourprice O ON P.PR_ID = O.OP_PR_ID WHERE T.TV_ST_ID = :ST_ID");
    // A row whose TV_IS_ARRIVAL is NULL counts as outgoing: COALESCE turns it into :no, which a
    // plain comparison would miss.
    if (kind == 1)
        sql += QStringLiteral(" AND T.TV_IS_ARRIVAL = :yes");
    else if (kind == 2)
        sql += QStringLiteral(" AND COALESCE(T.TV_IS_ARRIVAL, :no) = :no");
    return sql + QStringLiteral(" ORDER BY T.TV_ID");
}

// The difference as a percentage of rub: 200 and 150 give 50 / 2 = 25, while 200 and 250 give -25.
// The zero test also prevents a division by zero.
double CrmGoodsDiscount(double rub, double rubEnd)
{
    return rub != 0 && rubEnd != 0 ? (rub - rubEnd) / (rub / 100) : 0;
}

QStringList CrmGroupPath(mrl::db::Database db, const QVariant &groupId)
{
    QStringList upwards;
    QSet<int> seen;
    QVariant id = groupId;
    // seen stops a loop in the parents: if group 5 has parent 7 and group 7 has parent 5, the walk
    // reads each once and ends. Each level costs one query.
    while (!id.isNull() && id.isValid() && id.toInt() != 0 && !seen.contains(id.toInt())) {
        seen.insert(id.toInt());
        mrl::db::Query q(db, QStringLiteral("SELECT PG_GROUPNAME, PG_PARENT FROM crm_productgroups WHERE PG_GROUPID = :pID"));
        q.bind("pID", id.toInt());
        q.exec();
        if (!q.next())
            break;
        upwards << q.value(0).toString();
        id = q.value(1);
    }
    QStringList path;
    // upwards runs from the given group to the root, so it is read backwards. Of eight levels the
    // six nearest the root stay and the two deepest are dropped.
    for (auto it = upwards.crbegin(); it != upwards.crend() && path.size() < kCrmGroupLevels; ++it)
        path << *it;
    return path;
}

TCrmGoodsTable::TCrmGoodsTable() : m_rows(std::make_unique<mrl::data::DataSet>())
{
    Clear();
}

// Replaces the provider but keeps the DataSet object, so a reference obtained from rows() stays
// valid after clearing.
void TCrmGoodsTable::Clear()
{
    m_rows->close();
    QList<mrl::data::ColumnInfo> columns;
    for (const auto &f : kCrmGoodsFields)
        columns.append({QLatin1String(f.name), f.type, f.size});
    auto memory = std::make_shared<mrl::data::MemoryProvider>(columns);
    // The same object reads and stores the rows, so posts land in the memory the set is opened
    // from.
    m_rows->setProvider(memory);
    m_rows->setPostStrategy(memory);
    m_rows->open();
    for (const auto &f : kCrmGoodsFields) {
        mrl::data::Field &field = m_rows->fieldByName(QLatin1String(f.name));
        field.setDisplayLabel(QString::fromUtf8(f.label));
        field.setVisible(*f.label != 0);
    }
}

bool TCrmGoodsTable::Add(const mrl::data::DataSet &goods)
{
    if (!goods.isActive() || goods.isEmpty())
        return false;
    const QString article = goods.fieldByName(QStringLiteral("PR_ARTICUL")).asString();
    // Articles are compared exactly, letter case included. A repeated one is refused and its
    // quantity is not added to the row already taken.
    for (int row = 0; row < m_rows->rowCount(); ++row)
        if (m_rows->rowValue(row, m_rows->fieldByName(QStringLiteral("NAME_PREDM")).slot()).toString() == article)
            return false;
    const double rub = crmNumber(goods, "TV_PRICE_RUB"), rubEnd = crmNumber(goods, "TV_PRICE_RUB_END");
    // Gathers the values under the memory table's names before append(), so the new row is filled
    // in one pass.
    const std::pair<const char *, QVariant> values[] = {
        {"NAME_PREDM", article},
        {"KOLC_PREDM", crmNumber(goods, "TV_KOLVO")},
        {"NACENKA", CrmGoodsDiscount(rub, rubEnd)},
        {"CENA_PREDM", rub},
        {"CENA_NACEN", rubEnd},
        {"CENA_VALUT", crmNumber(goods, "TV_PRICE_VAL")},
        {"CENA_NACEN_VALT", crmNumber(goods, "TV_PRICE_VAL_END")},
        {"SUM_PREDM", crmNumber(goods, "TV_SUM_RUB")},
        {"SUMVALTOVAR", crmNumber(goods, "TV_SUM_VAL")},
        {"CODVALUT", goods.fieldByName(QStringLiteral("TV_CODVALUT")).value()},
        {"NAME_TVR", goods.fieldByName(QStringLiteral("PR_NAME")).value()},
        {"PR_GROUPID", goods.fieldByName(QStringLiteral("PR_GROUPID")).value()},
        {"PRIZN_VALT", goods.fieldByName(QStringLiteral("OP_PRVAL")).asBoolean()},
    };
    m_rows->append();
    for (const auto &[field, value] : values)
        m_rows->fieldByName(QLatin1String(field)).setValue(value);
    m_rows->post();
    return true;
}

// Walks the list from its first row and leaves it at the end, so the caller's current row is lost.
// Of several rows with one article the first is taken; the count returned covers only rows really
// added.
int TCrmGoodsTable::AddAll(mrl::data::DataSet &goods)
{
    int added = 0;
    if (!goods.isActive())
        return 0;
    for (goods.first(); !goods.eof(); goods.next())
        added += Add(goods) ? 1 : 0;
    return added;
}

QList<int> CrmGoodsTargetWarehouses(mrl::db::Database db, bool allOfLogin, bool allNew, const QList<int> &chosen)
{
    QList<int> ids;
    // allOfLogin takes precedence when both flags are set, and chosen is used only when neither
    // is.
    if (allOfLogin) {
        const mrl::db::ResultTable rows = mrl::db::callProcedure(db, QStringLiteral("B_VIEW_SCLAD_GRP1"), {}).resultSet();
        const int column = rows.indexOf(QStringLiteral("ID_SCLAD"));
        for (const QVariantList &row : rows.rows)
            ids << row.value(column).toInt();
    } else if (allNew) {
        mrl::db::Query q(db, QStringLiteral("SELECT ID_SCLAD FROM SCLAD_R ORDER BY ID_SCLAD"));
        q.exec();
        while (q.next())
            ids << q.value(0).toInt();
    } else {
        ids = chosen;
    }
    return ids;
}

int CreateMissingCrmGoods(mrl::db::Database db, const mrl::data::DataSet &rows, const QList<int> &chosen,
                          const QList<int> &targets)
{
    const int article = rows.fieldByName(QStringLiteral("NAME_PREDM")).slot();
    const auto value = [&](int row, const char *field) { return rows.rowValue(row, rows.fieldByName(QLatin1String(field)).slot()); };
    // Asks the database for one article in one warehouse; a valid scalar means the row exists.
    const auto has = [&](const QString &code, int warehouse) {
        return db.scalar(QStringLiteral("SELECT 1 FROM SCL_ARTC WHERE COD_ARTIC = :pArtic AND ID_SCLAD = :pID_SCLAD"),
                         {{"pArtic", code}, {"pID_SCLAD", warehouse}})
            .isValid();
    };
    // Only the chosen warehouses decide whether anything is created. An article present in each of
    // them but absent from a target does not start the creation by itself, and an empty chosen
    // list or table returns 0.
    bool missing = false;
    for (int row = 0; row < rows.rowCount() && !missing; ++row)
        for (int w : chosen)
            if (!has(rows.rowValue(row, article).toString(), w)) {
                missing = true;
                // Leaves the inner loop, and the missing flag in the outer condition then ends the
                // search, so one gap is enough.
                break;
            }
    if (!missing)
        return 0;
    // Once one gap is found, all collected rows go to the procedure, including goods that exist.
    // With articles A and B where only B is missing, both are sent together with the full target
    // list.
    QVariantList goods;
    for (int row = 0; row < rows.rowCount(); ++row)
        goods << QVariantMap{{QStringLiteral("cod_artic"), rows.rowValue(row, article).toString()},
                             {QStringLiteral("name_artic"), value(row, "NAME_TVR")},
                             {QStringLiteral("cena_artic"), value(row, "CENA_PREDM").toDouble()},
                             {QStringLiteral("cena_valt"), value(row, "CENA_VALUT").toDouble()},
                             {QStringLiteral("prizn_valt"), value(row, "PRIZN_VALT").toBool()},
                             {QStringLiteral("cod_valt"), value(row, "CODVALUT")},
                             {QStringLiteral("groups"), CrmGroupPath(db, value(row, "PR_GROUPID"))}};
    QVariantList sclads;
    for (int w : targets)
        sclads << w;
    // The result is the procedure's own count of rows made, not the number of goods sent.
    return mrl::db::callProcedure(db, QStringLiteral("MRL_CRM_GOODS_CREATE"), {{"goods", goods}, {"sclads", sclads}})
        .output(QStringLiteral("rows"))
        .toInt();
}

} // namespace tvrx
