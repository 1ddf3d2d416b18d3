#include "data/generalnumber.h"

#include <charconv>
#include <cmath>
#include <string_view>

std::string FloatToStrGeneral(double Number, char DecimalSeparator) {
  if (std::isnan(Number)) return "Nan";
  if (std::isinf(Number)) return Number > 0 ? "Inf" : "-Inf";
  if (Number == 0) return "0";

  // Fifteen significant digits, correctly rounded: d.dddddddddddddde±x.
  char buffer[64];
  const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, Number, std::chars_format::scientific, 14);
  if (ec != std::errc()) return "Nan";
  const std::string_view raw(buffer, std::size_t(end - buffer));
  const bool negative = raw.front() == '-';
  const std::size_t e = raw.find('e');
  std::string digits;
  for (char c : raw.substr(negative ? 1 : 0, e - (negative ? 1 : 0)))
    if (c != '.') digits += c;
  digits.erase(digits.find_last_not_of('0') + 1);  // the first digit is never 0

  int exponent = 0;
  std::string_view exponentText = raw.substr(e + 1);
  if (exponentText.front() == '+') exponentText.remove_prefix(1);
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

  std::string text = negative ? "-" : "";
  if (exponent < -5 || exponent > 14) {
    text += digits.front();
    if (digits.size() > 1) text += DecimalSeparator + digits.substr(1);
    char power[16];
    const auto written = std::to_chars(power, power + sizeof power, exponent);
    text += 'E';
    text.append(power, written.ptr);
  } else if (exponent < 0) {
    text += '0';
    text += DecimalSeparator;
    text += std::string(std::size_t(-exponent - 1), '0') + digits;
  } else {
    const std::size_t whole = std::size_t(exponent) + 1;
    if (digits.size() <= whole) {
      text += digits + std::string(whole - digits.size(), '0');
    } else {
      text += digits.substr(0, whole);
      text += DecimalSeparator;
      text += digits.substr(whole);
    }
  }
  return text;
}
