#pragma once

#include <string>

// The general number form: up to 15 significant digits; plain decimals
// without trailing zeros while the decimal exponent lies in -5..14 (0.5,
// 25, 0.00001), otherwise mantissa, "E" and exponent (1E-6, 2.5E15). Zero
// is "0"; not-a-number and the infinities read "Nan", "Inf" and "-Inf", as
// the plain number reading accepts them back.
std::string FloatToStrGeneral(double Number, char DecimalSeparator = '.');
