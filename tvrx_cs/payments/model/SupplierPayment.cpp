/*
 * Works out how much of each open incoming line of a supplier is to be paid, from what customers
 * have paid for its articles. CalcSupplierPayment leads the dialogue: it checks the names, lets a
 * callback edit the remembered sale kinds, saves them and passes one TSupplierAsk to the client or
 * the server calculation. The client calculation nets two queries over SCL_MOVE in memory; the
 * server one calls a stored procedure. SupplierCheckRows puts the conditions of supplierSales and
 * supplierOpenLines into a single statement, so their parameter names must stay distinct.
 */
#include "tvrx_cs/payments/model/SupplierPayment.h"

#include "tvrx_cs/documents/model/EntryPrompts.h"

#include "client/CommaText.h"
#include "client/SaveConfig.h"
#include "server/documents/SaveProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "platform/db/SqlCondition.h"

#include <map>

namespace tvrx {

using mrl::db::ResultTable;
using mrl::db::SqlCondition;

namespace {

QVariantList supplierKindValues(const TSupplierAsk &ask)
{
    QVariantList kinds;
    for (const QString &k : ask.kinds)
        kinds << k;
    return kinds;
}

QVariantList supplierStoreValues(const TSupplierAsk &ask)
{
    QVariantList ids;
    for (int id : ask.warehouses)
        ids << id;
    return ids;
}

// Sales of the supplier's articles of the chosen kinds, not returns, in the
// chosen warehouses: the condition over M and A.
SqlCondition supplierSales(const TSupplierAsk &ask)
{
    SqlCondition c;
    c.add(SqlCondition::equals(QStringLiteral("M.TYPDOCM_PR"), srv::KindOutgoing, QStringLiteral("sale")));
    // Uses alias A, so a query with this condition must also contain kSupplierArticleJoin.
    c.add(SqlCondition::equals(QStringLiteral("A.DOP2_ARTIC"), ask.fullName, QStringLiteral("full")));
    c.add(SqlCondition::in(QStringLiteral("M.VID_DOC"), supplierKindValues(ask), QStringLiteral("kind")));
    // A line whose return mark was never set (NULL) counts as an ordinary sale; a plain comparison
    // with false would lose it.
    c.add(SqlCondition::text(QStringLiteral("(M.VOZVRAT_PR IS NULL OR M.VOZVRAT_PR = :sale_ret)"), {{"sale_ret", false}}));
    if (!ask.warehouses.isEmpty())
        c.add(SqlCondition::in(QStringLiteral("M.ID_SCLAD"), supplierStoreValues(ask), QStringLiteral("sclad")));
    return c;
}

// The supplier's open incoming lines, not returns: the condition over M.
SqlCondition supplierOpenLines(const TSupplierAsk &ask)
{
    // Refers to M alone, so it also works in a query without the article join, as in
    // SupplierCheckRows.
    SqlCondition c;
    c.add(SqlCondition::equals(QStringLiteral("M.ORG_PREDM"), ask.shortName, QStringLiteral("short")));
    c.add(SqlCondition::equals(QStringLiteral("M.TYPDOCM_PR"), srv::KindIncoming, QStringLiteral("incoming")));
    c.add(SqlCondition::text(QStringLiteral("M.KOLC_PREDM > COALESCE(M.KOLC_OPL, 0)")));
    c.add(SqlCondition::text(QStringLiteral("(M.VOZVRAT_PR IS NULL OR M.VOZVRAT_PR = :in_ret)"), {{"in_ret", false}}));
    return c;
}

// Matches on the warehouse as well as the code. If a code is registered in several warehouses,
// joining on the code alone would repeat each movement and inflate the sums.
const QString kSupplierArticleJoin =
    QStringLiteral(" JOIN SCL_ARTC A ON A.COD_ARTIC = M.NAME_PREDM AND A.ID_SCLAD = M.ID_SCLAD");

} // namespace

QStringList LoadSupplierSaleKinds()
{
    return SplitCommaText(TSaveConfig::Create(DestShared, QStringLiteral("VID_DOC")).ReadString(QStringLiteral("vid"), {}));
}

void SaveSupplierSaleKinds(const QStringList &kinds)
{
    TSaveConfig::Create(DestShared, QStringLiteral("VID_DOC")).WriteString(QStringLiteral("vid"), CommaText(kinds));
}

bool SupplierPaymentOnServer()
{
    return TSaveConfig::Create(DestWorkstation, QStringLiteral("BSK_AVTO")).ReadBool(QStringLiteral("avto_cust"), false);
}

// Sums the quantity customers have paid for per article, then uses it up over the open incoming
// lines from the oldest on. The chosen warehouses narrow the sales, but not the query of open
// lines made here.
ResultTable CalcSupplierPaymentOnClient(mrl::db::Database db, const TSupplierAsk &ask)
{
    if (ask.fullName.trimmed().isEmpty())
        throw mrl::Error(QStringLiteral("Поставщик не задан!!!"));
    // What customers have paid of each article.
    SqlCondition sales = supplierSales(ask);
    sales.add(SqlCondition::text(QStringLiteral("M.KOLC_OPL > 0")));
    // Less than the next day keeps the whole of the chosen day: for 5 March, a sale at 18:00 on 5
    // March still counts.
    sales.add(SqlCondition::compare(QStringLiteral("M.DATE_PREDM"), SqlCondition::Comparison::Less, ask.date.addDays(1),
                                    QStringLiteral("after")));
    QVariantMap params;
    mrl::db::Query sold(db, QStringLiteral("SELECT M.NAME_PREDM, SUM(M.KOLC_OPL) FROM SCL_MOVE M") + kSupplierArticleJoin +
                                QStringLiteral(" WHERE ") + sales.render(db.dialect(), params) +
                                QStringLiteral(" GROUP BY M.NAME_PREDM"));
    sold.bindAll(params);
    sold.exec();
    std::map<QString, double> remaining;
    while (sold.next())
        remaining[sold.value(0).toString()] = sold.value(1).toDouble();

    // The open lines of those articles, each article's oldest first.
    SqlCondition open = supplierOpenLines(ask);
    open.add(SqlCondition::equals(QStringLiteral("A.DOP2_ARTIC"), ask.fullName, QStringLiteral("full")));
    // The second statement has its own set of values; without clearing, those of the sales query
    // would be bound to it too.
    params.clear();
    mrl::db::Query owed(db, QStringLiteral("SELECT M.RECNO, M.NAME_PREDM, M.KOLC_PREDM - COALESCE(M.KOLC_OPL, 0),"
                                           " COALESCE(M.KOLC_OPL, 0) FROM SCL_MOVE M") +
                                kSupplierArticleJoin + QStringLiteral(" WHERE ") + open.render(db.dialect(), params) +
                                QStringLiteral(" ORDER BY M.NAME_PREDM, M.DATE_PREDM, M.RECNO"));
    owed.bindAll(params);
    owed.exec();
    std::map<qint64, double> toPay;
    while (owed.next()) {
        // An article without paid sales has no entry, so none of its lines is proposed.
        const auto it = remaining.find(owed.value(1).toString());
        if (it == remaining.end())
            continue;
        // What was sold pays first for what the supplier has been paid already.
        double &left = it->second;
        // Suppose 10 were sold and paid. The first line has 4 paid and 2 unpaid: 10 - 4 = 6 is
        // left, 2 are taken, 4 remain. The next line has 0 paid and 8 unpaid, so it gets those 4.
        // The reference writes back into the map, which carries the remainder from line to line.
        left -= owed.value(3).toDouble();
        // A negative remainder is kept, so later lines of the article get nothing either.
        if (left <= 0)
            continue;
        const double unpaid = owed.value(2).toDouble();
        const double take = left > unpaid ? unpaid : left;
        toPay[owed.value(0).toLongLong()] = take;
        left -= take;
    }
    // Keyed by RECNO; lines for which nothing is to be paid are absent from the map rather than
    // present with zero.
    return srv::SupplierPaymentLines(db, ask, toPay);
}

// Passes the request to one of two procedures: with chosen warehouses their ids go as one text
// such as "1,2" in sID_SCLAD, without them that parameter is left out and the all-warehouses
// procedure runs. The two choices depend on the same test and must change together.
ResultTable CalcSupplierPaymentOnServer(mrl::db::Database db, const TSupplierAsk &ask)
{
    QStringList ids;
    for (int id : ask.warehouses)
        ids << QString::number(id);
    mrl::db::Params params{{"sORG_DOP2", ask.fullName},
                           {"date_opl", ask.date.startOfDay()},
                           {"DATA_STR", QVariant()},
                           {"sORG_PREDM", ask.shortName},
                           {"VIDDOC", ask.kinds}};
    if (!ask.warehouses.isEmpty())
        params.insert(QStringLiteral("sID_SCLAD"), ids.join(u','));
    return mrl::db::callProcedure(db, ask.warehouses.isEmpty() ? QStringLiteral("dbo.B_AVTO_MSCALLSCLAD") : QStringLiteral("dbo.B_AVTO_MSC"),
                                  params)
        .resultSet();
}

QString SupplierPaymentQuestion(const QString &supplierCaption, const QStringList &kinds)
{
    return QStringLiteral("Произвести расчет с поставщиком %1 ,по %2 виду(ам) документов  -%3")
        .arg(supplierCaption)
        .arg(kinds.size())
        .arg(CommaText(kinds));
}

// Returns rows only when there is at least one to pay. The names are trimmed before use because
// the calculations compare them for equality in SQL.
std::optional<ResultTable> CalcSupplierPayment(mrl::db::Database db, const QString &fullName, const QString &shortName,
                                               const QDate &date, const QList<int> &warehouses,
                                               const TEditSupplierSaleKinds &editKinds)
{
    // Read before the window opens, so the way of computing is settled before the user is asked
    // anything.
    const bool onServer = SupplierPaymentOnServer();
    if (fullName.trimmed().isEmpty() || shortName.trimmed().isEmpty()) {
        ErrorEntry(QStringLiteral("Не задано или полное %1 или краткое %2 имя поставщика !").arg(fullName, shortName));
        return std::nullopt;
    }
    TSupplierAsk ask;
    ask.fullName = fullName.trimmed();
    ask.shortName = shortName.trimmed();
    ask.date = date;
    ask.warehouses = warehouses;
    ask.kinds = LoadSupplierSaleKinds();
    // The callback edits ask.kinds in place. A missing callback counts as a cancel, and in both
    // cases the saved kinds stay untouched.
    if (!editKinds || !editKinds(ask.fullName, ask.shortName, ask.kinds, date))
        return std::nullopt;
    // Saved ahead of the calculation, so the choice is remembered even if nothing turns out to be
    // payable.
    SaveSupplierSaleKinds(ask.kinds);
    ResultTable rows = onServer ? CalcSupplierPaymentOnServer(db, ask) : CalcSupplierPaymentOnClient(db, ask);
    if (rows.rowCount() == 0) {
        InformEntry(QStringLiteral("По данному поставщику оплачивать нечего"));
        return std::nullopt;
    }
    return rows;
}

// Compares each open line with the total quantity sold of its article, paid for or not, unlike the
// client calculation, which counts just the paid part. Lines without a batch or an expiry date
// sort first within their group, whatever the server's own NULL order.
ResultTable SupplierCheckRows(mrl::db::Database db, const TSupplierAsk &ask)
{
    QVariantMap params;
    // Both conditions are rendered into one params map. That works because their names differ:
    // sale_ret and in_ret, sclad and in_sclad. A shared name would let one value replace the
    // other.
    const QString sales = supplierSales(ask).render(db.dialect(), params);
    SqlCondition open = supplierOpenLines(ask);
    if (!ask.warehouses.isEmpty())
        open.add(SqlCondition::in(QStringLiteral("M.ID_SCLAD"), supplierStoreValues(ask), QStringLiteral("in_sclad")));
    // Each open line once, against all that was taken of its article.
    mrl::db::Query q(db, QStringLiteral("SELECT M.NAME_PREDM AS ARTIC, M.PARTIA, M.SROK, M.KOLC_OPL AS SUM_PRIH_KOLC_OPL,"
                                        " T.KOLC AS SUM_RASH_KOLC_OPL FROM SCL_MOVE M JOIN (SELECT M.NAME_PREDM AS ARTIC,"
                                        " SUM(M.KOLC_PREDM) AS KOLC FROM SCL_MOVE M") +
                             kSupplierArticleJoin + QStringLiteral(" WHERE ") + sales +
                             QStringLiteral(" GROUP BY M.NAME_PREDM) T ON T.ARTIC = M.NAME_PREDM WHERE ") +
                             open.render(db.dialect(), params) +
                             QStringLiteral(" AND COALESCE(M.KOLC_OPL, 0) < T.KOLC ORDER BY M.NAME_PREDM,"
                                           " COALESCE(M.PARTIA, ''), CASE WHEN M.SROK IS NULL THEN 0 ELSE 1 END, M.SROK, M.RECNO"));
    q.bindAll(params);
    q.exec();
    ResultTable t = ResultTable::fromQuery(q);
    // The names are given by position, so this list must follow the order of the SELECT.
    t.fields = QStringList{"ARTIC", "PARTIA", "SROK", "SUM_PRIH_KOLC_OPL", "SUM_RASH_KOLC_OPL"};
    return t;
}

QString SupplierCheckCaption(const QString &fullName, const QString &shortName)
{
    return QStringLiteral("Расчеты с поставщиком %1 (%2)").arg(fullName, shortName);
}

} // namespace tvrx
