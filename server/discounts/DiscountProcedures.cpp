/*
 * Calculates discounts for document lines as the procedure I_CALC_SKID and wraps the call in a
 * typed function. The lines must already be in TMP_MOVE under the staging number; the procedure
 * reads them, runs DiscountWalk, returns a markup and a code for each and deletes them. The
 * returned rows carry no line key, so they are matched to the document by position alone.
 */
#include "server/discounts/DiscountProcedures.h"

#include "server/ProcedureRegistry.h"
#include "server/discounts/DiscountWalk.h"
#include "server/documents/RowBatches.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QSet>

#include <cmath>

namespace srv {

using mrl::db::ProcContext;
using mrl::db::ProcResult;
using mrl::db::Query;

namespace {

// Turns a signed pack size into a positive multiplier: 12 stays 12, -4 becomes 0.25, and 0 becomes
// 1.
double packFactorOf(double fasovka)
{
    if (fasovka > 0)
        return fasovka;
    if (fasovka < 0)
        return 1 / std::abs(fasovka);
    return 1;
}

// A staging number serves for one successful call, since its rows are deleted at the end.
ProcResult calcDiscounts(ProcContext &c)
{
    mrl::db::Database &db = c.db();
    const int staging = c.param(QStringLiteral("unicum_num")).toInt();
    const QString org = c.param(QStringLiteral("org")).toString().trimmed();
    // The procedure's statements are parsed once a connection: it runs for every calculation.
    Query q = KeptStatement(db, QStringLiteral("discount staged lines"), [] {
        // The left join keeps a line whose article is not found in its store; an inner join would
        // drop it and shift the results after it. The sort by NUM_PREDMT fixes the order of the
        // returned rows.
        return QStringLiteral("SELECT T.NAME_PREDM, T.KOLC_PREDM, T.SUM_ROZN, T.NACENKA, T.PARTIA, A.DOP2_ARTIC,"
                              " A.NGROUP_TVR, A.NGROUP_TV2, A.NGROUP_TV3, A.NGROUP_TV4, A.NGROUP_TV5, A.NGROUP_TV6,"
                              " A.VES_EDINIC, A.EDN_V_UPAK FROM TMP_MOVE T"
                              " LEFT JOIN SCL_ARTC A ON A.COD_ARTIC = T.NAME_PREDM AND A.ID_SCLAD = T.ID_SCLAD"
                              " WHERE T.UNICUM_NUM = :u ORDER BY T.NUM_PREDMT");
    });
    q.bindAt(0, staging);
    q.exec();
    QList<TDiscountLine> lines;
    // Runs parallel to lines: batches[i] belongs to lines[i], so both must grow together and
    // neither may be sorted alone.
    QStringList batches;
    lines.reserve(q.size());
    batches.reserve(q.size());
    while (q.next()) {
        TDiscountLine l;
        l.article = q.text(0);
        l.quantity = q.number(1);
        l.retailSum = q.number(2);
        l.nacenka = q.number(3);
        batches << TrimmedName(q.text(4));
        l.supplier = TrimmedName(q.text(5));
        l.group = TrimmedName(q.text(6));
        // Columns 7 to 11 are NGROUP_TV2 to NGROUP_TV6, so subgroups[0] holds NGROUP_TV2. A change
        // to the select list must keep these positions.
        for (int k = 0; k < 5; ++k)
            l.subgroups[k] = TrimmedName(q.text(7 + k));
        l.unitWeight = q.number(12);
        l.packFactor = packFactorOf(q.number(13));
        lines << std::move(l);
    }
    // Batches named in SCL_SKART without an article. Both these names and the lines' batches go
    // through TrimmedName, so that they compare alike.
    QSet<QString> banned;
    {
        Query b = KeptStatement(db, QStringLiteral("discount banned batches"), [] {
            return QStringLiteral("SELECT DISTINCT PARTIA FROM SCL_SKART WHERE COALESCE(COD_ARTIC, '') = ''"
                                  " AND COALESCE(PARTIA, '') <> ''");
        });
        b.exec();
        while (b.next())
            banned.insert(TrimmedName(b.text(0)));
    }
    TDiscountContext context;
    context.org = org;
    context.contract = c.param(QStringLiteral("contract")).toString().trimmed();
    // The sign is turned: a stored 5 becomes -5. A partner that is not found gives 0, and without
    // a partner code the query is not run.
    if (!org.isEmpty())
        context.orgPercent = -db.scalar(QStringLiteral("SELECT SKIDKAPRCNT FROM _PARTNER WHERE N_USER = :o"), {{"o", org}})
                                  .toDouble();
    TDbDiscountScales scales(db);
    // The walk leaves its results in lines, where the loop below reads the markup and the code.
    DiscountWalk(lines, scales, context);
    mrl::db::ResultTable t;
    t.fields = QStringList{QStringLiteral("NACENKA"), QStringLiteral("SKID_COD")};
    for (int i = 0; i < lines.size(); ++i) {
        // A banned batch overrides the walk's result with markup 0 and code 50. Such a line still
        // takes its place in the walk and in the result, which keeps the positions aligned.
        if (!batches[i].isEmpty() && banned.contains(batches[i]))
            t.rows.push_back({0.0, QStringLiteral("50")});
        else
            t.rows.push_back({lines[i].nacenka, DiscountCode(lines[i])});
    }
    // Runs only once the results are held in memory; an exception before this point leaves the
    // staged rows undeleted by this procedure.
    Query drop = KeptStatement(db, QStringLiteral("discount staged lines done"),
                               [] { return QStringLiteral("DELETE FROM TMP_MOVE WHERE UNICUM_NUM = :u"); });
    drop.bindAt(0, staging);
    drop.exec();
    ProcResult r;
    r.resultSets.push_back(std::move(t));
    return r;
}

} // namespace

// Element i of the returned list belongs to the i-th staged line by NUM_PREDMT, so the caller must
// apply the list in that order.
QList<TServerDiscount> CalcDiscountsOnServer(mrl::db::Database db, int staging, const QString &org,
                                             const QString &contract, const QString &date, int lineCount)
{
    const ProcResult r = mrl::db::callProcedure(
        db, QStringLiteral("I_CALC_SKID"), {{"unicum_num", staging}, {"org", org}, {"contract", contract}, {"date", date}});
    const mrl::db::ResultTable &t = r.resultSet();
    // With matching by position, 5 rows for 6 lines could put discounts on the wrong goods, so a
    // differing count throws before anything is returned.
    if (t.rowCount() != lineCount)
        throw mrl::Error(QStringLiteral("Расчет скидок вернул строк: %1, в документе строк: %2. Скидки не изменены")
                             .arg(t.rowCount())
                             .arg(lineCount));
    // The columns found once, not by name in every row.
    const int markup = t.indexOf(QStringLiteral("NACENKA"));
    const int code = t.indexOf(QStringLiteral("SKID_COD"));
    // A column index that is negative or past the row's end gives an empty value, which turns into
    // markup 0 or an empty code instead of an out-of-range read.
    const auto cell = [](const QVariantList &row, int column) { return column >= 0 && column < row.size() ? row.at(column) : QVariant(); };
    QList<TServerDiscount> out;
    out.reserve(t.rowCount());
    for (const QVariantList &row : t.rows)
        out << TServerDiscount{cell(row, markup).toDouble(), cell(row, code).toString()};
    return out;
}

// The name must stay the same as the one CalcDiscountsOnServer calls.
void RegisterDiscountProcedures(ProcedureRegistry &registry)
{
    registry.registerProcedure(QStringLiteral("I_CALC_SKID"), &calcDiscounts);
}

} // namespace srv
