// Unpaid goods of one article (the DBF import, the goods list) and of one
// supplier, over documents saved through the procedures.

#include "tvrx_cs/payments/model/PaymentUnpaidGoods.h"

#include "tvrx_cs/payments/model/tests/PromptedDbTest.h"

#include "platform/data/Field.h"

namespace {

using namespace tvrx;
using namespace docs_testing;

class PaymentUnpaidGoodsTest : public pay_testing::PromptedDbTest {
protected:
    void SetUp() override
    {
        PromptedDbTest::SetUp();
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
    int doc(const QString &kind, const QList<Line> &lines, const char *date, const char *org = "ORG1")
    {
        QList<TStagingLine> staged;
        for (const Line &l : lines) {
            TStagingLine s = goodsLine(int(staged.size()) + 1, QString::fromLatin1(l.article), l.quantity, sclad[0], kind);
            s.price = l.price;
            s.sum = l.price * l.quantity;
            s.testFact = s.testFree = false;
            staged << s;
        }
        const mrl::db::ProcResult r =
            save(db(), kind, staged, {{"date_p_por", date}, {"valutroubl", true}, {"brieforg", org}, {"organiznkl", org}});
        EXPECT_EQ(r.returnValue, 0) << date;
        return r.output("unicum_num").toInt();
    }
    // "doc:quantity" of each line, in order.
    QString linesOf(TPaymentPage &page)
    {
        QStringList out;
        mrl::data::DataSet &t = page.lines();
        for (t.first(); !t.eof(); t.next())
            out << QStringLiteral("%1:%2").arg(t.fieldByName("UNICUM_NUM").asInteger() == older ? "old" : "new")
                       .arg(t.fieldByName("KOLC_PREDM").asFloat());
        return out.join(u' ');
    }
    int older = 0, newer = 0;
};

TEST_P(PaymentUnpaidGoodsTest, AnArticleTakesTheNearestPriceFirstAndSaysWhatIsLeft)
{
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
        EXPECT_EQ(prompts.value(0), QString::fromUtf8(c.message));
        if (*c.lines) {
            // A payment that was all goods follows its goods.
            double total = 0;
            for (page.lines().first(); !page.lines().eof(); page.lines().next())
                total += page.lines().fieldByName("SUM_PREDM").asFloat();
            EXPECT_DOUBLE_EQ(page.header.sum.toDouble(), total);
        }
    }
}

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
    EXPECT_TRUE(SelectUnpaidGoods(db(), chain, {}, {"A1", 100, 4, {}}));
    EXPECT_EQ(linesOf(page), "old:5 new:2");
}

MAREL_DB_ENGINES(PaymentUnpaidGoodsTest);

} // namespace
