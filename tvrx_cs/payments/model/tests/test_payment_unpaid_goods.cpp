// Unpaid goods of one article (the DBF import, the goods list) and of one
// supplier, over documents saved through the procedures.

#include "tvrx_cs/payments/model/PaymentUnpaidGoods.h"

#include "tvrx_cs/payments/model/tests/PromptedDbTest.h"

#include "platform/data/Field.h"

#include <optional>

namespace {

using namespace tvrx;
using namespace docs_testing;

// Saves three documents of one counterparty before each test and lets the tests draw payment lines
// from them. On the sales side A1 has 10 pieces unpaid, 5 at 100 in the older document and 5 at
// 120 in the newer; on the purchase side it has 9 at 80. A test opens a page, sets its date and
// counterparty, calls SelectUnpaidGoods and reads the lines back through linesOf. The quantities
// and messages expected below all follow from these figures, so changing a document here changes
// them too.
class PaymentUnpaidGoodsTest : public pay_testing::PromptedDbTest {
protected:
    void SetUp() override
    {
        PromptedDbTest::SetUp();
        // The base set-up may skip or fail the test, and a return there does not stop this method;
        // without the check the documents would be saved with no database ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        // A1 sold twice at two prices, A2 once; a purchase of A1 from ORG1.
        older = doc(srv::KindOutgoing, {{"A1", 5, 100}, {"A2", 4, 50}}, "01.03.2026");
        newer = doc(srv::KindOutgoing, {{"A1", 5, 120}}, "05.03.2026");
        doc(srv::KindIncoming, {{"A1", 9, 80}}, "02.03.2026");
    }
    struct Line {
        const char *article;
        double quantity, price;
    };
    // Numbers the lines from 1, puts them all into the first warehouse and returns the key of the
    // saved document. The default organisation is the one the tests put on their pages.
    int doc(const QString &kind, const QList<Line> &lines, const char *date, const char *org = "ORG1")
    {
        QList<TStagingLine> staged;
        for (const Line &l : lines) {
            TStagingLine s = goodsLine(int(staged.size()) + 1, QString::fromLatin1(l.article), l.quantity, sclad[0], kind);
            // Price and sum are set together, so that the sum of a line agrees with its quantity.
            s.price = l.price;
            s.sum = l.price * l.quantity;
            s.testFact = s.testFree = false;
            staged << s;
        }
        const mrl::db::ProcResult r =
            save(db(), kind, staged, {{"date_p_por", date}, {"valutroubl", true}, {"brieforg", org}, {"organiznkl", org}});
        // An ASSERT cannot be used here because the method returns a value; a failed save is
        // reported with its date and the set-up goes on.
        EXPECT_EQ(r.returnValue, 0) << date;
        return r.output("unicum_num").toInt();
    }
    // "doc:quantity" of each line, in order.
    QString linesOf(TPaymentPage &page)
    {
        QStringList out;
        mrl::data::DataSet &t = page.lines();
        // Moves the cursor of the lines to the end. Whatever is not the older sale is shown as
        // "new", the purchase included.
        for (t.first(); !t.eof(); t.next())
            out << QStringLiteral("%1:%2").arg(t.fieldByName("UNICUM_NUM").asInteger() == older ? "old" : "new")
                       .arg(t.fieldByName("KOLC_PREDM").asFloat());
        return out.join(u' ');
    }
    int older = 0, newer = 0;
};

// Goods are taken from the document whose price is nearest, then from the next one until the
// quantity is covered. The message names what could not be covered, and the lines that were found
// stay in the payment.
TEST_P(PaymentUnpaidGoodsTest, AnArticleTakesTheNearestPriceFirstAndSaysWhatIsLeft)
{
    // For 119 the newer sale is 1 away and the older 19, so the newer one gives all 3. For 100 and
    // 7 pieces the older gives its 5 and the newer the other 2; for 12 both are used up and 2 are
    // left over. A price of -1 means none, and the oldest document comes first. Receipt pages look
    // at sales and payment pages at purchases, so A2, which was only sold, is not found on
    // PageBankPayment.
    const struct {
        const char *what;
        int page;
        const char *article;
        double price, quantity;
        bool found;
        const char *lines;
        const char *message;
    } cases[] = {
        {"nearest price", PageCashReceipt, "A1", 119, 3, true, "new:3", ""},
        {"no price: the oldest", PageCashReceipt, "A1", -1, 3, true, "old:3", ""},
        {"over two documents", PageCashReceipt, "A1", 100, 7, true, "old:5 new:2", ""},
        {"more than unpaid", PageCashReceipt, "A1", 100, 12, true, "old:5 new:5", "Заданное количество превышает неоплаченное на 2"},
        {"nothing unpaid", PageCashReceipt, "A3", 10, 1, false, "", ""},
        {"the purchase on a payment page", PageCashPayment, "A1", 80, 20, true, "new:9",
         "Заданное количество превышает неоплаченное на 11"},
        {"no purchase of that article", PageBankPayment, "A2", 50, 1, false, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TPaymentPage page(c.page);
        TPaymentLineChain chain(page, {});
        page.startNew("20.03.2026");
        page.orgCode = "ORG1";
        prompts.clear();
        EXPECT_EQ(SelectUnpaidGoods(db(), chain, {}, {c.article, c.price, c.quantity, {}}), c.found);
        EXPECT_EQ(linesOf(page), QString::fromUtf8(c.lines));
        // value(0) gives an empty string when there was no prompt, so an empty expected message
        // also checks for silence.
        EXPECT_EQ(prompts.value(0), QString::fromUtf8(c.message));
        if (*c.lines) {
            // A payment that was all goods follows its goods.
            double total = 0;
            for (page.lines().first(); !page.lines().eof(); page.lines().next())
                total += page.lines().fieldByName("SUM_PREDM").asFloat();
            // The sum in the header is text, so it is turned back into a number for the
            // comparison.
            EXPECT_DOUBLE_EQ(page.header.sum.toDouble(), total);
        }
    }
}

// The first call takes 3 of the older sale's 5. The second asks for 4 more: 2 raise that same line
// to 5 and 2 come from the newer sale, 7 in all, with no second line for the older document.
TEST_P(PaymentUnpaidGoodsTest, ALineAlreadyInThePaymentIsRaisedBeforeNewOnesComeIn)
{
    TPaymentPage page(PageCashReceipt);
    TPaymentLineChain chain(page, {});
    page.startNew("20.03.2026");
    page.orgCode = "ORG1";
    ASSERT_TRUE(SelectUnpaidGoods(db(), chain, {}, {"A1", 100, 3, {}}));
    ASSERT_TRUE(SelectUnpaidGoods(db(), chain, {}, {"A1", 100, 4, {}}));
    EXPECT_EQ(linesOf(page), "old:5 new:2");
    // Nothing happens without a counterparty or an article.
    page.orgCode.clear();
    // A missing counterparty gives true and leaves the lines alone; false is the answer for an
    // article with nothing unpaid.
    EXPECT_TRUE(SelectUnpaidGoods(db(), chain, {}, {"A1", 100, 4, {}}));
    EXPECT_EQ(linesOf(page), "old:5 new:2");
}

TEST_P(PaymentUnpaidGoodsTest, AQuantityChosenFromTheGoodsListIsAskedFor)
{
    // The goods list hands an article without a quantity: the user types it.
    const struct {
        const char *what;
        // An empty string is an answer the user confirmed with nothing in it, unlike a cancelled
        // question, but neither adds a line or shows a message.
        std::optional<QString> typed; // none: cancelled
        bool alreadyIn;               // A1 is in the payment before
        const char *lines;
        const char *message;
    } cases[] = {
        {"typed", QStringLiteral("3"), false, "old:3", ""},
        {"typed with a comma", QStringLiteral("2,5"), false, "old:2.5", ""},
        {"cancelled", std::nullopt, false, "", ""},
        {"empty", QString(), false, "", ""},
        {"no number", QStringLiteral("три"), false, "", "Количество «три» не число"},
        {"an article the payment has", QStringLiteral("3"), true, "old:1", "Этот товар уже включен в платеж"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TPaymentPage page(PageCashReceipt);
        TPaymentLineChain chain(page, {});
        page.startNew("20.03.2026");
        page.orgCode = "ORG1";
        if (c.alreadyIn) {
            // Puts one piece of A1 into the payment beforehand. The prompts are cleared after
            // this, so only the call under test can fill them.
            ASSERT_TRUE(SelectUnpaidGoods(db(), chain, {}, {"A1", -1, 1, {}}));
        }
        prompts.clear();
        QStringList asked;
        // Returning false stands for a cancelled question; otherwise the answer is passed back
        // through typed.
        const auto ask = [&](QString &typed) {
            asked << QStringLiteral("asked");
            if (!c.typed)
                return false;
            typed = *c.typed;
            return true;
        };
        // A quantity of 0 makes the call ask for one. The result is true in every case, even when
        // the answer is cancelled, empty or refused, because A1 does have unpaid goods.
        EXPECT_TRUE(SelectUnpaidGoods(db(), chain, {}, {"A1", -1, 0, {}, ask}));
        // One question per call: a text that is no number is reported without asking again, and an
        // article already in the payment is still asked about before it is refused.
        EXPECT_EQ(asked.size(), 1);
        EXPECT_EQ(linesOf(page), QString::fromUtf8(c.lines));
        EXPECT_EQ(prompts.value(0), QString::fromUtf8(c.message));
    }
    // An article nobody owes for is no line, asked or not.
    TPaymentPage page(PageCashReceipt);
    TPaymentLineChain chain(page, {});
    page.startNew("20.03.2026");
    page.orgCode = "ORG1";
    // The callback would supply a valid quantity, so the false can only come from A3 having
    // nothing unpaid.
    EXPECT_FALSE(SelectUnpaidGoods(db(), chain, {}, {"A3", -1, 0, {}, [](QString &typed) {
                                                          typed = QStringLiteral("1");
                                                          return true;
                                                      }}));
}

MAREL_DB_ENGINES(PaymentUnpaidGoodsTest);

} // namespace
