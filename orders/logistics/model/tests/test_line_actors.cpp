// The line actors over an editor's own line: both modes on stored prices,
// nested calls from the line's change events doing nothing, a refused edit
// writing nothing, the switch of mode keeping the line, the stored lines'
// hook.

#include "orders/logistics/model/LineActors.h"

#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QHash>

namespace orders {
namespace {

using mrl::Fixed4;

// Takes literals that parse as Fixed4; the optional is dereferenced without a check, so a
// malformed text has no defined result.
Fixed4 fx(const char *text)
{
    return *Fixed4::parse(QString::fromLatin1(text));
}

// An absent price prints as "-", which keeps it apart from a price of zero, printed "0.0000".
QString optionalText(const std::optional<Fixed4> &v)
{
    return v ? v->toString(4) : QStringLiteral("-");
}

// An editor line with stored prices; every write fires the line's change
// event, which calls the actor again as an editor's field events do.
struct TLine {
    // The declaration order matters: the tests fill the line by position as amount, sum, valSum,
    // price, valPrice. A shorter list such as {fx("3"), {}, {}} gives zero sums and leaves both
    // prices absent.
    Fixed4 amount, sum, valSum;
    std::optional<Fixed4> price, valPrice;
    // Counts setter calls, not changes of value, so writing the same figure again counts as well.
    int writes = 0;
    std::function<void()> fieldEvent;
};

// Refers to the test's line without owning it. The actor owns this accessor, and the test reads
// the line directly to see what was written, so the line must outlive the actor.
class TLineAccess : public TDataAccessor {
public:
    explicit TLineAccess(TLine &line) : m_line(line) {}
    std::optional<Fixed4> GetPrice() const override { return m_line.price; }
    void SetSum(Fixed4 v) override { write([&] { m_line.sum = v; }); }
    Fixed4 GetSum() const override { return m_line.sum; }
    void SetPrice(std::optional<Fixed4> v) override { write([&] { m_line.price = v; }); }
    std::optional<Fixed4> GetValPrice() const override { return m_line.valPrice; }
    void SetValPrice(std::optional<Fixed4> v) override { write([&] { m_line.valPrice = v; }); }
    void SetValSum(Fixed4 v) override { write([&] { m_line.valSum = v; }); }
    Fixed4 GetValSum() const override { return m_line.valSum; }
    QString GetCurrency() const override { return QStringLiteral("USD"); }
    // This is the one day rates() quotes; with another day here every lookup would come back
    // empty.
    QDate GetDate() const override { return QDate(2026, 12, 1); }
    Fixed4 GetAmount() const override { return m_line.amount; }
    void SetAmount(Fixed4 v) override { write([&] { m_line.amount = v; }); }
    // An arbitrary id that lets the mode-switch test recognise this accessor after it has changed
    // hands.
    qint64 GetDocId() const override { return 7; }

private:
    // The value is stored and counted before the event fires, so a nested call already sees the
    // new figure. An empty fieldEvent is skipped, since calling an empty std::function throws.
    void write(const std::function<void()> &set)
    {
        set();
        ++m_line.writes;
        if (m_line.fieldEvent)
            m_line.fieldEvent();
    }
    TLine &m_line;
};

// Global because the actor receives rates as a plain function. It is never reset on its own: a
// test that checks it sets it to 0 first.
int rateReads = 0;

// USD 2.5, EUR 4 on the line's day; nothing else.
std::optional<Fixed4> rates(const QString &code, const QDate &day)
{
    // Counted before the lookup, so a request that finds no rate counts too.
    ++rateReads;
    static const QHash<QString, QString> quotes{{"USD", "2.5"}, {"EUR", "4"}};
    if (day != QDate(2026, 12, 1) || !quotes.contains(code.toUpper()))
        return std::nullopt;
    return Fixed4::parse(quotes.value(code.toUpper()));
}

// Puts the call's result and all five figures into one string, in the order amount, sum, valSum,
// price, valPrice. One comparison then shows both whether the edit was accepted and what it left
// on the line.
QString lineText(bool done, const TLine &l)
{
    return QStringLiteral("%1%2 %3 %4 %5 %6")
        .arg(done ? QString() : QStringLiteral("refused: "), l.amount.toString(4), l.sum.toString(4), l.valSum.toString(4),
             optionalText(l.price), optionalText(l.valPrice));
}

TEST(LineActors, EachModeWritesTheOtherSideAndRefusesItsOwnFollower)
{
    enum Event { Price, ValPrice, Amount, Product };
    // Consistent at the USD rate of 2.5: 10 / 2.5 = 4 for the price, 3 x 10 = 30 and 3 x 4 = 12
    // for the sums. An amount of 5 therefore gives 50 and 20 in either mode.
    const TLine priced{fx("3"), fx("30"), fx("12"), fx("10"), fx("4")};
    const struct {
        const char *what;
        TRecalcLead lead;
        TLine before;
        Event event;
        // The edit's own figure is in value; code and valPrice are read for Product alone. In the
        // currency mode the product's rouble price of 99 is not used: 1 EUR x 4 = 4 roubles, 4 /
        // 2.5 = 1.6 USD, and the sums for 3 pieces are 12 and 4.8.
        const char *value, *code, *valPrice;
        const char *after;
    } cases[] = {
        {"roubles: 3 x 10.00", TRecalcLead::Roubles, {fx("3"), {}, {}}, Price, "10", "", "", "3.0000 30.0000 12.0000 10.0000 4.0000"},
        {"currency: 3 x 4.00", TRecalcLead::Currency, {fx("3"), {}, {}}, ValPrice, "4", "", "", "3.0000 30.0000 12.0000 10.0000 4.0000"},
        {"roubles: the currency price is undone", TRecalcLead::Roubles, priced, ValPrice, "5", "", "",
         "refused: 3.0000 30.0000 12.0000 10.0000 4.0000"},
        {"currency: the rouble price is undone", TRecalcLead::Currency, priced, Price, "5", "", "",
         "refused: 3.0000 30.0000 12.0000 10.0000 4.0000"},
        {"roubles: the amount takes both prices", TRecalcLead::Roubles, priced, Amount, "5", "", "",
         "5.0000 50.0000 20.0000 10.0000 4.0000"},
        {"currency: the amount takes both prices", TRecalcLead::Currency, priced, Amount, "0.5", "", "",
         "0.5000 5.0000 2.0000 10.0000 4.0000"},
        {"quantity 0 under a price: no derived price", TRecalcLead::Roubles, {fx("0"), {}, {}}, Price, "10", "", "",
         "refused: 0.0000 0.0000 0.0000 - -"},
        {"roubles: a product's rouble price", TRecalcLead::Roubles, {fx("3"), {}, {}}, Product, "10", "EUR", "7",
         "3.0000 30.0000 12.0000 10.0000 4.0000"},
        {"currency: a product priced in euros", TRecalcLead::Currency, {fx("3"), {}, {}}, Product, "99", "EUR", "1",
         "3.0000 12.0000 4.8000 4.0000 1.6000"},
        {"currency: a product priced in an unquoted currency", TRecalcLead::Currency, {fx("3"), {}, {}}, Product, "99", "JPY",
         "1", "refused: 3.0000 0.0000 0.0000 - -"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A copy, so the table row stays as written and the accessor changes only this case's
        // line.
        TLine line = c.before;
        const auto actor = TEditBaseActor::Create(c.lead, std::make_unique<TLineAccess>(line), rates);
        bool done = false;
        switch (c.event) {
        case Price: done = actor->PriceChanged(f(c.value)); break;
        case ValPrice: done = actor->ValPriceChanged(f(c.value)); break;
        case Amount: done = actor->AmountChanged(f(c.value)); break;
        case Product: done = actor->CurrencyChanged(QString::fromLatin1(c.code), f(c.value), f(c.valPrice)); break;
        }
        EXPECT_EQ(lineText(done, line), QString::fromLatin1(c.after));
        // The text alone would not show a refusal that wrote the old figures back; the count does.
        if (!done)
            EXPECT_EQ(line.writes, 0);
    }
}

TEST(LineActors, NestedCallsFromTheLinesEventsDoNothing)
{
    TLine line{fx("3"), {}, {}};
    std::unique_ptr<TEditBaseActor> actor = TEditBaseActor::Create(TRecalcLead::Roubles, std::make_unique<TLineAccess>(line), rates);
    int nested = 0;
    // Captures the actor variable by reference and is set after Create, so the nested calls reach
    // the very actor that is in the middle of its edit. They report success although they do
    // nothing; had they run, the figures would come from 1000.
    line.fieldEvent = [&] {
        ++nested;
        EXPECT_TRUE(actor->PriceChanged(fx("1000")));
        EXPECT_TRUE(actor->AmountChanged(fx("1000")));
    };
    rateReads = 0;
    EXPECT_TRUE(actor->PriceChanged(fx("10")));
    EXPECT_EQ(lineText(true, line), "3.0000 30.0000 12.0000 10.0000 4.0000");
    // One event for each of price, valPrice, sum and valSum, all of which start empty or zero. The
    // amount is not written back.
    EXPECT_EQ(nested, 4);
    // The outer edit reads the rate once for both the price and the sum, and the nested calls do
    // not read it.
    EXPECT_EQ(rateReads, 1);
    // The flag is cleared after a refusal too: the next edit runs.
    line.fieldEvent = {};
    EXPECT_FALSE(actor->ValPriceChanged(fx("1")));
    // A flag left set would also return true here, as nested calls do, so only the figures below
    // prove that the edit ran: 20 / 2.5 = 8, 3 x 20 = 60, 3 x 8 = 24.
    EXPECT_TRUE(actor->PriceChanged(fx("20")));
    EXPECT_EQ(lineText(true, line), "3.0000 60.0000 24.0000 20.0000 8.0000");
}

TEST(LineActors, SwitchingTheModeKeepsTheLineAndItsHook)
{
    TLine line{fx("3"), fx("30"), fx("12"), fx("10"), fx("4")};
    QStringList stored;
    std::unique_ptr<TEditBaseActor> actor = TEditBaseActor::Create(
        TRecalcLead::Roubles, std::make_unique<TLineAccess>(line), rates, [&](const QString &previous) { stored << previous; });
    // The old actor is handed over and given up; its accessor, rates and hook go on in the new
    // one, as the checks below use all three.
    actor = TEditBaseActor::CreateFrom(TRecalcLead::Currency, std::move(actor));
    EXPECT_EQ(actor->Lead(), TRecalcLead::Currency);
    EXPECT_EQ(actor->Accessor().GetDocId(), 7);
    EXPECT_FALSE(actor->PriceChanged(fx("1")));
    // The currency price now leads: 2 x 2.5 = 5 roubles, so the sums become 6 and 15.
    EXPECT_TRUE(actor->ValPriceChanged(fx("2")));
    EXPECT_EQ(lineText(true, line), "3.0000 15.0000 6.0000 5.0000 2.0000");
    // The hook receives the previous currency as passed in, and is called once.
    actor->RecalcStoredLines(QStringLiteral("EUR"));
    EXPECT_EQ(stored, QStringList{"EUR"});
}

} // namespace
} // namespace orders
