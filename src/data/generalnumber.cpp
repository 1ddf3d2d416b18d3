/*
 * Writes doubles as text in a general form or an exponent form, with a chosen decimal separator.
 * Zero, NaN and the infinities get fixed texts first. Any other number is taken apart by
 * std::to_chars in scientific notation into sign, significant digits and decimal exponent, and the
 * chosen form lays those parts out.
 */
#include "data/generalnumber.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace {

// A finite, non-zero number in scientific notation, taken apart.
struct Scientific {
  bool Negative = false;
  std::string Digits;  // significant digits without trailing zeros; the first is never 0
  int Exponent = 0;
};

// precision: digits after the first, or none for the shortest that reads back.
std::optional<Scientific> ToScientific(double Number, std::optional<int> Precision) {
  char buffer[64];
  const auto [end, ec] =
      Precision ? std::to_chars(buffer, buffer + sizeof buffer, Number, std::chars_format::scientific, *Precision)
                : std::to_chars(buffer, buffer + sizeof buffer, Number, std::chars_format::scientific);
  if (ec != std::errc()) return std::nullopt;
  const std::string_view raw(buffer, std::size_t(end - buffer));
  Scientific s;
  s.Negative = raw.front() == '-';
  const std::size_t e = raw.find('e');
  for (char c : raw.substr(s.Negative ? 1 : 0, e - (s.Negative ? 1 : 0)))
    if (c != '.') s.Digits += c;
  s.Digits.erase(s.Digits.find_last_not_of('0') + 1);
  std::string_view exponentText = raw.substr(e + 1);
  // std::from_chars takes no leading plus sign, so it is removed first.
  if (exponentText.front() == '+') exponentText.remove_prefix(1);
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), s.Exponent);
  return s;
}

std::string ExponentForm(const Scientific& s, char DecimalSeparator) {
  std::string text = s.Negative ? "-" : "";
  text += s.Digits.front();
  if (s.Digits.size() > 1) text += DecimalSeparator + s.Digits.substr(1);
  char power[16];
  const auto written = std::to_chars(power, power + sizeof power, s.Exponent);
  text += 'E';
  text.append(power, written.ptr);
  return text;
}

// The texts of the numbers that have no digits to show.
std::optional<std::string> SpecialText(double Number) {
  if (std::isnan(Number)) return "Nan";
  if (std::isinf(Number)) return Number > 0 ? "Inf" : "-Inf";
  if (Number == 0) return "0";
  return std::nullopt;
}

}  // namespace

std::string FloatToStrGeneral(double Number, char DecimalSeparator) {
  if (auto special = SpecialText(Number)) return *special;
  // Fifteen significant digits, correctly rounded: d.dddddddddddddde±x.
  const auto s = ToScientific(Number, 14);
  if (!s) return "Nan";
  if (s->Exponent < -5 || s->Exponent > 14) return ExponentForm(*s, DecimalSeparator);
  const std::string& digits = s->Digits;
  std::string text = s->Negative ? "-" : "";
  if (s->Exponent < 0) {
    // 0.00125 has Digits "125" and Exponent -3, so two zeros go between the point and the digits.
    text += '0';
    text += DecimalSeparator;
    text += std::string(std::size_t(-s->Exponent - 1), '0') + digits;
  } else {
    const std::size_t whole = std::size_t(s->Exponent) + 1;
    if (digits.size() <= whole) {
      // When the digits stop short of the units place, zeros fill it: Digits "25" with Exponent 3
      // gives 2500.
      text += digits + std::string(whole - digits.size(), '0');
    } else {
      // Digits "125" with Exponent 1 gives 12.5.
      text += digits.substr(0, whole);
      text += DecimalSeparator;
      text += digits.substr(whole);
    }
  }
  return text;
}

std::string FloatToStrExponent(double Number, char DecimalSeparator) {
  if (auto special = SpecialText(Number)) return *special;
  // Without a precision, to_chars gives the shortest digits that read back as the same double.
  const auto s = ToScientific(Number, std::nullopt);
  return s ? ExponentForm(*s, DecimalSeparator) : "Nan";
}
