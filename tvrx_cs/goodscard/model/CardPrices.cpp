// The price page of the goods card: what leaving a price field recomputes.

#include "tvrx_cs/goodscard/model/GoodsCard.h"
#include "tvrx_cs/goodscard/model/CardText.h"

namespace tvrx::card {

namespace {

const QString UchetValt = QStringLiteral("UCHET_VALT");
const QString UchetCena = QStringLiteral("UCHET_CENA");
const QString CenaValt = QStringLiteral("CENA_VALT");
const QString CenaArtic = QStringLiteral("CENA_ARTIC");
const QString CenaVBzn = QStringLiteral("CENA_V_BZN");
const QString CenaBznal = QStringLiteral("CENA_BZNAL");
const QString Markup = QStringLiteral("NDS_ARTIC");
const QString Koeff = QStringLiteral("COEF_BZNAL");

} // namespace

// Stores a sum as text with the decimals set for its currency. Later steps read that text back
// through number(), so they calculate with the rounded value.
void GoodsCard::writeSum(const QString &column, double value, bool currency)
{
    m_text.insert(column,
                  QString::number(value, 'f', currency ? m_settings.currencyDecimals : m_settings.roubleDecimals));
}

// Hands the current cash prices and decimals to the extra price list and recalculates its
// coefficient prices. Call it after the cash prices are written, since it reads them from the
// card.
void GoodsCard::recalcExtra()
{
    ExtraPriceList::Basis b;
    b.currency = currencyMode();
    b.rub = number(CenaArtic);
    b.valt = number(CenaValt);
    b.rubDecimals = m_settings.roubleDecimals;
    b.valtDecimals = m_settings.currencyDecimals;
    m_extra.setBasis(b);
    m_extra.RecalcCoefPrices();
}

// One side of the price page: the currency row or the rouble row.
struct PriceSide {
    const QString &accounting;
    const QString &cash;
    const QString &nonCash;
    const char *opening;
    bool currency;
};

// Recalculates the dependents of the field just left. An accounting price drives the cash price or
// the markup, a cash price drives the non-cash price and the markup, a markup drives both prices,
// a coefficient the non-cash price alone, and a non-cash price cancels the coefficient. Other
// columns change nothing.
void GoodsCard::recomputeAfterPrice(const QString &column)
{
    const PriceSide valt{UchetValt, CenaValt, CenaVBzn, "UCHET_0_VL", true};
    const PriceSide rub{UchetCena, CenaArtic, CenaBznal, "UCHET_0_C", false};
    const bool cur = currencyMode();
    const PriceSide &own = cur ? valt : rub; // the side the selling price is calculated on
    const double koef = number(Koeff);
    const double markup = number(Markup);
    auto markupFrom = [&](double price, double base) {
        // Markup in per cent over the base: price 150 on base 120 gives 25. The callers make sure
        // the base is above 0, as it is the divisor.
        m_text.insert(Markup, BlankZerosText((price / base - 1) * 100, 6));
    };
    // The non-cash price follows the cash price by the coefficient, or takes
    // its text while it is 0.
    auto followCash = [&](const PriceSide &side) {
        if (koef > 0)
            writeSum(side.nonCash, number(side.cash) * koef, side.currency);
        else if (number(side.nonCash) == 0)
            m_text.insert(side.nonCash, m_text.value(side.cash));
    };

    if (column == UchetValt || column == UchetCena) {
        const PriceSide &side = column == UchetValt ? valt : rub;
        const double v = number(column);
        // Rewrites the typed text with the set decimals; v keeps the value as typed.
        writeSum(column, v, side.currency);
        if (m_mode == CardMode::New)
            m_text.insert(QLatin1String(side.opening), m_text.value(column));
        // An accounting price of the other side leaves the selling prices and the markup alone.
        if (cur == side.currency) {
            // With a fixed markup the cash price gives way: accounting 100 at 25 per cent gives
            // 125, and a coefficient of 1.1 then makes the non-cash price 137.5. Without it the
            // cash price stays and the markup is worked out anew.
            if (flag(QStringLiteral("FIX_NACEN"))) {
                writeSum(side.cash, (markup / 100 + 1) * v, side.currency);
                if (koef > 0)
                    writeSum(side.nonCash, number(side.cash) * koef, side.currency);
            } else if (v > 0) {
                markupFrom(number(side.cash), v);
            }
        }
        recalcExtra();
    } else if (column == CenaValt || column == CenaArtic) {
        const PriceSide &side = column == CenaValt ? valt : rub;
        const double v = number(column);
        writeSum(column, v, side.currency);
        // The currency cash price moves its non-cash price in either mode, the rouble one only
        // when the card is not in currency mode.
        if (side.currency || !cur)
            followCash(side);
        if (cur == side.currency && number(side.accounting) > 0)
            markupFrom(v, number(side.accounting));
        recalcExtra();
    } else if (column == Markup) {
        writeSum(own.cash, number(own.accounting) * (markup / 100 + 1), own.currency);
        followCash(own);
        recalcExtra();
    } else if (column == Koeff) {
        // No recalcExtra() here: the cash prices it works from have not changed.
        if (koef > 0)
            writeSum(own.nonCash, koef * number(own.cash), own.currency);
    } else if (column == CenaVBzn || column == CenaBznal) {
        const bool currency = column == CenaVBzn;
        writeSum(column, number(column), currency);
        // A hand-set non-cash price ends the link to the cash price. With the coefficient at 0,
        // followCash() leaves any non-zero non-cash price as it is.
        if (cur == currency)
            m_text.insert(Koeff, QStringLiteral("0"));
    }
}

void GoodsCard::chooseCurrency(const QString &code)
{
    if (code.trimmed().isEmpty())
        return;
    m_text.insert(QStringLiteral("COD_VALT"), code.trimmed().left(4));
    m_flag.insert(QStringLiteral("PRIZN_VALT"), true);
}

// Markup of the rouble cash price over the currency accounting price, as text. A price of 1100 at
// rate 100 over accounting 10 gives "10.00". Without an accounting price or a rate a short notice
// is returned instead, so the result is not always a number.
QString GoodsCard::currencyMarkup(const std::function<double()> &usdRate)
{
    const double accounting = number(UchetValt);
    if (accounting == 0)
        return QStringLiteral("нет уч.ц.");
    // The rate is asked for once and kept; while it is still 0, the next call asks again.
    if (m_loadedRate == 0 && usdRate)
        m_loadedRate = usdRate();
    if (m_loadedRate == 0)
        return QStringLiteral("нет курса");
    return QString::number((number(CenaArtic) / m_loadedRate / accounting - 1) * 100, 'f', 2);
}

} // namespace tvrx::card
