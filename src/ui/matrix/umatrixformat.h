#pragma once

#include <string>

// Number forms of the S-matrix grid and its hints. The decimal separator is
// the locale's, passed in by the window.

// Exactly five decimals, no thousands separators: -3.21000, 0.00012.
// A value that rounds to zero carries no minus sign. Infinities and NaN
// show as INF, -INF and NAN.
std::string FormatMatrixFixed(double Value, char DecimalSeparator = '.');

// Scientific form with `Significant` digits in the mantissa (at least 1),
// an upper-case E, the exponent's sign and at least three exponent digits,
// right-aligned in a field of `Width` characters: with 4 digits 1.235E-005
// and -4.700E+001, with 5 digits 1.2346E-005.
std::string FormatMatrixScientific(double Value, int Significant, char DecimalSeparator = '.',
                                   int Width = 10);
