#pragma once

#include <string>

// The general number form: up to 15 significant digits; plain decimals
// without trailing zeros while the decimal exponent lies in -5..14 (0.5,
// 25, 0.00001), otherwise mantissa, "E" and exponent (1E-6, 2.5E15). Zero
// is "0"; not-a-number and the infinities read "Nan", "Inf" and "-Inf", as
// the plain number reading accepts them back.
std::string FloatToStrGeneral(double Number, char DecimalSeparator = '.');

// Always mantissa, "E" and exponent, with the fewest significant digits
// that read back as the same double (1E300, -1.7976931348623157E308,
// 2.5E-301): a text of at most 24 characters for any finite number. Zero is
// "0"; not-a-number and the infinities as in FloatToStrGeneral.
std::string FloatToStrExponent(double Number, char DecimalSeparator = '.');
