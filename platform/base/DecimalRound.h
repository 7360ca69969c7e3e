#pragma once
// A number rounded to a count of decimals as the programs show and keep it:
// the value its text with that many decimals reads back as.

namespace mrl {

double RoundToDecimals(double value, int digits);

} // namespace mrl
