/*
 * Converts a warehouse's kind to a purpose and a position on its scale, and back, all from one
 * constant table of ranges.
 */
#include "tvrx_cs/shell/model/WarehousePurpose.h"

#include <algorithm>
#include <cmath>

namespace tvrx {

namespace {

constexpr TScladPurpose kPurposes[] = {
    {"Склад готовой продукции", 1.51, 2.49}, {"Склад сырья", -0.49, 0.49},
    {"Склад товаров в пути", -4.49, -3.51},  {"Склад заказов", -5.49, -4.51},
    {"Производство", 0.51, 1.49},            {"Планирование", -6.48, -5.5},
};

// An index outside 0 to 5 is taken to the nearer end.
const TScladPurpose &purpose(int index)
{
    return kPurposes[std::clamp(index, 0, int(std::size(kPurposes)) - 1)];
}

} // namespace

std::span<const TScladPurpose> ScladPurposes()
{
    return kPurposes;
}

int PurposeOfKind(double kind)
{
    // Both ends belong to a range; a kind in a gap, such as 0.5, gives 0.
    for (size_t i = 0; i < std::size(kPurposes); ++i)
        if (kPurposes[i].from <= kind && kind <= kPurposes[i].to)
            return int(i);
    return 0;
}

double KindAtPosition(int index, int position)
{
    const TScladPurpose &p = purpose(index);
    return p.from + (p.to - p.from) / PurposePositions * position;
}

int PositionOfKind(int index, double kind)
{
    const TScladPurpose &p = purpose(index);
    return int(std::lround((kind - p.from) * PurposePositions / (p.to - p.from)));
}

double PurposeMiddle(int index)
{
    const TScladPurpose &p = purpose(index);
    // For the last purpose (-6.48 - 5.5) / 2 = -5.99 gives -6.
    return double(std::lround((p.from + p.to) / 2));
}

} // namespace tvrx
