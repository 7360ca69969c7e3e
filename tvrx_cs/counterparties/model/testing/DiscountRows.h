#pragma once
// Scale rows for the discount tests of the model and of the window.

#include "tvrx_cs/counterparties/model/DiscountStore.h"

namespace tvrx::discounttest {

inline TDiscountRow DiscountPairRow(const QString &saler, const QString &postav, const QString &group, double summa,
                                    double skidka, int kind = VolumeSum, int rubVal = 0)
{
    TDiscountRow r;
    r.saler = saler;
    r.pair.postav = postav;
    r.pair.groups[0] = group;
    r.summa = summa;
    r.skidka = skidka;
    r.srok = VolumeKindToSrok(kind);
    r.rubVal = rubVal;
    return r;
}

} // namespace tvrx::discounttest
