// The VAT split of goods documents: the rate each line falls in, the sales
// tax, lines without VAT, rounding, archived lines, and the procedure's one
// row against the many-document form; the split of payments over the rates
// of what they pay.

#include "server/ProcedureRegistry.h"
#include "server/taxes/TaxProcedures.h"
#include "server/taxes/tests/PaymentVatFixture.h"

#include "platform/base/Errors.h"
#include "platform/db/Db.h"
#include "platform/db/Procedure.h"
#include "testing/CompanyDb.h"

#include <gtest/gtest.h>

#include <QSet>

#include <cmath>

namespace {

using srv::TVatSplit;

struct VatLine {
    int doc;
    double sum, vat, salesTax;
};

class TaxProceduresTest : public marel::testing::CompanyDbTest {
protected:
    void SetUp() override
    {
        CompanyDbTest::SetUp();
        if (IsSkipped())
            return;
        srv::installProcedures();
    }

    void addLines(const QString &table, const QList<VatLine> &lines)
    {
        int recno = 0;
        QSet<int> headers;
        for (const VatLine &l : lines) {
            if (table == QLatin1String("SCL_MOVE") && !headers.contains(l.doc)) {
                headers.insert(l.doc);
                db().exec(QStringLiteral("INSERT INTO SCL_NAKL (UNICUM_NUM, TYPE_DOC, STND_UCHET, NOT_NAL, VALUTROUBL,"
                                         " OPLATA_SCH, CHAST_OPLT, VOZVRAT_PR, OTMETKA) VALUES (:d, 'Р', :b, :b, :b, :b,"
                                         " :b, :b, :b)"),
                          {{"d", l.doc}, {"b", false}});
            }
            db().exec(QStringLiteral("INSERT INTO %1 (RECNO, UNICUM_NUM, NAME_PREDM, SUM_PREDM, NALOGMONEY, NAL_PR_RUB,"
                                     " STND_UCHET, NOT_NAL, VALUTROUBL, OPLATA_SCH, VOZVRAT_PR, OTMETKA)"
                                     " VALUES (:r, :d, 'A', :s, :v, :t, :b, :b, :b, :b, :b, :b)")
                          .arg(table),
                      {{"r", ++recno}, {"d", l.doc}, {"s", l.sum}, {"v", l.vat}, {"t", l.salesTax}, {"b", false}});
        }
    }
};

TEST_P(TaxProceduresTest, LinesFallIntoTheirRates)
{
    // Document 1: a 20 % line, an 18 % line, a 10 % line, a line without
    // VAT and one with sales tax; 2: a return (negative sums) at 20 %;
    // 3: a line whose gross is 0; 4: thirds that round.
    addLines(QStringLiteral("SCL_MOVE"), {{1, 120, 20, 0},
                                          {1, 118, 18, 0},
                                          {1, 110, 10, 0},
                                          {1, 50, 0, 0},
                                          {1, 105, 10, 5},
                                          {2, -240, -40, 0},
                                          {3, 7, 3, 7},
                                          {4, 10.0 / 3, 1.0 / 3, 0},
                                          {4, 10.0 / 3, 1.0 / 3, 0}});
    const struct {
        int doc;
        TVatSplit split; // BEZ20 NDS20 BEZ10 NDS10 NO_NDS NAL_PR BEZ18 NDS18
    } cases[] = {
        {1, {100, 20, 190, 20, 50, 5, 100, 18}},
        {2, {200, 40, 0, 0, 0, 0, 0, 0}},
        {3, {0, 0, 0, 0, 0, 7, 0, 0}},
        {4, {0, 0, 6, 0.67, 0, 0, 0, 0}},
    };
    const auto many = srv::CalcDocumentVat(db(), {1, 2, 3, 4, 5}, 2);
    EXPECT_EQ(many.count(5), 0u) << "a document without lines";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.doc);
        ASSERT_EQ(many.count(c.doc), 1u);
        for (int i = 0; i < srv::VatColumnCount; ++i)
            EXPECT_NEAR(many.at(c.doc)[i], c.split[i], 1e-9) << "column " << i;
        const auto r = mrl::db::callProcedure(db(), QStringLiteral("I_CALC_NALG"),
                                              {{"mode", 1}, {"znak_drb", 2}, {"unic", c.doc}, {"proc_nal", 20.0}});
        ASSERT_EQ(r.resultSet().rows.size(), 1u);
        for (int i = 0; i < srv::VatColumnCount; ++i)
            EXPECT_NEAR(r.resultSet().rows[0].at(i).toDouble(), c.split[i], 1e-9) << "procedure column " << i;
    }
}

// Long lists: a dense run of ids is read as its range, the documents in
// the range that are not listed left out, a sparse list value by value;
// each way every listed document gets its own split.
TEST_P(TaxProceduresTest, LongListsOfDocumentsSplitEachDocumentAlone)
{
    QList<VatLine> lines;
    for (int doc = 1; doc <= 1200; ++doc)
        lines << VatLine{doc, 120, 20, 0} << VatLine{doc, double(doc), 0, 0};
    lines << VatLine{100000, 110, 10, 0};
    {
        mrl::db::Transaction tx(db(), mrl::db::TxMode::Write);
        addLines(QStringLiteral("SCL_MOVE"), lines);
        tx.commit();
    }
    QList<int> dense, sparse;
    for (int doc = 1; doc <= 1200; ++doc)
        if (doc % 7 != 0)
            dense << doc;
    for (int doc = 1; doc <= 1200; doc += 2)
        sparse << doc;
    sparse << 100000 << 99999;
    for (const QList<int> &list : {dense, sparse}) {
        const auto split = srv::CalcDocumentVat(db(), list, 2);
        ASSERT_EQ(split.size(), size_t(list.size() - (list.contains(99999) ? 1 : 0)));
        for (int doc : list) {
            if (doc == 99999)
                continue;
            SCOPED_TRACE(doc);
            ASSERT_EQ(split.count(doc), 1u);
            const TVatSplit expected = doc == 100000 ? TVatSplit{0, 0, 100, 10, 0, 0, 0, 0}
                                                     : TVatSplit{100, 20, 0, 0, double(doc), 0, 0, 0};
            for (int i = 0; i < srv::VatColumnCount; ++i)
                ASSERT_NEAR(split.at(doc)[i], expected[i], 1e-9) << "column " << i;
        }
    }
}

TEST_P(TaxProceduresTest, ArchiveLinesAndRefusedModes)
{
    addLines(QStringLiteral("SCL_ARCM"), {{7, 120, 20, 0}});
    EXPECT_TRUE(srv::CalcDocumentVat(db(), {7}, 2).empty());
    EXPECT_NEAR(srv::CalcDocumentVat(db(), {7}, 2, true).at(7)[srv::VatNds20], 20, 1e-9);
    EXPECT_THROW(mrl::db::callProcedure(db(), QStringLiteral("I_CALC_NALG"), {{"mode", 5}, {"unic", 7}}), mrl::Error);
}

TEST_P(TaxProceduresTest, APaymentSplitsOverTheRatesOfWhatItPays)
{
    vatfixture::InsertPayments(db());
    const struct {
        int payment;
        TVatSplit split; // BEZ20 NDS20 BEZ10 NDS10 NO_NDS NAL_PR BEZ18 NDS18
    } cases[] = {
        {1, {100, 20, 0, 0, 0, 0, 0, 0}},
        {2, {100, 20, 100, 10, 0, 0, 0, 0}},
        {3, {50, 10, 70, 7, 0, 0, 0, 0}},
        {4, {0, 0, 0, 0, 0, 0, 100, 18}},
        {5, {1.70, 0.35, 3.34, 0.33, 0, 0, 1.86, 0.33}},
        {6, {0, 0, 90, 10, 57, 5, 0, 0}},
        {7, {100, 20, 0, 0, 0, 0, 0, 0}},
        {99, {}}, // no such payment
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.payment);
        QVariant rate;
        double tax = 0;
        for (const auto &p : vatfixture::Payments())
            if (p.id == c.payment) {
                rate = p.rate;
                tax = std::abs(p.tax);
            }
        const auto r = mrl::db::callProcedure(db(), QStringLiteral("I_CALC_NALG"),
                                              {{"mode", 2}, {"znak_drb", 2}, {"unic", c.payment}, {"proc_nal", rate}});
        ASSERT_EQ(r.resultSet().rows.size(), 1u);
        const QVariantList &row = r.resultSet().rows[0];
        ASSERT_EQ(row.size(), srv::VatColumnCount);
        for (int i = 0; i < srv::VatColumnCount; ++i)
            EXPECT_NEAR(row.at(i).toDouble(), c.split[i], 1e-9) << "column " << i;
        // The three VAT amounts are the payment's to the kopeck.
        EXPECT_NEAR(row.at(srv::VatNds20).toDouble() + row.at(srv::VatNds10).toDouble()
                        + row.at(srv::VatNds18).toDouble(),
                    tax, 1e-9);
    }
    // Without the rate the payment's own is taken.
    const auto own = mrl::db::callProcedure(db(), QStringLiteral("I_CALC_NALG"), {{"mode", 2}, {"unic", 3}});
    EXPECT_NEAR(own.resultSet().rows[0].at(srv::VatNds10).toDouble(), 7, 1e-9);
    // Another rate given takes the rest instead.
    const auto other =
        mrl::db::callProcedure(db(), QStringLiteral("I_CALC_NALG"), {{"mode", 2}, {"unic", 3}, {"proc_nal", 20.0}});
    EXPECT_NEAR(other.resultSet().rows[0].at(srv::VatNds20).toDouble(), 12, 1e-9);
    EXPECT_NEAR(other.resultSet().rows[0].at(srv::VatNds10).toDouble(), 5, 1e-9);
}

MAREL_DB_ENGINES(TaxProceduresTest);

} // namespace
