#pragma once
// Numbers formatted and rounded by the decimals settings of the program
// settings, and the display formats of floating-point fields.

#include <QString>

namespace mrl::data {
class DataSet;
} // namespace mrl::data

namespace tvrx {

// ---- decimals settings (kept by the program settings) --------------------------
struct TDecimalsSettings {
    int Znak_drb = 2;  // rouble sums and prices
    int Colc_drb = 3;  // quantities
    int Valt_drb = 2;  // currency sums
    bool razdtriad = false; // thousands separators in displayed numbers
};
// The run's decimals: those of the program settings (section Common), so
// the number formats follow what the user set.
TDecimalsSettings DecimalsSettings();
void SetDecimalsSettings(const TDecimalsSettings &settings);

// Digits of 128 or more mean the setting. Width 0: trimmed text; another
// Width right-aligns in that many characters (a longer text is not cut).
QString FormatSum(int width, int digits, double value);
QString FormatQty(int width, int digits, double value);
double RoundSum(double value);
double RoundQty(double value);
// The display format of a number with that many decimals, with the
// thousands separator when the settings ask for it.
QString FloatDisplayFormat(int digits);
// Floating-point fields tagged 10, 11, 12 get their display format: of all
// fields, or of the first Count.
void SetFloatDisplayFormats(mrl::data::DataSet &dataSet);
void SetTableFloatFormats(mrl::data::DataSet &table, int count);

} // namespace tvrx
