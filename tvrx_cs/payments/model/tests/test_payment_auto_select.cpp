// Automatic selection of goods to pay over the counterparty's unpaid
// documents: which documents a mode takes, how the payment's sum is spread
// over their lines, and the split of a consignment over its suppliers.

#include "tvrx_cs/payments/model/PaymentAutoSelect.h"

#include "tvrx_cs/payments/model/tests/PromptedDbTest.h"

#include "tvrx_cs/catalogue/model/CurrencyRates.h"

#include "platform/base/Errors.h"
#include "platform/data/Field.h"

namespace {

using namespace tvrx;
using namespace docs_testing;

// The code runs from the first equals sign to the plus after it, so in "a+b=c+d" the leading plus
// is skipped and "c" comes out. A lot without an equals sign, or without a plus after it as in
// "=A", has no supplier and gives empty text, not an error.
TEST(PaymentAutoSelectLots, TheSupplierIsTheTextBetweenEqualsAndPlus)
{
    const struct {
        const char *lot, *supplier;
    } cases[] = {
        {"12=SUP1+3", "SUP1"}, {"=A_1+", "A_1"}, {"a+b=c+d", "c"}, {"=A", ""}, {"plain", ""}, {"", ""}, {"=+", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SupplierOfLot(QString::fromUtf8(c.lot)), QString::fromUtf8(c.supplier)) << c.lot;
}

// Saves a small set of documents before each test and keeps their keys under readable names in
// docs, so that expectations can be written as lists of names. The sets are shared by the tests
// below: a document added to SetUp for ORG1 changes the expected lists of several of them.
class PaymentAutoSelectTest : public pay_testing::PromptedDbTest {
protected:
    void SetUp() override
    {
        PromptedDbTest::SetUp();
        // The return inside the base SetUp leaves just that function, so the state is checked
        // again here. Without it a skipped or failed connection would go on to saving documents.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Rouble invoices of 600 and 700, a rouble bill of 500, an invoice in
        // the payment's currency, a bill in another currency and a purchase.
        docs["D600"] = doc(srv::KindOutgoing, 6, "01.03.2026", true, "RUB");
        // The third argument of doc() is a quantity, and at its fixed price of 100 the 7 becomes a
        // sum of 700. The dates rise by a day from D600 to IN300, and the expected lists rely on
        // that order. OTHER shares the date of D600 but belongs to ORG2, so it must not turn up in
        // a choice made for ORG1.
        docs["D700"] = doc(srv::KindOutgoing, 7, "02.03.2026", true, "RUB");
        docs["B500"] = doc(srv::KindBill, 5, "03.03.2026", true, "RUB");
        docs["USD"] = doc(srv::KindOutgoing, 1, "04.03.2026", false, "USD");
        docs["EURBILL"] = doc(srv::KindBill, 1, "05.03.2026", false, "EUR");
        docs["IN300"] = doc(srv::KindIncoming, 3, "06.03.2026", true, "RUB");
        docs["OTHER"] = doc(srv::KindOutgoing, 2, "01.03.2026", true, "RUB", "ORG2");
        // Documents in other currencies are priced at the rates of the payment's day.
        for (const auto &[code, rate] : {std::pair{"USD", 60.0}, std::pair{"EUR", 70.0}}) {
            // The currency is entered in the book as well as its rate, because a code the book
            // lacks is asked for before any rate. GBP is left out on purpose for the test of those
            // questions. The rates carry 20.03.2026, the date the requests and preparePage use.
            db().exec("INSERT INTO VALUTCOD (CODVALUT, NAMEVALUT) VALUES (:c, :c)", {{"c", code}});
            db().exec("INSERT INTO COTIRVAL (DATECOTIR, CODVALUT, VALCOTIR) VALUES (:d, :c, :v)",
                      {{"d", QDate(2026, 3, 20).startOfDay()}, {"c", code}, {"v", rate}});
        }
    }
    // Saves a document of one line and returns its key. One line per document matters to the
    // callers: the number of payment lines then equals the number of documents taken.
    int doc(const QString &kind, double quantity, const char *date, bool rouble, const char *currency,
            const char *org = "ORG1")
    {
        TStagingLine l = goodsLine(1, "A1", quantity, sclad[0], kind);
        l.price = 100;
        l.sum = 100 * quantity;
        l.testFact = l.testFree = false;
        const mrl::db::ProcResult r = save(db(), kind, {l},
                                           {{"date_p_por", date}, {"valutroubl", rouble}, {"cod_valut", currency},
                                            {"brieforg", org}, {"organiznkl", org}});
        // A fatal ASSERT cannot be used in a function that returns a value, so a refused save is
        // reported with its date and the test runs on.
        EXPECT_EQ(r.returnValue, 0) << date;
        return r.output("unicum_num").toInt();
    }
    // Turns chosen rows into document names in the order of the rows, so a comparison checks the
    // order of the choice too. A document with several chosen lines would be named once per line,
    // and a key that is not in docs leaves no trace in the text.
    QString namesOf(const std::vector<TUnpaidRow> &rows)
    {
        QStringList names;
        for (const TUnpaidRow &r : rows)
            for (auto it = docs.cbegin(); it != docs.cend(); ++it)
                if (it.value() == r.docKey)
                    names << it.key();
        return names.join(u' ');
    }
    // A cash page in roubles for ORG1 with Sum, dated after every document.
    void preparePage(TPaymentPage &page, const char *sum)
    {
        // The page's date is the day the USD and EUR rates were stored for, and it lies after the
        // dates of the saved documents, so neither a missing rate nor the date bound gets in the
        // way of tests that are about something else.
        page.startNew("20.03.2026");
        page.orgCode = "ORG1";
        page.header.counterparty = "Покупатель";
        page.header.sum = sum;
    }
    // Moves the table to the given line, counted from 1, before reading it. The current record
    // stays there afterwards.
    double column(TPaymentPage &page, int line, const char *name)
    {
        page.lines().setRecNo(line);
        return page.lines().fieldByName(QString::fromLatin1(name)).asFloat();
    }
    QMap<QString, int> docs;
};

// The mode number has two parts. The hundreds choose the kinds for a receipt: none means invoices,
// 100 invoices with bills, 200 bills alone. The rest chooses currencies and adds up: 105 is 100 +
// 1 + 4, which takes rouble documents and those in currency. A mode with nothing in the second
// part, such as 0, 100 or 200, is refused.
TEST_P(PaymentAutoSelectTest, EachModeTakesItsKindsAndCurrencies)
{
    const struct {
        int mode;
        int page;
        // The same currency part can be valid for one payment and refused for another: 16 is
        // refused in a rouble payment, while 116 finds the EUR bill in a currency payment.
        bool inRoubles;
        const char *taken;
    } cases[] = {
        {0, PageCashReceipt, true, "! Задайте  документы для подбора !"},
        {1, PageCashReceipt, true, "D600 D700"},
        {3, PageCashReceipt, true, "D600 D700"},
        {4, PageCashReceipt, true, "USD"},
        {5, PageCashReceipt, true, "D600 D700 USD"},
        {8, PageCashReceipt, false, "USD"},
        {16, PageCashReceipt, true, "! Задайте  документы для подбора !"}, // other currencies only in a currency payment
        {32, PageCashReceipt, false, ""},         // invoices only: the EUR document is a bill
        {100, PageCashReceipt, true, "! Задайте  документы для подбора !"},
        {101, PageCashReceipt, true, "D600 D700 B500"},
        // A rouble payment takes documents of every currency "В валюте".
        {105, PageCashReceipt, true, "D600 D700 B500 USD EURBILL"},
        {116, PageCashReceipt, false, "EURBILL"},
        {200, PageCashReceipt, true, "! Задайте  документы для подбора !"},
        {201, PageBankReceipt, true, "B500"},
        {204, PageCashReceipt, true, "EURBILL"},
        {232, PageCashReceipt, false, "EURBILL"},
        {1, PageCashPayment, true, "IN300"},
        {201, PageBankPayment, true, "IN300"},
        {1000, PageCashReceipt, true, "! Задайте  документы для подбора !"},
        {1000, PageCashReceipt, false, "! Задайте  документы для подбора !"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        TGoodsSelectRequest r;
        r.orgCode = "ORG1";
        // The kinds depend on the page as well as the mode, since mode 1 means sales for a receipt
        // and purchases for a payment. The currency part is decoded from the same number
        // separately, and both must come from one mode to agree.
        r.kinds = AutoSelectKinds(c.mode, c.page);
        r.date = QDate(2026, 3, 20);
        r.mode = DecodeAutoSelectMode(c.mode);
        r.currency = "USD";
        r.inRoubles = c.inRoubles;
        QString taken;
        try {
            taken = namesOf(SelectGoodsForPayment(db(), r));
        } catch (const mrl::Error &e) {
            // A refusal arrives as an exception, and the added mark keeps it apart from a valid
            // choice that finds nothing. Mode 32 expects empty text, mode 0 the marked message;
            // the space after the mark belongs to the message itself.
            taken = u'!' + e.message();
        }
        EXPECT_EQ(taken.toStdString(), c.taken);
    }
}

TEST_P(PaymentAutoSelectTest, RatesThePricingNeedsAreAskedForFirst)
{
    // The EUR code stays in the book and just its rate goes, so the question expected later is the
    // one for a rate, not the one for a new currency.
    db().exec("DELETE FROM COTIRVAL WHERE CODVALUT = 'EUR'");
    // The prompts are shared by the whole program, and the lambdas set below hold references to
    // this test's local variables. The saved set therefore has to be put back before those
    // variables go out of scope.
    const TCurrencyPrompts saved = CurrencyPrompts();
    QStringList asked;
    bool enterCurrency = true;
    CurrencyPrompts().allowed = [](const QString &) { return true; };
    CurrencyPrompts().askRate = [&](const QString &code, QDate &, double &rate) {
        asked << "rate " + code;
        rate = 70;
        return true;
    };
    CurrencyPrompts().askNewCurrency = [&](const QString &code, TNewCurrency &currency) {
        asked << "currency " + code;
        currency.Code = code;
        currency.Name = code;
        // Returning false plays the user cancelling the entry, although the fields have been
        // filled by then.
        return enterCurrency;
    };
    // The request is always a currency payment's or a rouble payment's view of the same documents:
    // 101 takes rouble invoices and bills, 232 takes bills in a currency other than the payment's
    // USD.
    auto choose = [&](int mode, bool inRoubles) {
        TGoodsSelectRequest r;
        r.orgCode = "ORG1";
        r.kinds = AutoSelectKinds(mode, PageCashReceipt);
        r.date = QDate(2026, 3, 20);
        r.mode = DecodeAutoSelectMode(mode);
        r.currency = "USD";
        r.inRoubles = inRoubles;
        return namesOf(SelectGoodsForPayment(db(), r));
    };
    // Documents' own roubles need no rate; the other currency's missing one is asked once.
    EXPECT_EQ(choose(101, true), "D600 D700 B500");
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(choose(232, false), "EURBILL");
    EXPECT_EQ(asked, QStringList{"rate EUR"});
    // The list of questions is not cleared between the two calls, so finding a single entry after
    // the second one shows that the entered rate was kept and not asked for again.
    EXPECT_EQ(choose(232, false), "EURBILL");
    EXPECT_EQ(asked, QStringList{"rate EUR"}) << "stored the first time";
    // A currency the book lacks is entered first; cancelling it ends the choice silently.
    docs["GBPBILL"] = doc(srv::KindBill, 1, "06.03.2026", false, "GBP");
    asked.clear();
    enterCurrency = false;
    // After the cancelled currency no rate is asked for, and the choice ends with Abort, not with
    // a shorter list that leaves the GBP bill out.
    EXPECT_THROW(choose(232, false), mrl::Abort);
    EXPECT_EQ(asked, QStringList{"currency GBP"});
    enterCurrency = true;
    asked.clear();
    EXPECT_EQ(choose(232, false), "EURBILL GBPBILL");
    // The currency has to be entered before its rate. EUR is not asked about again, as its rate
    // was stored earlier in this test.
    EXPECT_EQ(asked, (QStringList{"currency GBP", "rate GBP"}));
    CurrencyPrompts() = saved;
}

TEST_P(PaymentAutoSelectTest, TheFiltersNarrowTheDocuments)
{
    TGoodsSelectRequest r;
    r.orgCode = "ORG1";
    r.kinds = AutoSelectKinds(1, PageCashReceipt);
    r.mode = DecodeAutoSelectMode(1);
    // The bound includes its own day: D600 is dated 1 March and stays, D700 of 2 March goes.
    r.date = QDate(2026, 3, 1);
    EXPECT_EQ(namesOf(SelectGoodsForPayment(db(), r)), "D600") << "documents after the payment's date";
    // An empty date sets no bound, which is why D700 is back in the choice over both warehouses
    // below.
    r.date = {};
    r.warehouses = {sclad[1]};
    EXPECT_EQ(namesOf(SelectGoodsForPayment(db(), r)), "") << "another warehouse";
    r.warehouses = {sclad[0], sclad[1]};
    EXPECT_EQ(namesOf(SelectGoodsForPayment(db(), r)), "D600 D700");
    // Quotes and the like in a filter are values, not SQL.
    r.operation = "x' OR '1'='1";
    // Both warehouses are still set and gave two documents a moment ago, so the empty result comes
    // from the operation filter alone.
    EXPECT_EQ(namesOf(SelectGoodsForPayment(db(), r)), "");
}

TEST_P(PaymentAutoSelectTest, TheTaxFilterTakesLinesOfItsRateOnly)
{
    // 600 with 100 of tax in it: 20% of the net 500.
    TStagingLine l = goodsLine(1, "A2", 6, sclad[0]);
    l.price = 100;
    l.sum = 600;
    l.tax = 100;
    l.testFact = l.testFree = false;
    const mrl::db::ProcResult taxed =
        save(db(), srv::KindOutgoing, {l}, {{"date_p_por", "07.03.2026"}, {"valutroubl", true}, {"cod_valut", "RUB"}});
    ASSERT_EQ(taxed.returnValue, 0);
    // The new document joins the map so that namesOf can name it. No counterparty was passed to
    // save(), so the expected lists rely on its default being ORG1.
    docs["TAX20"] = taxed.output("unicum_num").toInt();
    const struct {
        // With the filter off the rate is ignored, as the first case shows by passing 20 and
        // getting every invoice. With it on, 0 is a real rate that takes the untaxed lines and
        // does not mean "any".
        bool byTax;
        double rate;
        const char *taken;
    } cases[] = {
        {false, 20, "D600 D700 TAX20"},
        {true, 20, "TAX20"},
        {true, -20, "TAX20"}, // a rate contained in the price compares by its size
        {true, 0, "D600 D700"},
        {true, 10, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rate);
        TGoodsSelectRequest r;
        r.orgCode = "ORG1";
        r.kinds = AutoSelectKinds(1, PageCashReceipt);
        r.mode = DecodeAutoSelectMode(1);
        r.byTax = c.byTax;
        r.taxRate = c.rate;
        EXPECT_EQ(namesOf(SelectGoodsForPayment(db(), r)), QString::fromUtf8(c.taken));
    }
}

// Lines are paid whole from the oldest on until the sum runs out. For 1000 the first invoice takes
// 600, and the 400 left buys 4 of the 7 units at 100 in the second. For 1500 both invoices make
// 1300, and the remaining 200 buys 2 units of the bill if the user agrees.
TEST_P(PaymentAutoSelectTest, TheSumIsSpreadOverTheOldestLinesAndTheLastIsCut)
{
    const struct {
        const char *what;
        const char *sum;
        QList<int> answers;
        QList<double> quantities;
        double covered;
        const char *basisTail;
        QStringList questions;
    } cases[] = {
        {"1000 over 600 and 700", "1000", {AnswerNo}, {6, 4}, 1000, "р/н %1, р/н %2", {}},
        {"exactly the first document", "600", {AnswerNo}, {6}, 600, "р/н %1", {}},
        {"the rest offered from bills, taken", "1500", {AnswerYes}, {6, 7, 2}, 1500, "р/н %1, р/н %2, счету %3",
         {"Подобрать на оставшуюся сумму (200.00) товары из неоплаченных счетов?"}},
        {"the rest offered from bills, refused", "1500", {AnswerNo}, {6, 7}, 1300, "р/н %1, р/н %2",
         {"Подобрать на оставшуюся сумму (200.00) товары из неоплаченных счетов?"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TPaymentPage page(PageCashReceipt);
        TPaymentLineChain chain(page, {});
        preparePage(page, c.sum);
        answers = c.answers;
        prompts.clear();
        // Mode 1 covers invoices alone, so bills can come in just through the question about the
        // rest. When the sum is used up, as with 600 or 1000, there is no rest and no question may
        // appear.
        ASSERT_TRUE(AutoSelectGoods(db(), chain, {}, 1));
        EXPECT_EQ(prompts, c.questions);
        ASSERT_EQ(page.lines().recordCount(), c.quantities.size());
        double total = 0;
        for (int i = 0; i < c.quantities.size(); ++i) {
            EXPECT_DOUBLE_EQ(column(page, i + 1, "KOLC_PREDM"), c.quantities[i]) << i;
            total += column(page, i + 1, "SUM_PREDM");
        }
        EXPECT_DOUBLE_EQ(total, c.covered);
        const QString number1 = rowsOf("SELECT N_PLAT_POR FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", docs["D600"]}});
        const QString number2 = rowsOf("SELECT N_PLAT_POR FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", docs["D700"]}});
        const QString number3 = rowsOf("SELECT N_PLAT_POR FROM SCL_NAKL WHERE UNICUM_NUM = :u", {{"u", docs["B500"]}});
        EXPECT_EQ(page.header.basis, "Оплата за товар по " + QString::fromUtf8(c.basisTail).arg(number1, number2, number3));
        // The choice fills the page and leaves it marked as unsaved; storing the payment is a
        // separate step.
        EXPECT_FALSE(page.saved);
    }
}

// Which sum is required follows from the payment's currency: in roubles sum must be set, otherwise
// currencySum, and then the currency code too. The first and second cases fill in the other sum to
// show that it does not stand in for the missing one. A payee of blanks counts as none.
TEST_P(PaymentAutoSelectTest, ChecksAndTheCounterpartyCodeComeFirst)
{
    const struct {
        const char *what;
        const char *sum, *currencySum, *currency, *counterparty, *code;
        bool inRoubles;
        const char *message;
    } cases[] = {
        {"no sum", "0", "100", "", "Покупатель", "ORG1", true, "Не задана сумма!"},
        {"no currency sum", "100", "0", "USD", "Покупатель", "ORG1", false, "Не задана сумма!"},
        {"no currency code", "0", "100", "", "Покупатель", "ORG1", false, "Не задан код валюты!"},
        {"no payee", "100", "0", "", " ", "ORG1", true, "Не задана организация!"},
        // The payee's text is never taken for the code, however it begins.
        {"only the payee's text", "100", "0", "", "ORG1", "", true, "Введите код или название организации !"},
        {"another counterparty's code", "100", "0", "", "Покупатель", "ORG1X", true,
         "Неоплаченные документы по организации не найдены"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TPaymentPage page(PageCashReceipt);
        TPaymentLineChain chain(page, {});
        // The page is made valid first and then overwritten with the values of the case, so that
        // one thing at a time is wrong and the first message names it.
        preparePage(page, c.sum);
        page.header.currencySum = c.currencySum;
        page.header.currency = c.currency;
        page.header.counterparty = c.counterparty;
        page.header.inRoubles = c.inRoubles;
        page.orgCode = c.code;
        answers = {AnswerNo};
        prompts.clear();
        AutoSelectGoods(db(), chain, {}, 1);
        // value(0) gives empty text when nothing was asked, so a missing message fails the
        // comparison without reading past the list. Questions after the first are not compared.
        EXPECT_EQ(prompts.value(0), QString::fromUtf8(c.message));
        EXPECT_EQ(page.lines().recordCount(), 0);
    }
}

// The three rouble documents make 1800 of the 5000, so the choice goes on to the two in currency
// and ends with five documents of one line each. Bills are part of mode 105 from the start, so the
// offer to add them must not appear.
TEST_P(PaymentAutoSelectTest, InvoicesAndBillsTogetherAskNothingMore)
{
    TPaymentPage page(PageCashReceipt);
    TPaymentLineChain chain(page, {});
    preparePage(page, "5000");
    page.header.currency = "USD";
    prompts.clear();
    ASSERT_TRUE(AutoSelectGoods(db(), chain, {}, 105));
    EXPECT_TRUE(prompts.isEmpty()) << prompts.join(" | ").toStdString();
    EXPECT_EQ(page.lines().recordCount(), 5);
}

TEST_P(PaymentAutoSelectTest, AConsignmentSplitsOverSuppliersReadFromTheLots)
{
    // "A_1" would also match "AB1" as a LIKE pattern.
    QList<TStagingLine> lines;
    const std::pair<const char *, double> parts[] = {{"1=A_1+", 3}, {"2=A_1+", 3}, {"3=AB1+", 4}};
    int n = 0;
    for (const auto &[lot, quantity] : parts) {
        TStagingLine l = goodsLine(++n, "A1", quantity, sclad[0], srv::KindIncoming, QString::fromLatin1(lot));
        l.price = 100;
        l.sum = 100 * quantity;
        lines << l;
    }
    const mrl::db::ProcResult r = save(db(), srv::KindIncoming, lines);
    ASSERT_EQ(r.returnValue, 0);
    TPartNakl split(db(), r.output("unicum_num").toInt());
    // Lots 1 and 2 name the same supplier and are gathered into one entry of 300 + 300 = 600,
    // leaving AB1 with 400.
    ASSERT_EQ(split.orgs().size(), 2u);
    EXPECT_EQ(split.orgs()[0].code, "A_1");
    EXPECT_DOUBLE_EQ(split.orgs()[0].total, 600);
    EXPECT_DOUBLE_EQ(split.orgs()[1].total, 400);
    // The 500 is half of the total of 1000, so each supplier gets half: 300 for A_1 and 200 for
    // AB1. Within a supplier the moves are paid in turn, so the first lot of A_1 is covered whole
    // (1), the second gets nothing (0), and AB1 gets 200 of 400 (0.5).
    split.DistributeRoubles(500);
    QList<double> factors;
    for (const auto &o : split.orgs())
        for (const auto &m : o.moves)
            factors << split.FactorOf(m.recNo);
    EXPECT_EQ(factors, (QList<double>{1, 0, 0.5}));
    // A move that is not part of the consignment has a factor of 0, so asking about a foreign line
    // is allowed and pays nothing for it.
    EXPECT_EQ(split.FactorOf(-5), 0);
}

TEST_P(PaymentAutoSelectTest, TheOvershootingConsignmentIsPaidBySupplierShares)
{
    // A purchase of 600, then a consignment of two suppliers' goods, 300 and 400.
    TStagingLine first = goodsLine(1, "A1", 6, sclad[0], srv::KindIncoming);
    first.price = 100;
    first.sum = 600;
    // Both purchases are dated in February, before IN300, so they are paid first and use up the
    // 1000 before IN300 is reached.
    ASSERT_EQ(save(db(), srv::KindIncoming, {first}, {{"date_p_por", "01.02.2026"}, {"valutroubl", true}}).returnValue, 0);
    QList<TStagingLine> lines;
    int n = 0;
    for (const auto &[lot, quantity] : {std::pair{"1=A_1+", 3.0}, std::pair{"2=AB1+", 4.0}}) {
        TStagingLine l = goodsLine(++n, "A1", quantity, sclad[0], srv::KindIncoming, QString::fromLatin1(lot));
        l.price = 100;
        l.sum = 100 * quantity;
        lines << l;
    }
    ASSERT_EQ(save(db(), srv::KindIncoming, lines, {{"date_p_por", "02.02.2026"}, {"valutroubl", true}}).returnValue, 0);
    const struct {
        // The first purchase takes 600, and 400 is left for goods worth 700. Without the split the
        // lines are paid in turn: 300, then 100, which is 1 unit of 4. With it both lines are paid
        // 4/7, about 171.43 and 228.57, which again makes 400.
        bool bySupplier;
        QList<double> quantities;
    } cases[] = {
        {false, {6, 3, 1}},             // the last line is cut
        {true, {6, 3 * 4 / 7.0, 4 * 4 / 7.0}}, // both suppliers get 4/7 of their goods
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bySupplier);
        TPaymentPage page(PageCashPayment);
        TPaymentLineChain chain(page, {});
        preparePage(page, "1000");
        TGoodsSelectRequest r;
        r.orgCode = "ORG1";
        r.kinds = AutoSelectKinds(1, PageCashPayment);
        r.mode = DecodeAutoSelectMode(1);
        const double rest = DistributeOverUnpaidLines(db(), chain, {}, SelectGoodsForPayment(db(), r), 1000, false, c.bySupplier);
        // The shares are sevenths with no exact binary value, so the rest and the sums are
        // compared with a tolerance.
        EXPECT_NEAR(rest, 0, 1e-9);
        ASSERT_EQ(page.lines().recordCount(), c.quantities.size());
        double total = 0;
        for (int i = 0; i < c.quantities.size(); ++i) {
            EXPECT_NEAR(column(page, i + 1, "KOLC_PREDM"), c.quantities[i], 1e-9) << i;
            total += column(page, i + 1, "SUM_PREDM");
        }
        EXPECT_NEAR(total, 1000, 1e-9);
    }
}

MAREL_DB_ENGINES(PaymentAutoSelectTest);

} // namespace
