#include "data/uutils.h"

#include "data/uconst.h"
#include "data/generalnumber.h"
#include "data/numread.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <random>

double GetCoefficient(int OldUnits, int NewUnits) {
  if (OldUnits == fuUndefined || NewUnits == fuUndefined) return 1.0;
  return std::pow(10.0, double(OldUnits - NewUnits) * 3.0);
}

namespace {

// Every power of ten up to 1e22 is a double exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMostExactPower = 22;
// Whole numbers below 2^53 are doubles exactly.
constexpr std::uint64_t kExactWholeLimit = std::uint64_t{1} << 53;
// Any decimal of at most this many significant digits reads back from the
// double it reads as: two of them never read as the same normal double.
constexpr int kSafeDigits = 15;

// X x 10^Power, rounded once: exact for |Power| <= 22 when X is a whole
// number below 2^53.
double ScaledByTen(double X, int Power) {
  return Power >= 0 ? X * kExactPowersOfTen[Power] : X / kExactPowersOfTen[-Power];
}

// A positive decimal, Digits x 10^Exponent.
struct TDecimal {
  std::uint64_t Digits;
  int Exponent;
};

// The double nearest to Decimal, rounded once, as reading its text is.
double DecimalValue(TDecimal Decimal) {
  auto [digits, exponent] = Decimal;
  // Zeros moved between the digits and the exponent keep both factors exact.
  while (exponent < -kMostExactPower && digits % 10 == 0) {
    digits /= 10;
    ++exponent;
  }
  while (exponent > kMostExactPower && digits < kExactWholeLimit / 10) {
    digits *= 10;
    --exponent;
  }
  if (digits < kExactWholeLimit && exponent >= -kMostExactPower && exponent <= kMostExactPower)
    return ScaledByTen(double(digits), exponent);
  char text[48];
  char* end = std::to_chars(text, text + 24, digits).ptr;
  *end++ = 'e';
  end = std::to_chars(end, text + sizeof text, exponent).ptr;
  double result = 0;
  if (std::from_chars(text, end, result).ec != std::errc())  // beyond the range of doubles
    return exponent < 0 ? 0.0 : std::numeric_limits<double>::infinity();
  return result;
}

// Value (positive, normal) rounded to 15 significant digits, Whole x
// 10^-Scale, when 10^Scale is a double exactly. Most values were written
// with at most 15 significant digits: this is then that decimal, the
// shortest that reads as Value, and no other decimal of 15 digits or fewer
// reads as Value.
bool FifteenDigits(double Value, double& Whole, int& Scale) {
  // Value x 10^Scale lies in [1e14, 1e15). floor(log2(Value)) comes from
  // the exponent bits; floor(that x log10(2)) is the decimal exponent of
  // Value or one less, and its whole-number form is exact for every double.
  const int binaryExponent = int(std::bit_cast<std::uint64_t>(Value) >> 52) - 1023;
  Scale = kSafeDigits - 1 - ((binaryExponent * 78913) >> 18);
  if (Scale - 1 < -kMostExactPower || Scale > kMostExactPower) return false;
  double product = ScaledByTen(Value, Scale);
  if (product >= kExactPowersOfTen[kSafeDigits]) product = ScaledByTen(Value, --Scale);
  // Rounded to the nearest whole number (product < 2^52).
  Whole = (product + 0x1p52) - 0x1p52;
  return true;
}

// The shortest decimal that reads as Value (positive, normal), from its
// shortest text; of several, the nearest to Value.
TDecimal ShortestText(double Value) {
  char text[40];
  const char* const end = std::to_chars(text, text + sizeof text, Value, std::chars_format::scientific).ptr;
  TDecimal decimal{0, 0};
  const char* c = text;
  for (bool fraction = false; *c != 'e'; ++c) {
    if (*c == '.') {
      fraction = true;
      continue;
    }
    decimal.Digits = decimal.Digits * 10 + std::uint64_t(*c - '0');
    if (fraction) --decimal.Exponent;
  }
  int exponent = 0;
  std::from_chars(c + (c[1] == '+' ? 2 : 1), end, exponent);
  decimal.Exponent += exponent;
  return decimal;
}

// Value, a decimal count of one unit, counted in a unit 10^Shift times
// smaller (Shift a multiple of 3 within +-12): the shortest decimal that
// reads as Value, its point moved, read again.
double ShiftDecimal(double Value, int Shift) {
  const double magnitude = std::fabs(Value);
  double result;
  double whole;
  int scale;
  if (std::fpclassify(magnitude) != FP_NORMAL) {
    // Zero, infinities and not-a-number keep their kind. Below the normal
    // range the shortest text holds too few digits to stand for the value:
    // its exact product, rounded once.
    result = ScaledByTen(magnitude, Shift);
  } else if (magnitude < 0x1p52 ? (magnitude + 0x1p52) - 0x1p52 == magnitude : magnitude < 0x1p53) {
    // A whole number below 2^53 is its own shortest decimal.
    result = ScaledByTen(magnitude, Shift);
  } else if (FifteenDigits(magnitude, whole, scale) && ScaledByTen(whole, -scale) == magnitude) {
    const int exponent = Shift - scale;
    result = exponent >= -kMostExactPower && exponent <= kMostExactPower
                 ? ScaledByTen(whole, exponent)
                 : DecimalValue({std::uint64_t(whole), exponent});
  } else {
    TDecimal decimal = ShortestText(magnitude);
    decimal.Exponent += Shift;
    result = DecimalValue(decimal);
  }
  return std::signbit(Value) ? -result : result;
}

bool IsNamedUnit(int Units) { return Units >= fuHz && Units <= fuTHz; }

}  // namespace

double ConvertUnits(int OldUnits, int NewUnits, double Frequency) {
  if (OldUnits == fuUndefined || NewUnits == fuUndefined || OldUnits == NewUnits) return Frequency;
  if (!IsNamedUnit(OldUnits) || !IsNamedUnit(NewUnits)) return Frequency * GetCoefficient(OldUnits, NewUnits);
  return ShiftDecimal(Frequency, (OldUnits - NewUnits) * 3);
}

void ConvertUnits(int OldUnits, int NewUnits, std::span<double> Frequencies) {
  for (double& f : Frequencies) f = ConvertUnits(OldUnits, NewUnits, f);
}

std::string UnitToString(int Index) {
  switch (Index) {
    case fuKHz: return "kHz";
    case fuMHz: return "MHz";
    case fuGHz: return "GHz";
    case fuTHz: return "THz";
    default: return "Hz";
  }
}

std::string UpperCaseAscii(std::string_view s) {
  std::string r(s);
  for (char& c : r)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return r;
}

int UnitFromString(std::string_view S) {
  const std::string u = UpperCaseAscii(S);
  if (u == "HZ") return fuHz;
  if (u == "KHZ") return fuKHz;
  if (u == "MHZ") return fuMHz;
  if (u == "GHZ") return fuGHz;
  if (u == "THZ") return fuTHz;
  return fuUndefined;
}

std::string FloatToStrFine(double Number, char DecimalSeparator) {
  if (std::isnan(Number)) return "Nan";
  if (std::isinf(Number)) return Number > 0 ? "+Inf" : "-Inf";
  char buffer[400];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, Number,
                                 std::chars_format::fixed, 4);
  std::string text(buffer, ec == std::errc() ? end : buffer);
  if (!text.empty() && text[0] == '-' && text.find_first_of("123456789") == std::string::npos)
    text.erase(0, 1);
  for (char& c : text)
    if (c == '.') c = DecimalSeparator;
  // The fixed form holds exactly one separator: drop the zeros after it,
  // then the separator itself when nothing follows it.
  const std::size_t separator = text.find(DecimalSeparator);
  if (separator != std::string::npos) {
    std::size_t end = text.find_last_not_of('0');
    if (end == separator) --end;
    text.resize(end + 1);
  }
  // Past what a number text may hold (from about 1e250 on) the digits could
  // not be read back: the exponent form instead.
  if (text.size() > MaxNumberTextLength) return FloatToStrExponent(Number, DecimalSeparator);
  return text.empty() ? "0" : text;
}

namespace {
std::minstd_rand& ColorGenerator() {
  static std::minstd_rand generator;
  return generator;
}
}  // namespace

TColor RandomColor() {
  static constexpr std::uint8_t kLevels[] = {0x00, 0x33, 0x66, 0x99, 0xCC, 0xFF};
  std::uniform_int_distribution<int> draw(0, 4);
  auto& g = ColorGenerator();
  const std::uint8_t blue = kLevels[draw(g)];
  const std::uint8_t green = kLevels[draw(g)];
  const std::uint8_t red = kLevels[draw(g)];
  return RGBToColor(red, green, blue);
}

void ResetRandomColor() { ColorGenerator().seed(); }

namespace {
std::function<std::string()>& DocumentsProvider() {
  static std::function<std::string()> provider;
  return provider;
}

std::string DefaultDocumentsFolder() {
  if (const char* xdg = std::getenv("XDG_DOCUMENTS_DIR"); xdg && std::filesystem::path(xdg).is_absolute()) return xdg;
  const std::string home = UsableHomeFolder();
  if (home.empty()) return {};
  return (std::filesystem::path(home) / "Documents").string();
}
}  // namespace

std::string UsableHomeFolder() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) return {};
  const std::filesystem::path path(home);
  std::error_code ec;
  if (!path.is_absolute() || !std::filesystem::is_directory(path, ec)) return {};
  if (std::filesystem::equivalent(path, path.root_path(), ec)) return {};
  return home;
}

void SetDocumentsFolderProvider(std::function<std::string()> provider) {
  DocumentsProvider() = std::move(provider);
}

std::string GetDocumentsDir() {
  std::string folder = DocumentsProvider() ? DocumentsProvider()() : std::string();
  if (folder.empty()) folder = DefaultDocumentsFolder();
  if (folder.empty()) return {};
  if (folder.back() != '/') folder += '/';
  return folder + kDataFolderName + "/";
}
