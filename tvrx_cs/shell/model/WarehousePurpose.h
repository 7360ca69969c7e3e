#pragma once
// The kind of a warehouse (SCLAD_R.N_8): its range says the purpose, its
// place within the range the priority, on a scale of 0 to 33.

#include <span>

namespace tvrx {

struct TScladPurpose {
    const char *name;
    double from;
    double to;
};

inline constexpr int PurposePositions = 33;

// The six purposes in the order the dialog lists them.
std::span<const TScladPurpose> ScladPurposes();
// The first purpose whose range holds Kind; 0 when none does.
int PurposeOfKind(double kind);
// The kind at Position of Purpose's scale, and the position of Kind on it.
double KindAtPosition(int purpose, int position);
int PositionOfKind(int purpose, double kind);
// The kind a purpose gets when it is chosen: the middle of its range, rounded.
double PurposeMiddle(int purpose);

} // namespace tvrx
