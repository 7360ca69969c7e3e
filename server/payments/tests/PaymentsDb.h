#pragma once
// Payments over saved goods documents: a document saved through
// INSERT_NAKL2, its lines paid through INS_TMP_MOV3 ("L" lines) and
// INSERT_PLAT, and the check the settlement reports rely on.

#include "server/documents/tests/DocumentsDb.h"
#include "server/payments/PaymentProcedures.h"

namespace pay_testing {

using namespace docs_testing;

// A payment line paying Quantity of the goods line Record at 10 a unit.
inline TStagingLine paidLine(int number, qint64 record, const QString &article, double quantity, int warehouse)
{
    TStagingLine l;
    l.kind = srv::KindPaymentLine;
    l.number = number;
    l.article = article;
    l.requested = double(record);
    l.quantity = quantity;
    l.price = 10;
    l.sum = 10 * quantity;
    l.currency = QStringLiteral("RUB");
    l.warehouse = warehouse;
    return l;
}

inline mrl::db::ProcResult pay(mrl::db::Database db, const QList<TStagingLine> &lines, const mrl::db::Params &extra = {})
{
    double sum = 0, currencySum = 0;
    for (const TStagingLine &l : lines) {
        sum += l.sum;
        currencySum += l.currencySum;
    }
    mrl::db::Params p{{"unicum_tmp", lines.isEmpty() ? 0 : stage(db, lines)},
                      {"type_por", true},
                      {"not_nal", true},
                      {"date_p_por", "20.03.2026"},
                      {"sum_por", sum},
                      {"sumval_por", currencySum},
                      {"l_name_por", "Покупатель"},
                      {"org_predm", "ORG1"},
                      {"stnd_uchet", true},
                      {"uchet_move", true},
                      {"valutroubl", true},
                      {"family", "tester"},
                      {"n_plat_por", QVariant()},
                      {"corr_unicum", 0}};
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        p.insert(it.key(), it.value());
    // As the entry window sends them: what the sums have beyond the lines.
    if (!extra.contains("notovarost"))
        p.insert("notovarost", p.value("sum_por").toDouble() - sum);
    if (!extra.contains("notovarval"))
        p.insert("notovarval", p.value("sumval_por").toDouble() - currencySum);
    return mrl::db::callProcedure(db, "INSERT_PLAT", p);
}

class PaymentsDbTest : public DocumentsDbTest {
protected:
    // Saves an outgoing invoice of Lines (article, quantity) in the first
    // warehouse and gives the RECNO of each line.
    QList<qint64> invoice(const QList<std::pair<QString, double>> &lines, int *doc = nullptr)
    {
        QList<TStagingLine> staged;
        for (const auto &[article, q] : lines)
            staged << goodsLine(int(staged.size()) + 1, article, q, sclad[0]);
        const mrl::db::ProcResult r = save(db(), srv::KindOutgoing, staged);
        if (r.returnValue != 0)
            throw mrl::Error(QStringLiteral("invoice refused %1").arg(r.returnValue));
        const int id = r.output("unicum_num").toInt();
        if (doc)
            *doc = id;
        QList<qint64> records;
        mrl::db::Query q(db(), "SELECT RECNO FROM SCL_MOVE WHERE UNICUM_NUM = :u ORDER BY NUM_PREDMT");
        q.bind("u", id);
        q.exec();
        while (q.next())
            records << q.value(0).toLongLong();
        return records;
    }
    // The paid quantities and sums kept on the goods lines equal what the
    // payments' lines add up to, matched as the settlement reports match them.
    void expectPaidEqualsPayments()
    {
        const QString key = "UNICUM_NUM, ID_SCLAD, NAME_PREDM, COALESCE(PARTIA, ''), SROK";
        const QString kept = rowsOf("SELECT " + key + ", SUM(KOLC_OPL), SUM(SUM_OPL), SUM(SUMVAL_OPL) FROM SCL_MOVE"
                                    " WHERE COALESCE(KOLC_OPL, 0) <> 0 GROUP BY " + key + " ORDER BY 1, 2, 3");
        const QString paid = rowsOf("SELECT " + key + ", SUM(KOLC_PREDM), SUM(SUM_PREDM), SUM(SUM_VALUT) FROM SCL_PMOV"
                                    " GROUP BY " + key + " HAVING SUM(KOLC_PREDM) <> 0 ORDER BY 1, 2, 3");
        EXPECT_EQ(kept, paid);
    }
};

} // namespace pay_testing
