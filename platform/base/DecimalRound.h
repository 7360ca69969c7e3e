#pragma once
// A number rounded to a count of decimals as the programs show and keep it:
// the value its text with that many decimals reads back as.

namespace mrl {

double RoundToDecimals(double value, int digits);

// X to the nearest multiple of 1/N, halves away from zero, on the fraction
// alone so that the whole part stays exact. The half is judged on the value
// as the double holds it: 2.675 (2.67499…) gives 2.67.
double RoundToStep(int n, double x);

} // namespace mrl

namespace mrl {

// X rounded to Digits decimals with halves away from zero: the integer
// part of x * 10^n + 0.5 (x - 0.5 below zero), divided by 10^n. Report
// scripts and the confirmation schedule round so.
double RoundToDigits(int digits, double x);

} // namespace mrl
