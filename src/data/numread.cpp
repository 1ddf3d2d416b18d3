#include "data/numread.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "data/numread_inline.h"

namespace {

using namespace numread_detail;

// Scans a decimal number (no sign) from s[pos]; returns the end position or
// npos when there is no number there.
std::size_t ScanDecimal(std::string_view s, std::size_t pos) {
  std::size_t i = pos;
  std::size_t intDigits = 0, fracDigits = 0;
  while (i < s.size() && IsDigit(s[i])) ++i, ++intDigits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) ++i, ++fracDigits;
  }
  if (intDigits + fracDigits == 0) return std::string_view::npos;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
    std::size_t expDigits = 0;
    while (j < s.size() && IsDigit(s[j])) ++j, ++expDigits;
    if (expDigits > 0) i = j;  // an exponent without digits is not part of the number
  }
  return i;
}

}  // namespace

namespace numread_detail {

[[gnu::noinline]] double Convert(std::string_view digits, bool negative) {
  double v = 0.0;
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v,
                                   std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // from_chars leaves the value alone: decide between overflow and underflow
    // from the decimal exponent of the text.
    long exp10 = 0;
    std::size_t e = digits.find_first_of("eE");
    std::string_view mantissa = digits.substr(0, e);
    if (e != std::string_view::npos) {
      std::string_view ex = digits.substr(e + 1);
      bool neg = !ex.empty() && ex[0] == '-';
      if (!ex.empty() && (ex[0] == '-' || ex[0] == '+')) ex.remove_prefix(1);
      for (char c : ex) exp10 = std::min<long>(exp10 * 10 + (c - '0'), 100000);
      if (neg) exp10 = -exp10;
    }
    // Position of the first significant digit relative to the decimal point.
    std::size_t dot = mantissa.find('.');
    std::size_t intLen = dot == std::string_view::npos ? mantissa.size() : dot;
    long magnitude = 0;
    bool found = false;
    for (std::size_t k = 0; k < mantissa.size(); ++k) {
      char c = mantissa[k];
      if (c == '.' || c == '0') continue;
      magnitude = k < intLen ? long(intLen - k) : -long(k - intLen - 1);
      found = true;
      break;
    }
    v = (found && magnitude + exp10 > 0) ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return negative ? -v : v;
}

}  // namespace numread_detail

bool ReadPlainNumber(std::string_view text, double& value) { return ReadNumber(text, value); }

double PlainNumberOr0(std::string_view text) {
  double v = 0.0;
  return ReadNumber(text, v) ? v : 0.0;
}

std::size_t ReadPlainNumbers(const std::string_view* texts, std::size_t count, double* values) {
  for (std::size_t i = 0; i < count; ++i)
    if (!ReadNumber(texts[i], values[i])) return i;
  return count;
}

std::size_t PlainNumberPrefix(std::string_view text) {
  if (text.empty()) return 0;
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  std::size_t end = ScanDecimal(text, i);
  return end == std::string_view::npos ? 0 : end;
}
