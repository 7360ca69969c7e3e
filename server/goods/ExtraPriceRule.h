#pragma once
// How an extra price (SCL_PRIC) follows its coefficient: a positive
// coefficient makes the price of the article's calculation currency the
// coefficient times the article's cash selling price, rounded to that
// currency's decimals; 0 leaves the typed amounts alone. The goods card and
// the group extra price write prices by this one rule.

#include <QString>

#include <cmath>

namespace srv {

struct ExtraPriceBasis {
    bool currency = false; // the article is priced in currency (PRIZN_VALT)
    double rub = 0;        // CENA_ARTIC
    double valt = 0;       // CENA_VALT
    int rubDecimals = 2;
    int valtDecimals = 2;
};

inline double RoundPriceTo(int decimals, double value)
{
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

// Coef on a row holding Rub and Valt: the derived price replaces the one of
// the calculation currency.
inline void ApplyPriceCoefficient(const ExtraPriceBasis &basis, double coef, double &rub, double &valt)
{
    if (coef <= 0)
        return;
    if (basis.currency)
        valt = RoundPriceTo(basis.valtDecimals, coef * basis.valt);
    else
        rub = RoundPriceTo(basis.rubDecimals, coef * basis.rub);
}

// Whether a login may change extra prices, Allowed(right) answering for
// each right it needs: the card's list and the procedures ask the same.
template <class Allowed>
bool MayChangeExtraPrices(Allowed allowed)
{
    return allowed("CorrPriceSpr") && allowed("CorrDopPr");
}

inline QString ExtraPricesDenied()
{
    return QStringLiteral("Изменение цен Вам запрещено");
}

} // namespace srv
