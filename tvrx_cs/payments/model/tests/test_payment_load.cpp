// A sold invoice taken whole into a payment is paid its own sum on both
// engines, also where the net price of a line has no value in kopecks
// (3 x 89.90 with 10 % VAT inside: 245.18 net, 81.73 x 3 = 245.19).

#include "tvrx_cs/payments/model/PaymentLoad.h"

#include "tvrx_cs/documents/model/Rounding.h"
#include "tvrx_cs/payments/model/tests/PromptedDbTest.h"

#include "platform/data/Field.h"

namespace {

using namespace tvrx;
using namespace docs_testing;

class PaymentLoadTest : public pay_testing::PromptedDbTest {};

double kopecks(double v)
{
    return double(RoundDecimals(2, v));
}

// The document states 20 % in its header while the lines hold taxes worked out at their own rates.
// Taking it into a payment has to keep the stored sums and taxes and not compute them afresh from
// the header's rate.
TEST_P(PaymentLoadTest, AnInvoiceTakenWholeIsPaidItsStoredSumsAndTaxes)
{
    // The goods take the document's 20 % while their sums hold their own rate.
    db().exec("UPDATE SCL_ARTC SET NAL1_ART = 0, NAL2_ART = 0");
    // The cases share one warehouse and sell from it in turn, 21 units of A1 in all, so 100 of
    // each article is enough for the whole run.
    db().exec("UPDATE SCL_ARTC SET NACH_KOLCH = 100, KON_KOLCH = 100, REZ_KOLCH = 100 WHERE ID_SCLAD = :s", {{"s", sclad[0]}});
    const char *const kArticles[] = {"A1", "A2", "A3"};
    struct Line {
        double quantity, price, rate;
    };
    const struct {
        const char *what;
        QList<Line> lines;
        bool currency;
        // With 3 x 89.90 the contained tax is 24.52 and the net 245.18. A third of that rounds to
        // 81.73, which gives back 245.19, and with the tax 269.71. The correction brings the line
        // back to 269.70.
        bool correctSum;
        const char *paid; // the page's sum
    } cases[] = {
        {"no net price in kopecks, 10 % inside", {{3, 89.90, 10}}, false, true, "269.70"},
        {"the same beside lines that come out", {{3, 89.90, 10}, {2, 109.00, 10}, {1, 120.00, 20}}, false, true, "607.70"},
        {"20 % inside, seven units", {{7, 33.33, 20}}, false, true, "233.31"},
        {"two units, an odd kopeck of net", {{2, 45.57, 10}}, false, true, "91.14"},
        {"in currency too", {{3, 89.90, 10}}, true, true, "269.70"},
        // Without the correction the line's price makes its sum, a kopeck over.
        {"correction off", {{3, 89.90, 10}}, false, false, "269.71"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QList<srv::TStagingLine> staged;
        double sum = 0;
        for (const Line &l : c.lines) {
            // The size is read before the line is added, so it serves as the article's index from
            // 0 and, plus one, as the line's number.
            srv::TStagingLine s = goodsLine(int(staged.size()) + 1, kArticles[staged.size()], l.quantity, sclad[0]);
            s.price = l.price;
            s.sum = kopecks(l.price * l.quantity);
            // The tax is contained in the sum, hence the division by 100 + rate: 269.70 * 10 / 110
            // = 24.52.
            s.tax = kopecks(s.sum * l.rate / (100 + l.rate));
            if (c.currency) {
                s.currency = "USD";
                // Currency amounts equal the rouble ones, so one expected text serves for both
                // sums of the page.
                s.currencyPrice = l.price;
                s.currencySum = s.sum;
                s.currencyTax = s.tax;
            }
            sum += s.sum;
            staged << s;
        }
        const mrl::db::ProcResult doc =
            save(db(), srv::KindOutgoing, staged,
                 {{"valutroubl", !c.currency}, {"cod_valut", c.currency ? "USD" : ""}, {"not_nal", true},
                  {"sum_por", sum}, {"sum_valut", c.currency ? sum : 0.0}, {"nalog_por", "НДС"},
                  {"prcnt_por", 20.0}, {"prcn2_por", 0.0}});
        ASSERT_EQ(doc.returnValue, 0);

        TPaymentPage page(PageCashReceipt);
        TPaymentLineSettings lineSettings;
        lineSettings.correctSumRounding = c.correctSum;
        TPaymentLineChain chain(page, lineSettings);
        page.startNew("20.03.2026");
        prompts.clear();
        ASSERT_TRUE(LoadFromGoodsDoc(db(), chain, doc.output("unicum_num").toInt(), {}));
        EXPECT_EQ(page.header.sum, c.paid);
        if (c.currency) {
            EXPECT_EQ(page.header.currencySum, c.paid);
        }
        mrl::data::DataSet &t = page.lines();
        ASSERT_EQ(t.recordCount(), staged.size());
        for (int i = 0; i < staged.size(); ++i) {
            SCOPED_TRACE(i);
            t.setCurrentRow(i);
            // With the correction off the lines are meant to differ from the stored sums, so just
            // their number and the page's sum are checked.
            if (!c.correctSum)
                continue;
            EXPECT_NEAR(t.fieldByName("SUM_PREDM").asFloat(), staged[i].sum, 1e-9);
            EXPECT_NEAR(t.fieldByName("nalogMONEY").asFloat(), staged[i].tax, 1e-9);
            if (c.currency) {
                EXPECT_NEAR(t.fieldByName("sumvaltovar").asFloat(), staged[i].currencySum, 1e-9);
                EXPECT_NEAR(t.fieldByName("NALOGVALUT").asFloat(), staged[i].currencyTax, 1e-9);
            }
        }
        if (c.correctSum) {
            // Other questions may be asked during loading; what must not appear is the warning
            // that the sums disagree.
            EXPECT_FALSE(prompts.contains("Расхождение в сумме. Проверьте установку точности")) << prompts.join('\n').toStdString();
        }
    }
}

MAREL_DB_ENGINES(PaymentLoadTest);

} // namespace
