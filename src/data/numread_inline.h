#pragma once

// The plain reading of numbers (numread.h) as an inline function, for the
// loops that read millions of them; everything else calls ReadPlainNumber.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include "data/numread.h"

// A number read from text, and how it stands in decimals: `Digits` (no
// sign) divided by ten to the `Places`, negated when `Negative`, is the
// very double read. Places is -1 where the reading took another way (an
// exponent past the digits, too many digits, "inf", ...); then `Value`
// holds the number.
struct TReadNumber {
  double Value = 0;
  std::uint64_t Digits = 0;
  int Places = -1;
  bool Negative = false;

  double Get() const {
    static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (Places < 0) return Value;
    if (Digits == 0) return Negative ? -0.0 : 0.0;
    // As the reading divides: both exact, so rounded once.
    const double m = Negative ? -double(Digits) : double(Digits);
    return m / kPowersOfTen[Places];
  }
};

namespace numread_detail {

inline constexpr std::size_t kMaxTextLength = MaxNumberTextLength;

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

inline char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

inline bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != b[i]) return false;
  return true;
}

// The full conversion of digits (no sign) that the fast reading gives up on.
double Convert(std::string_view digits, bool negative);

// Digits of a number collected into an integer: up to 19 of them (leading
// zeros included) fit exactly; more make the fast reading give up.
struct DigitRun {
  std::uint64_t Mantissa = 0;
  int Count = 0;
  bool Exact = true;
};

// The value of the eight-digit decimal whose digits (0..9) are the bytes of
// v, the first digit in the lowest byte.
inline std::uint64_t EightDigitsValue(std::uint64_t v) {
  v = (v * 10) + (v >> 8);
  return (((v & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
          (((v >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >> 32;
}

// Consumes the digits at s[i..n) into `run`; returns how many there were.
[[gnu::always_inline]] inline std::size_t TakeDigits(const char* s, std::size_t& i, std::size_t n, DigitRun& run) {
  const std::size_t start = i;
  if constexpr (std::endian::native == std::endian::little) {
    // Eight bytes at a time: the leading digits of each block are converted
    // together, as a number with zeros in front.
    while (i + 8 <= n && run.Count + 8 <= 19) {
      std::uint64_t v;
      std::memcpy(&v, s + i, 8);
      const std::uint64_t x = v ^ 0x3030303030303030ull;  // digits become 0..9
      // High bit set in each byte that is no digit; a carry can only reach
      // bytes after the first such byte.
      const std::uint64_t other = ((x + 0x7676767676767676ull) | x) & 0x8080808080808080ull;
      const int count = other ? std::countr_zero(other) / 8 : 8;
      if (count == 0) break;
      static constexpr std::uint64_t kScale[] = {1,      10,      100,      1000,     10000,
                                                 100000, 1000000, 10000000, 100000000};
      if (count == 1) {
        run.Mantissa = run.Mantissa * 10 + (x & 0xF);
      } else {
        const std::uint64_t digits = count == 8 ? x : (x << (8 * (8 - count)));
        run.Mantissa = run.Mantissa * kScale[count] + EightDigitsValue(digits);
      }
      run.Count += count;
      i += std::size_t(count);
      if (count < 8) return i - start;
    }
  }
  for (; i < n && IsDigit(s[i]); ++i) {
    if (run.Count < 19) run.Mantissa = run.Mantissa * 10 + std::uint64_t(s[i] - '0');
    else run.Exact = false;
    ++run.Count;
  }
  return i - start;
}

// The digits before and after the point at s[i..n) into `run`: the count of
// all of them, and in `fractionDigits` of those after the point.
[[gnu::always_inline]] inline std::size_t TakeMantissa(const char* s, std::size_t& i, std::size_t n, DigitRun& run,
                                                       long& fractionDigits) {
  std::size_t digits = TakeDigits(s, i, n, run);
  fractionDigits = 0;
  if (i < n && s[i] == '.') {
    ++i;
    fractionDigits = long(TakeDigits(s, i, n, run));
    digits += std::size_t(fractionDigits);
  }
  return digits;
}

// The exponent at s[i..n) ("e" or "E", a sign, at least one digit), taken
// when there is one; 0 and nothing taken when there is none. `AtTextEnd`:
// the number ends the text, so a two-digit exponent can be taken at once.
template <bool AtTextEnd>
[[gnu::always_inline]] inline long TakeExponent(const char* s, std::size_t& i, std::size_t n) {
  if (i >= n || (s[i] != 'e' && s[i] != 'E')) return 0;
  std::size_t j = i + 1;
  const long exponentSign = (j < n && s[j] == '-') ? -1 : 1;
  j += std::size_t(j < n && (s[j] == '+' || s[j] == '-'));
  const std::size_t firstExponentDigit = j;
  long exponent = 0;
  if (AtTextEnd && j + 2 == n && IsDigit(s[j]) && IsDigit(s[j + 1])) {
    // The usual two-digit exponent, last in the text.
    exponent = (s[j] - '0') * 10 + (s[j + 1] - '0');
    j = n;
  } else {
    for (; j < n && IsDigit(s[j]); ++j) exponent = std::min<long>(exponent * 10 + (s[j] - '0'), 100000);
  }
  if (j == firstExponentDigit) return 0;  // an exponent without digits is not part of the number
  i = j;
  return exponent * exponentSign;
}

// The value of a number read as digits (`run`, of which `fractionDigits`
// follow the point) and a decimal exponent; `body` is its text without the
// sign, for the full conversion where the digits do not fit.
[[gnu::always_inline]] inline double ValueOf(const DigitRun& run, long fractionDigits, long exponent, bool negative,
                                             std::string_view body) {
  if (run.Exact) {
    const std::uint64_t mantissa = run.Mantissa;
    if (mantissa == 0) return negative ? -0.0 : 0.0;
    // Both factors are exact doubles, so one multiplication or division
    // rounds correctly: the same result as the full conversion.
    static constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const long scale = exponent - fractionDigits;
    if (mantissa <= (std::uint64_t(1) << 53) && scale >= -22 && scale <= 22) {
      // The sign goes on the mantissa, which keeps the quotient off the
      // integer unit: reading the next number need not wait for it.
      const double m = negative ? -double(mantissa) : double(mantissa);
      return scale < 0 ? m / kPowersOfTen[-scale] : m * kPowersOfTen[scale];
    }
  }
  return Convert(body, negative);
}

// The whole plain reading; inlined into the loops below.
[[gnu::always_inline]] inline bool ReadNumber(std::string_view text, double& value) {
  const std::size_t n = text.size();
  if (n == 0 || n > kMaxTextLength) return false;
  const char* s = text.data();
  std::size_t i = 0;
  while (i < n && s[i] == ' ') ++i;
  // Signs come in no predictable order: take them without branching.
  const bool negative = i < n && s[i] == '-';
  i += std::size_t(i < n && (s[i] == '+' || s[i] == '-'));
  const std::size_t bodyStart = i;

  // One pass collects the digits; most file numbers fit in 19 of them,
  // and then the value needs no second scan.
  DigitRun run;
  long fractionDigits = 0;
  const std::size_t digits = TakeMantissa(s, i, n, run, fractionDigits);
  if (digits == 0) {
    const std::string_view rest = text.substr(bodyStart);
    if (EqualsNoCase(rest, "inf")) {
      value = negative ? -std::numeric_limits<double>::infinity()
                       : std::numeric_limits<double>::infinity();
      return true;
    }
    if (EqualsNoCase(rest, "nan")) {
      value = std::numeric_limits<double>::quiet_NaN();
      return true;
    }
    return false;
  }
  const long exponent = TakeExponent<true>(s, i, n);
  if (i != n) return false;
  value = ValueOf(run, fractionDigits, exponent, negative, text.substr(bodyStart));
  return true;
}

// Reads the word that begins at s[0] (a byte above 0x21) and ends at the
// first byte up to 0x21 (a blank, a control character or "!") or at `end`,
// as ReadNumber reads that word, without finding its end first: the digits
// are read where they stand. Returns the end of the word, or nullptr when
// it does not read as a number.
[[gnu::always_inline]] inline const char* ReadNumberWord(const char* s, const char* end, double& value,
                                                         TReadNumber* form = nullptr) {
  const std::size_t n = std::size_t(end - s);
  std::size_t i = 0;
  const bool negative = s[0] == '-';
  i += std::size_t(s[0] == '+' || s[0] == '-');
  const std::size_t bodyStart = i;
  DigitRun run;
  long fractionDigits = 0;
  const std::size_t digits = TakeMantissa(s, i, n, run, fractionDigits);
  const long exponent = digits > 0 ? TakeExponent<false>(s, i, n) : 0;
  if (digits == 0 || i > kMaxTextLength || (i < n && static_cast<unsigned char>(s[i]) > 0x21)) {
    // Not a plain number up to the word's end ("inf", "nan", text, a word
    // too long): the word as a whole decides.
    std::size_t wordEnd = i;
    while (wordEnd < n && static_cast<unsigned char>(s[wordEnd]) > 0x21) ++wordEnd;
    if (form) form->Places = -1;
    return ReadNumber(std::string_view(s, wordEnd), value) ? s + wordEnd : nullptr;
  }
  if (form) {
    // The division waits until the value is asked for: a store that keeps
    // the digits never needs it.
    const long places = fractionDigits - exponent;
    if (run.Exact && run.Mantissa <= (std::uint64_t(1) << 53) && places >= 0 && places <= 22) {
      form->Digits = run.Mantissa;
      form->Places = int(places);
      form->Negative = negative;
      return s + i;
    }
    form->Places = -1;
  }
  value = ValueOf(run, fractionDigits, exponent, negative, std::string_view(s + bodyStart, i - bodyStart));
  return s + i;
}

}  // namespace numread_detail

// ReadPlainNumber, inlined.
[[gnu::always_inline]] inline bool ReadPlainNumberInline(std::string_view text, double& value) {
  return numread_detail::ReadNumber(text, value);
}

// The plain reading of the word at s[0] (a byte above 0x21) that runs to
// the first byte up to 0x21 or to `end`: its end, or nullptr when the word
// is no number. The same value as ReadPlainNumber of the word.
[[gnu::always_inline]] inline const char* ReadPlainNumberWord(const char* s, const char* end, double& value) {
  return numread_detail::ReadNumberWord(s, end, value);
}

// ReadPlainNumberWord into `number`: its Get() is the value read.
[[gnu::always_inline]] inline const char* ReadPlainNumberWord(const char* s, const char* end, TReadNumber& number) {
  return numread_detail::ReadNumberWord(s, end, number.Value, &number);
}
