// A request line's sums after a price, a quantity or a product pick, with
// roubles or the currency leading: rates of a request currency and of a
// third one, conversions rounded once with ties to even, quantity 0.

#include "orders/BusOffer/model/OfferLineRecalc.h"

#include "testing/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QHash>


namespace orders {
namespace {

using mrl::Fixed4;

Fixed4 f(const char *text)
{
    return *Fixed4::parse(QString::fromLatin1(text));
}

// USD 2.5, EUR 4, CNY 2, KZT 3 roubles; XXX quoted 0; GBP without a quote.
std::optional<Fixed4> rates(const QString &code, const QDate &)
{
    // GBP is missing from the table while XXX is present with 0, so the two refusals are reached
    // by different paths: no rate at all, and a rate that cannot be divided by. The date is
    // ignored.
    static const QHash<QString, QString> quotes{{"USD", "2.5"}, {"EUR", "4"}, {"CNY", "2"}, {"KZT", "3"}, {"XXX", "0"}};
    return quotes.contains(code) ? Fixed4::parse(quotes.value(code)) : std::nullopt;
}

QString shown(const std::optional<Fixed4> &v)
{
    return v ? v->toString(4) : QStringLiteral("(empty)");
}

// amount sum sumValut price valPrice, or "refused" and the line as it was.
QString lineText(bool done, const TOfferLineValues &l)
{
    // The numbers are printed after a refusal as well, so a refused event that had already changed
    // part of the line would show. A price is "(empty)" at quantity 0 only; quantity 3 with sum 0
    // gives 0.0000.
    return QStringLiteral("%1%2 %3 %4 %5 %6")
        .arg(done ? QString() : QStringLiteral("refused: "), l.amount.toString(4), l.sum.toString(4),
             l.sumValut.toString(4), shown(l.price()), shown(l.valPrice()));
}

TEST(OfferLineRecalc, EachEventGivesTheSumsOfItsLeadingSide)
{
    // Unscoped, so that the table rows can use the bare names.
    enum Event { Price, ValPrice, Amount, Product };
    const struct {
        const char *what;
        TRecalcLead lead;
        const char *currency;
        // Quantity, rouble sum, currency sum. Prices are not stored but come from these: with 3,
        // 30 and 12 they are 30 / 3 = 10 and 12 / 3 = 4.
        TOfferLineValues before;
        Event event;
        // For the first three events value is the typed price or quantity and the other two stay
        // empty. For Product, value is the rouble price and productValPrice is the price in
        // priceCurrency, where an empty code means roubles.
        const char *value, *productValPrice, *priceCurrency;
        // The third currency goes through roubles: 1 EUR x 4 = 4 roubles, x 3 pieces = 12, / 2.5 =
        // 4.8 dollars. The quantity's tie: 1.5 x 0.0001 = 0.00015 rounds to the even 0.0002, x 2
        // gives 0.0004 roubles, and 0.0004 / 1.5 shows as 0.0003.
        const char *after;
    } cases[] = {
        {"3 x 10.00 at 2.5", TRecalcLead::Roubles, "USD", {f("3"), {}, {}}, Price, "10", "", "",
         "3.0000 30.0000 12.0000 10.0000 4.0000"},
        {"3 x 4.00 at 2.5 back to roubles", TRecalcLead::Currency, "USD", {f("3"), {}, {}}, ValPrice, "4", "", "",
         "3.0000 30.0000 12.0000 10.0000 4.0000"},
        {"roubles: the empty code is rate 1", TRecalcLead::Roubles, "", {f("2"), {}, {}}, Price, "1.5", "", "",
         "2.0000 3.0000 3.0000 1.5000 1.5000"},
        {"the currency price when roubles lead", TRecalcLead::Roubles, "USD", {f("3"), f("30"), f("12")}, ValPrice, "5",
         "", "", "refused: 3.0000 30.0000 12.0000 10.0000 4.0000"},
        {"the rouble price when the currency leads", TRecalcLead::Currency, "USD", {f("3"), f("30"), f("12")}, Price,
         "5", "", "", "refused: 3.0000 30.0000 12.0000 10.0000 4.0000"},
        {"a currency without a quote", TRecalcLead::Roubles, "GBP", {f("3"), {}, {}}, Price, "10", "", "",
         "refused: 3.0000 0.0000 0.0000 0.0000 0.0000"},
        {"a currency quoted 0 is no rate 1", TRecalcLead::Currency, "XXX", {f("3"), {}, {}}, ValPrice, "10", "", "",
         "refused: 3.0000 0.0000 0.0000 0.0000 0.0000"},
        {"a conversion's tie goes to the even unit, down", TRecalcLead::Roubles, "CNY", {f("1"), {}, {}}, Price,
         "0.0001", "", "", "1.0000 0.0001 0.0000 0.0001 0.0000"},
        {"a conversion's tie goes to the even unit, up", TRecalcLead::Roubles, "CNY", {f("1"), {}, {}}, Price,
         "0.0003", "", "", "1.0000 0.0003 0.0002 0.0003 0.0002"},
        {"a quantity's tie", TRecalcLead::Currency, "CNY", {f("1.5"), {}, {}}, ValPrice, "0.0001", "", "",
         "1.5000 0.0004 0.0002 0.0003 0.0001"},
        {"the quantity takes both prices along", TRecalcLead::Roubles, "USD", {f("3"), f("30"), f("12")}, Amount, "5",
         "", "", "5.0000 50.0000 20.0000 10.0000 4.0000"},
        {"quantity 0 has no prices", TRecalcLead::Roubles, "USD", {f("3"), f("30"), f("12")}, Amount, "0", "", "",
         "0.0000 0.0000 0.0000 (empty) (empty)"},
        {"from quantity 0 the sums stay", TRecalcLead::Roubles, "USD", {f("0"), f("30"), f("12")}, Amount, "2", "", "",
         "2.0000 30.0000 12.0000 15.0000 6.0000"},
        {"a rouble price typed at quantity 0 gives no currency price", TRecalcLead::Roubles, "USD", {f("0"), {}, {}},
         Price, "10", "", "", "refused: 0.0000 0.0000 0.0000 (empty) (empty)"},
        {"a product's rouble price when roubles lead", TRecalcLead::Roubles, "USD", {f("3"), {}, {}}, Product, "10", "7",
         "EUR", "3.0000 30.0000 12.0000 10.0000 4.0000"},
        {"a product priced in a third currency", TRecalcLead::Currency, "USD", {f("3"), {}, {}}, Product, "99", "1",
         "EUR", "3.0000 12.0000 4.8000 4.0000 1.6000"},
        {"a product priced in roubles into a currency request", TRecalcLead::Currency, "USD", {f("2"), {}, {}}, Product,
         "99", "5", "", "2.0000 10.0000 4.0000 5.0000 2.0000"},
        {"a product priced in an unquoted currency", TRecalcLead::Currency, "USD", {f("3"), {}, {}}, Product, "99", "1",
         "GBP", "refused: 3.0000 0.0000 0.0000 0.0000 0.0000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Lead, currency and date are fixed at construction, so each case builds its own object.
        // The date has no effect here since the rates function does not look at it.
        const TOfferLineRecalc recalc(c.lead, QString::fromLatin1(c.currency), QDate(2026, 12, 1), rates);
        // Events change the line in place, so a copy is used and the table row stays constant.
        TOfferLineValues line = c.before;
        bool done = false;
        switch (c.event) {
        case Price: done = recalc.PriceChanged(line, f(c.value)); break;
        case ValPrice: done = recalc.ValPriceChanged(line, f(c.value)); break;
        case Amount: done = recalc.AmountChanged(line, f(c.value)); break;
        case Product:
            // Both prices are passed and the lead picks one. With roubles leading, 10 is used and
            // the 7 EUR are ignored; with the currency leading, the 99 roubles are ignored. The
            // values of the unused side are chosen so that a mix-up shows.
            done = recalc.ProductChosen(line, QString::fromLatin1(c.priceCurrency), f(c.value), f(c.productValPrice));
            break;
        }
        // One text carries both the return value and the line, so a right result returned with the
        // wrong flag fails as well.
        EXPECT_EQ(lineText(done, line), QString::fromLatin1(c.after));
    }
}

} // namespace
} // namespace orders
