#include "data/uutils.h"

#include "data/uconst.h"
#include "data/generalnumber.h"
#include "data/numread.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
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
constexpr double kExactWholeLimit = 9007199254740992.0;

// digits * 10^exponent, rounded once, when both factors are exact doubles.
bool ScaledExactly(double digits, int exponent, double& result) {
  if (exponent > kMostExactPower || exponent < -kMostExactPower) return false;
  result = exponent >= 0 ? digits * kExactPowersOfTen[exponent] : digits / kExactPowersOfTen[-exponent];
  return true;
}

// The decimal that reads back as Value, moved by Shift decimal places and
// read again: Value written as 2.4 becomes the double that 2400 or 0.0024
// reads as, whatever the binary error of 2.4 itself. A value of at most 15
// significant digits is always the decimal it was typed as.
double ShiftDecimal(double Value, int Shift) {
  // Fewest places first: whole digits over a power of ten, multiplied or
  // divided once, are rounded once (as reading "24e2" is).
  for (int places = 0; places <= 17; ++places) {
    const double scaled = std::nearbyint(Value * kExactPowersOfTen[places]);
    if (!(std::fabs(scaled) < kExactWholeLimit)) break;
    if (scaled / kExactPowersOfTen[places] != Value) continue;
    double result;
    if (ScaledExactly(scaled, Shift - places, result)) return result;
    break;
  }
  // Otherwise the shortest text of the value, with its exponent moved.
  char text[64];
  const auto written = std::to_chars(text, text + 40, Value, std::chars_format::scientific);
  char* exponentMark = std::find(text, written.ptr, 'e');
  int exponent = 0;
  std::from_chars(exponentMark + (exponentMark[1] == '+' ? 2 : 1), written.ptr, exponent);
  const auto end = std::to_chars(exponentMark + 1, text + sizeof text, exponent + Shift).ptr;
  double result;
  const auto read = std::from_chars(text, end, result);
  if (read.ec != std::errc()) return Value * std::pow(10.0, double(Shift));  // beyond the double range
  return result;
}

}  // namespace

double ConvertUnits(int OldUnits, int NewUnits, double Frequency) {
  if (OldUnits == fuUndefined || NewUnits == fuUndefined || OldUnits == NewUnits) return Frequency;
  const auto named = [](int units) { return units >= fuHz && units <= fuTHz; };
  if (!named(OldUnits) || !named(NewUnits) || !std::isfinite(Frequency) || Frequency == 0)
    return Frequency * GetCoefficient(OldUnits, NewUnits);
  return ShiftDecimal(Frequency, (OldUnits - NewUnits) * 3);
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
