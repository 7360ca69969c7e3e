/*
 * Takes the second dated receipt of a warehouse, spreads two fixed costs over the accounting sums
 * of its lines, and has I_DOP_RASH make the cost documents. One table of costs feeds the new
 * articles, the shares, the receipt's note and the procedure's parameters, so they agree. The
 * sums, the note and the SCL_CONFIG row are written before the procedure is called. Its answer is
 * checked last, and a wrong row count ends in an exception.
 */
#include "server/documents/DemoAdditionalCosts.h"

#include "server/documents/AdditionalCosts.h"
#include "server/documents/SaveProcedures.h"

#include "platform/base/Errors.h"
#include "platform/db/Database.h"
#include "platform/db/Procedure.h"
#include "platform/db/Query.h"

#include <QStringList>

#include <vector>

namespace srv {

int FillDemoAdditionalCosts(mrl::db::Database &db, int main, const QDate &)
{
    mrl::db::Query receipts(db, QStringLiteral("SELECT UNICUM_NUM FROM SCL_NAKL WHERE TYPE_DOC = :k AND ID_SCLAD = :s"
                                               " AND CREATEDATE IS NOT NULL ORDER BY DATE_P_POR, UNICUM_NUM"));
    receipts.bindAll({{"k", KindIncoming}, {"s", main}});
    receipts.exec();
    // The two calls step to the first and then the second row; the id below is read from the
    // second. The ORDER BY makes that choice repeatable when dates are equal.
    if (!receipts.next() || !receipts.next())
        return 0;
    const int receipt = receipts.value(0).toInt();

    if (!db.scalar(QStringLiteral("SELECT 1 FROM TIP_TOVR WHERE SIGNIFIC = :k"), {{"k", CostGoodsKind}}).isValid())
        db.exec(QStringLiteral("INSERT INTO TIP_TOVR (SIGNIFIC, TIP_TOVAR, CHECK_SAVE, SHOW_OSTATOK) VALUES (:k, :n, :f, :f)"),
                {{"k", CostGoodsKind}, {"n", QStringLiteral("Дополнительные расходы")}, {"f", false}});
    const struct {
        const char *code, *name;
        double rub;
    } costs[] = {{"ДР-УП", "За упаковку", 600}, {"ДР-ТР", "Транспорт", 2400}};
    // In the group of the warehouse's services, a rouble a unit in the book.
    const QVariant service = db.scalar(QStringLiteral("SELECT MIN(COD_ARTIC) FROM SCL_ARTC WHERE ID_SCLAD = :s AND TIP_TOVR = :t"),
                                       {{"s", main}, {"t", QStringLiteral("УСЛУГА")}});
    // Group and unit are copied from the service article found above. If there is none, the SELECT
    // matches no row and inserts nothing.
    for (const auto &c : costs)
        db.exec(QStringLiteral("INSERT INTO SCL_ARTC (COD_ARTIC, ID_SCLAD, NAME_ARTIC, TIP_TOVR, NACH_KOLCH, KON_KOLCH, REZ_KOLCH,"
                               " NGROUP_TVR, NGROUP_TV2, EDIN_IZMER, CENA_ARTIC, CENA_BZNAL, UCHET_CENA)"
                               " SELECT :a, ID_SCLAD, :n, :k, 0, 0, 0, NGROUP_TVR, NGROUP_TV2, EDIN_IZMER, 1, 1, 0.5"
                               " FROM SCL_ARTC WHERE ID_SCLAD = :s AND COD_ARTIC = :c"),
                {{"a", QString::fromUtf8(c.code)}, {"s", main}, {"n", QString::fromUtf8(c.name)}, {"k", CostGoodsKind},
                 {"c", service}});

    // The costs in the accounting sums of the lines, by their sums, the last line taking the rest.
    struct Line {
        qint64 recno;
        double sum;
    };
    std::vector<Line> lines;
    double total = 0, costsSum = 0;
    {
        mrl::db::Query q(db, QStringLiteral("SELECT RECNO, SUM_PREDM FROM SCL_MOVE WHERE UNICUM_NUM = :u ORDER BY NUM_PREDMT"));
        q.bind("u", receipt);
        q.exec();
        while (q.next()) {
            lines.push_back({q.value(0).toLongLong(), q.value(1).toDouble()});
            total += lines.back().sum;
        }
    }
    QStringList note;
    mrl::db::Params call{{"unicum_num", receipt}};
    // The procedure is given CostRowCount numbered slots, counted from 1. Those beyond the table
    // of costs go in with a null name and zero sums.
    for (int k = 0; k < CostRowCount; ++k) {
        const bool used = k < int(std::size(costs));
        call.insert(QStringLiteral("name%1").arg(k + 1), used ? QString::fromUtf8(costs[k].name) : QString());
        call.insert(QStringLiteral("rub%1").arg(k + 1), used ? costs[k].rub : 0.0);
        call.insert(QStringLiteral("val%1").arg(k + 1), 0.0);
        if (used) {
            costsSum += costs[k].rub;
            note << QStringLiteral("%1: %2").arg(QString::fromUtf8(costs[k].name)).arg(costs[k].rub, 0, 'f', 2);
        }
    }
    double left = costsSum;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // With costs of 3000 and line sums 1000, 2000 and 4000, the shares are 428.57, 857.14 and
        // the remaining 1714.29, so rounding loses nothing. A zero total is divided as 1 to avoid
        // dividing by zero.
        const double share = i + 1 == lines.size() ? left : qRound64(costsSum * lines[i].sum / (total != 0 ? total : 1) * 100) / 100.0;
        left -= share;
        // Starts from SUM_PREDM and not from the old SUM_UCHET, so an earlier valuation is
        // replaced and not added to.
        db.exec(QStringLiteral("UPDATE SCL_MOVE SET SUM_UCHET = SUM_PREDM + :c WHERE RECNO = :r"), {{"c", share}, {"r", lines[i].recno}});
    }
    db.exec(QStringLiteral("UPDATE SCL_NAKL SET PRIMECH_PO = :n WHERE UNICUM_NUM = :u"),
            {{"n", note.join(QStringLiteral("\r\n"))}, {"u", receipt}});

    // The costs are kept per document.
    if (!db.scalar(QStringLiteral("SELECT 1 FROM SCL_CONFIG WHERE CF_TYPE = 1 AND CF_DESCR = :d"), {{"d", QStringLiteral("DOP_RASH")}})
             .isValid())
        db.exec(QStringLiteral("INSERT INTO SCL_CONFIG (CF_TYPE, CF_DESCR, CF_UST, CF_USERNAME) VALUES (1, :d, :t, NULL)"),
                {{"d", QStringLiteral("DOP_RASH")}, {"t", QStringLiteral("DOP_RASH_NEW=1\r\n")}});
    const mrl::db::ProcResult r = mrl::db::callProcedure(db, QStringLiteral("I_DOP_RASH"), call);
    // One row is expected for each cost, two with the present table.
    if (r.resultSets.empty() || r.resultSet().rowCount() != int(std::size(costs)))
        throw mrl::InternalError(QStringLiteral("Демонстрационные накладные доп. расходов не созданы"));
    return receipt;
}

} // namespace srv
