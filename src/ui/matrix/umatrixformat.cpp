/*
 * Turns a double into the text of one matrix cell: FormatMatrixFixed writes it with five decimals
 * through std::to_chars, FormatMatrixScientific through to_chars' scientific form, rewritten to an
 * upper-case E with a signed exponent of at least three digits. Both treat infinities and NaN
 * apart, before any conversion, and put the caller's decimal separator in place of '.' only at the
 * end, so the parsing in between always sees '.'.
 */
#include "ui/matrix/umatrixformat.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace {

// NaN is tested first: it compares false with 0 and would otherwise come out as "-INF".
std::string NonFinite(double Value) {
  if (std::isnan(Value)) return "NAN";
  return Value > 0 ? "INF" : "-INF";
}

void UseSeparator(std::string& Text, char DecimalSeparator) {
  for (char& c : Text)
    if (c == '.') c = DecimalSeparator;
}

// Only widens: a text already Width long or longer comes back whole, so -4.700E+001 (11
// characters) keeps all of them in a field of 10.
std::string PadLeft(std::string Text, int Width) {
  if (int(Text.size()) < Width) Text.insert(0, std::size_t(Width) - Text.size(), ' ');
  return Text;
}

}  // namespace

std::string FormatMatrixFixed(double Value, char DecimalSeparator) {
  if (!std::isfinite(Value)) return NonFinite(Value);
  // The largest finite double written with five decimals takes about 316 characters, so 400 always
  // holds the fixed form; on a failed write the text is empty.
  char buffer[400];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, Value, std::chars_format::fixed, 5);
  std::string text(buffer, ec == std::errc() ? end : buffer);
  // A negative value that rounds away, e.g. -0.000001 written as "-0.00000", has no nonzero digit
  // and loses its sign.
  if (!text.empty() && text[0] == '-' && text.find_first_of("123456789") == std::string::npos)
    text.erase(0, 1);
  UseSeparator(text, DecimalSeparator);
  return text;
}

std::string FormatMatrixScientific(double Value, int Significant, char DecimalSeparator, int Width) {
  if (!std::isfinite(Value)) return PadLeft(NonFinite(Value), Width);
  if (Significant < 1) Significant = 1;
  char buffer[64];
  const auto [end, ec] =
      std::to_chars(buffer, buffer + sizeof buffer, Value, std::chars_format::scientific, Significant - 1);
  // A mantissa too long for the 64 characters makes to_chars fail, and the cell then shows NAN.
  if (ec != std::errc()) return PadLeft("NAN", Width);
  const std::string_view raw(buffer, std::size_t(end - buffer));
  const std::size_t e = raw.find('e');
  std::string mantissa(raw.substr(0, e));
  std::string_view exponent = raw.substr(e + 1);
  const char sign = exponent.empty() ? '+' : exponent.front();
  if (sign == '+' || sign == '-') exponent.remove_prefix(1);
  std::string digits(exponent);
  // to_chars writes at least two exponent digits: "1.235e-05" gives sign '-', digits "05", padded
  // to "005", hence 1.235E-005.
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  UseSeparator(mantissa, DecimalSeparator);
  return PadLeft(mantissa + 'E' + (sign == '-' ? '-' : '+') + digits, Width);
}
