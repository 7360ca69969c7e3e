/*
 * Pure calculations behind the line dialogs: each function takes the dialog's current values and
 * returns the new ones, and no state is kept between calls. Several come in pairs that undo each
 * other and must change together: retail mark-up and price, quantity and new balance, tax code and
 * combo entries. Pack factors of 0 count as 1, so divisions by the factor stay finite. Currency
 * rates come in through a callback, and a rate of 0 or less is reported or ignored but not divided
 * by.
 */
#include "tvrx_cs/documents/model/LineDialogRules.h"

#include "tvrx_cs/documents/model/DocumentKinds.h"
#include "tvrx_cs/documents/model/Rounding.h"

#include <cmath>

namespace tvrx {

double TypedNumberOrZero(const QString &text)
{
    QString t = CleanNumberText(text);
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Texts such as "inf" and "nan" parse successfully in Qt, so the finite test is needed besides
    // ok to keep them out of the sums.
    return ok && std::isfinite(v) ? v : 0;
}

double QuickAddQuantity(bool minPart, double minLot, bool defaultOne, double pending)
{
    double q = minPart ? minLot : 0;
    if (q == 0 && defaultOne)
        q = pending;
    return q;
}

TAddQtyBoxes StartAddQty(const TAddQtyLine &line)
{
    TAddQtyBoxes b;
    b.total = line.quantity;
    b.totalPacks = line.packs;
    return b;
}

TAddQtyBoxes FollowAddQty(const TAddQtyLine &line, TAddQtyBoxes b, TAddQtyBox changed)
{
    // With quantity 10, packs 2 and factor 5, typing 15 into Add gives 3 added packs, a total of
    // 25 and 5 total packs; typing 25 into Total leads back to the same four numbers. With points
    // the other unit's typed box is left alone, and only the box paired with it is worked out
    // again.
    const double f = line.factor != 0 ? line.factor : 1;
    switch (changed) {
    case TAddQtyBox::Add:
        if (!line.points)
            b.addPacks = b.add / f;
        b.total = line.quantity + b.add;
        b.totalPacks = line.packs + b.addPacks;
        break;
    case TAddQtyBox::AddPacks:
        if (!line.points)
            b.add = b.addPacks * f;
        b.total = line.quantity + b.add;
        b.totalPacks = line.packs + b.addPacks;
        break;
    case TAddQtyBox::Total:
        if (!line.points)
            b.totalPacks = b.total / f;
        b.add = b.total - line.quantity;
        b.addPacks = b.totalPacks - line.packs;
        break;
    case TAddQtyBox::TotalPacks:
        if (!line.points)
            b.total = b.totalPacks * f;
        b.add = b.total - line.quantity;
        b.addPacks = b.totalPacks - line.packs;
        break;
    }
    return b;
}

TAddQtyWrite WriteAddQty(double oldQty, double oldRequested, const TAddQtyBoxes &boxes, bool receiptPage)
{
    // The quantity is replaced by the total, while the requested quantity grows by the added part:
    // 8 requested plus 15 added become 23.
    TAddQtyWrite w{boxes.total, oldRequested + boxes.add, false};
    if (!receiptPage && w.quantity == 0)
        return {oldQty, oldRequested, true};
    return w;
}

QString AddQtyEditMask(int decimals)
{
    if (decimals < 1)
        return QString(12, QLatin1Char('#')) + QStringLiteral(";1; ");
    // The mask keeps 12 positions whatever the decimals: 3 of them give 8 "#", the point and 3
    // "9".
    return QString(11 - decimals, QLatin1Char('#')) + QLatin1Char('.') + QString(decimals, QLatin1Char('9')) +
           QStringLiteral(";1; ");
}

double RetailMarkupFromPrice(double initial, double newPrice, int priceDecimals)
{
    if (initial == 0)
        return 0;
    const long double m = ((long double)newPrice / initial - 1) * 100;
    // For 3 raised to 4 at 2 price decimals the exact mark-up is 33.333...: 33 gives 3.99 and is
    // passed over, 33.3 gives 3.999, rounds to 4.00 and is returned. The test uses the formula of
    // RetailPriceFromMarkup, so the two must stay alike.
    for (int d = 0; d <= 9; ++d) {
        const long double rounded = RoundDecimals(d, m);
        if (std::fabs(double(RoundDecimals(priceDecimals, (rounded / 100 + 1) * initial)) - newPrice) < 1e-10)
            return double(rounded);
    }
    // Reached when no rounding up to 9 decimals gives the price back, for example when the new
    // price has more decimals than priceDecimals.
    return double(m);
}

double RetailPriceFromMarkup(double initial, double markup, int priceDecimals)
{
    return double(RoundDecimals(priceDecimals, ((long double)markup / 100 + 1) * initial));
}

namespace {

double qtyBalanceOf(const TQtyBalanceContext &c)
{
    // A payment measures against the requested amount, a bill against the free balance, the other
    // pages against the actual one.
    if (c.payment)
        return c.requested;
    return c.page == PageBill ? c.free : c.fact;
}

} // namespace

double BalanceShown(const TQtyBalanceContext &c, double balance, bool packs)
{
    return packs && c.factor != 0 ? balance / c.factor : balance;
}

double NewBalance(const TQtyBalanceContext &c, double quantity, bool packs)
{
    const double f = packs && c.factor != 0 ? c.factor : 1;
    const double balance = qtyBalanceOf(c) / f;
    if (c.payment)
        return balance - quantity;
    const bool outgoing = c.page == PageOutgoing || c.page == PageBill;
    // From an actual balance of 20, a quantity of 5 leaves 15 on the outgoing page and 25 on the
    // receipt and assembly pages.
    return balance + (outgoing ? -quantity : quantity);
}

double QuantityForBalance(const TQtyBalanceContext &c, double balance, int qtyDecimals, bool packs)
{
    // In packs the current balance is divided first, so the typed balance and the returned
    // quantity are both packs.
    const double f = packs && c.factor != 0 ? c.factor : 1;
    const double current = qtyBalanceOf(c) / f;
    double q = 0;
    if (c.payment)
        q = current - balance;
    else {
        q = balance - current;
        // The direction is implied by the page, so the sign is dropped: 20 down to 15 is a
        // quantity of 5 on the outgoing page. Assembly keeps the sign and gives -5.
        if (c.page != PageAssembly)
            q = std::fabs(q);
    }
    return double(RoundDecimals(qtyDecimals, q));
}

QStringList TaxConditionTexts(int list)
{
    // A text's position is its code: the third text of list 100 is code 103. Inserting or
    // reordering texts would change what existing codes mean.
    switch (list) {
    case 0:
        return {QStringLiteral("Безвозмездное получение имущества, работ, услуг, прав"),
                QStringLiteral("Получение имущества,работ,услуг,прав в рамках благотворительной деятельности,целевого поступления"),
                QStringLiteral("Получение имущества, работ, услуг, прав в заем"),
                QStringLiteral("Покупка с последующей оплатой"),
                QStringLiteral("Покупка в счет погашения ранее полученных авансов"),
                QStringLiteral("Покупка в счет расчетов по договору мены")};
    case 100:
        return {QStringLiteral("Безвозмездная передача имущества, работ, услуг, прав"),
                QStringLiteral("Передача имущества, работ, услуг, прав в рамках благотворительной деятельности"),
                QStringLiteral("Передача имущества, работ, услуг, прав в порядке целевого финансирования"),
                QStringLiteral("Списание имущества за непригодностью"),
                QStringLiteral("Возврат сырья, материалов поставщику за непригодностью"),
                QStringLiteral("Возврат товара поставщику за непригодностью"),
                QStringLiteral("Реализация имущества, работ, услуг, прав в заем"),
                QStringLiteral("Реализация имущества, работ, услуг, прав с последующей оплатой"),
                QStringLiteral("Реализация имущества, работ, услуг, прав в счет погашения ранее полученных авансов"),
                QStringLiteral("Реализация имущества, работ, услуг, прав по договору мены"),
                QStringLiteral("Другие существенные условия")};
    case 1000:
        return {QStringLiteral("Возврат полученных ранее авансов"),
                QStringLiteral("Перечисление денежных средств в счет авансовых платежей (предварительная оплата)"),
                QStringLiteral("Перечисление денежных средств за ранее полученное имущество, работы, услуги, права"),
                QStringLiteral("Перечисление денежных средств на условиях возврата")};
    case 1100:
        return {QStringLiteral("Получение денежных средств безвозмездно"),
                QStringLiteral("Получение денежных средств в рамках целевых поступлений, целевого финансирования, благотворительности"),
                QStringLiteral("Получение денежных средств, переданных ранее на условиях возврата"),
                QStringLiteral("Поступление в счет оплаты за ранее переданное имущество, работы, услуги, права"),
                QStringLiteral("Поступление денежных средств в счет авансов под будущие поставки имущества, работ, услуг, прав"),
                QStringLiteral("Иные виды")};
    default:
        return {};
    }
}

namespace {

bool taxListHasCode(int list, int code)
{
    return code > list && code <= list + int(TaxConditionTexts(list).size());
}

int otherTaxGoodsList(int list)
{
    return list == 0 ? 100 : 0;
}

} // namespace

TTaxConditionChoice TaxConditionEntries(int list, int code)
{
    TTaxConditionChoice c;
    if (list < 0)
        return c;
    // In list 0, code 3 becomes first entry 4, behind the two fixed items, and code 105 belongs to
    // list 100 and becomes second entry 4. A code of neither list leaves both entries at -1.
    if (code == -1)
        c.first = 1;
    else if (code == 0)
        c.first = 0;
    else if (taxListHasCode(list, code))
        c.first = code - list + 1;
    else if ((list == 0 || list == 100) && taxListHasCode(otherTaxGoodsList(list), code))
        c.second = code % 100 - 1;
    return c;
}

int TaxConditionCode(int list, const TTaxConditionChoice &choice)
{
    // The first combo wins over the second. The arithmetic reverses TaxConditionEntries: first 4
    // in list 0 is code 3, second 4 in list 0 is code 105.
    if (choice.first == 0)
        return 0;
    if (choice.first == 1)
        return -1;
    if (choice.first > 1)
        return choice.first + list - 1;
    // Neither combo chosen is "Не задано", not a code of no list.
    if (choice.second < 0 || (list != 0 && list != 100))
        return 0;
    return choice.second + 1 + (list == 0 ? 100 : 0);
}

TChosenPriceResult ChosenPriceForLine(const TChosenPriceInput &in, const std::function<double(const QString &code)> &rate)
{
    TChosenPriceResult r;
    if (in.priceSum) {
        double price = in.valt != 0 ? in.valt : in.rub;
        QString code = in.valt != 0 ? in.lineCurrency.trimmed() : QString();
        const QString euro = QStringLiteral("EURO");
        // Other currencies go through roubles: 100 at a rate of 90 are 9000 roubles, and at a euro
        // rate of 100 that makes 90. An empty code means the price is already in roubles; a euro
        // price needs no rate.
        if (code != euro) {
            if (!code.isEmpty()) {
                const double own = rate(code);
                if (own <= 0) {
                    r.noRate = true;
                    return r;
                }
                price *= own;
            }
            const double euroRate = rate(euro);
            // Without a positive rate the price would turn 0 or infinite.
            if (euroRate <= 0) {
                r.noRate = true;
                return r;
            }
            price /= euroRate;
            code = euro;
        }
        r.currency = code;
        r.valt = price;
        return r;
    }
    r.setRub = true;
    r.rub = in.rub;
    r.valt = in.valt;
    // The rouble price follows the currency price here; without a positive rate the given rouble
    // price stays and noRate is not set.
    if (!in.lineCurrency.trimmed().isEmpty() && in.autoCurs && in.valt != 0) {
        const double own = rate(in.lineCurrency.trimmed());
        if (own > 0)
            r.rub = in.valt * own;
    }
    return r;
}

} // namespace tvrx
