#include "data/uutils.h"

#include "data/uconst.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <random>

double GetCoefficient(int OldUnits, int NewUnits) {
  if (OldUnits == fuUndefined || NewUnits == fuUndefined) return 1.0;
  return std::pow(10.0, double(OldUnits - NewUnits) * 3.0);
}

double ConvertUnits(int OldUnits, int NewUnits, double Frequency) {
  return Frequency * GetCoefficient(OldUnits, NewUnits);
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
