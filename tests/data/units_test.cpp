#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <string>

#include "data/numread.h"
#include "data/uutils.h"
#include "settings/tempenv.h"

namespace {

TEST(UnitsTest, CoefficientsAndConversion) {
  struct Case { int from, to; double factor; } cases[] = {
      {fuGHz, fuHz, 1e9}, {fuHz, fuTHz, 1e-12}, {fuMHz, fuHz, 1e6}, {fuHz, fuGHz, 1e-9},
      {fuGHz, fuGHz, 1},  {fuUndefined, fuGHz, 1}, {fuGHz, fuUndefined, 1}, {fuKHz, fuMHz, 1e-3},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(GetCoefficient(c.from, c.to), c.factor) << c.from << "->" << c.to;
  EXPECT_DOUBLE_EQ(ConvertUnits(fuGHz, fuMHz, 1.5), 1500);
  EXPECT_DOUBLE_EQ(ConvertUnits(fuUndefined, fuMHz, 1.5), 1.5);
}

// The text of Whole x 10^-Places, the way a user types it: (2400, 3) is
// "2.400", (24, -2) is "2400".
std::string DecimalText(std::int64_t Whole, int Places) {
  std::string digits = std::to_string(Whole);
  if (Places <= 0) return digits + std::string(std::size_t(-Places), '0');
  if (int(digits.size()) <= Places) digits.insert(0, std::size_t(Places + 1) - digits.size(), '0');
  digits.insert(digits.size() - std::size_t(Places), 1, '.');
  return digits;
}

double Typed(const std::string& text) {
  double value = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(ReadPlainNumber(text, value)) << text;
  return value;
}

// A frequency converted from any unit into any other is the very double that
// the same frequency typed in the target unit reads as.
TEST(UnitsTest, ConvertedEqualsTypedInEveryUnit) {
  struct Sweep {
    const char* what;
    std::int64_t first, last;
    int unit;  // the unit the whole numbers count in
  } sweeps[] = {
      {"whole MHz", 1, 6000, fuMHz},
      {"whole kHz in 2.4 to 2.5 GHz", 2400000, 2500000, fuKHz},
      {"whole Hz above 2.4 GHz", 2400000000, 2400100000, fuHz},
      {"whole GHz", 1, 1000, fuGHz},
  };
  for (const Sweep& sweep : sweeps) {
    long mismatches = 0;
    std::string first;
    for (std::int64_t whole = sweep.first; whole <= sweep.last; ++whole) {
      std::string texts[fuTHz + 1];
      double typed[fuTHz + 1];
      for (int u = fuHz; u <= fuTHz; ++u) {
        texts[u] = DecimalText(whole, 3 * (u - sweep.unit));
        typed[u] = Typed(texts[u]);
      }
      for (int from = fuHz; from <= fuTHz; ++from)
        for (int to = fuHz; to <= fuTHz; ++to) {
          const double converted = ConvertUnits(from, to, typed[from]);
          if (converted == typed[to]) continue;
          if (mismatches++ == 0) {
            char text[160];
            std::snprintf(text, sizeof text, "%s %s -> %.17g %s, typed %s", texts[from].c_str(),
                          UnitToString(from).c_str(), converted, UnitToString(to).c_str(), texts[to].c_str());
            first = text;
          }
        }
    }
    EXPECT_EQ(mismatches, 0) << sweep.what << ", first: " << first;
  }
}

TEST(UnitsTest, ConversionEdgeValues) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const double denormMin = std::numeric_limits<double>::denorm_min();
  struct Case {
    int from, to;
    double value, expected;
  } cases[] = {
      {fuHz, fuGHz, 2.4e9, 2.4},
      {fuGHz, fuHz, 2.4, 2.4e9},
      {fuKHz, fuMHz, 2400001, 2400.001},
      {fuMHz, fuKHz, 2400.001, 2400001},
      {fuGHz, fuMHz, 1.001, 1001},  // 1.001 x 1000 is 1000.9999999999999
      {fuHz, fuTHz, 2.4e9, 0.0024},
      {fuTHz, fuHz, 0.0024, 2.4e9},
      {fuGHz, fuMHz, -1.001, -1001},
      {fuGHz, fuMHz, 0.0, 0.0},
      {fuGHz, fuHz, inf, inf},
      {fuHz, fuGHz, -inf, -inf},
      {fuGHz, fuHz, 1.7e308, inf},  // beyond the range of doubles
      {fuHz, fuTHz, denormMin, 0.0},
      {fuTHz, fuHz, denormMin, 5e-312},  // its shortest text is 5e-324
      {fuGHz, fuMHz, 1.0 / 3.0, 333.33333333333331},  // no short decimal: its shortest text
      {fuUndefined, fuMHz, 2.4, 2.4},
      {fuGHz, fuUndefined, 2.4, 2.4},
      {fuGHz, fuGHz, 0.1 + 0.2, 0.1 + 0.2},
      {7, fuHz, 2.0, 2e21},  // a code beyond THz: its power of 1000

  };
  for (const Case& c : cases)
    EXPECT_EQ(ConvertUnits(c.from, c.to, c.value), c.expected) << c.value << " " << c.from << "->" << c.to;
  EXPECT_TRUE(std::isnan(ConvertUnits(fuGHz, fuHz, std::numeric_limits<double>::quiet_NaN())));
  EXPECT_TRUE(std::signbit(ConvertUnits(fuGHz, fuHz, -0.0)));

  // Through every unit and back again: the value it started as.
  double f = 1.001;
  int unit = fuGHz;
  for (const int next : {fuMHz, fuKHz, fuHz, fuTHz, fuGHz}) {
    f = ConvertUnits(unit, next, f);
    unit = next;
  }
  EXPECT_EQ(f, 1.001);
}

TEST(UnitsTest, NamesAndCodes) {
  EXPECT_EQ(UnitToString(fuHz), "Hz");
  EXPECT_EQ(UnitToString(fuKHz), "kHz");
  EXPECT_EQ(UnitToString(fuMHz), "MHz");
  EXPECT_EQ(UnitToString(fuGHz), "GHz");
  EXPECT_EQ(UnitToString(fuTHz), "THz");
  EXPECT_EQ(UnitToString(7), "Hz");
  EXPECT_EQ(UnitToString(fuUndefined), "Hz");

  struct Case { const char* text; int code; } cases[] = {
      {"GHz", fuGHz}, {"ghz", fuGHz}, {"kHz", fuKHz}, {"KHz", fuKHz}, {"khz", fuKHz},
      {"HZ", fuHz},   {"thz", fuTHz}, {"MHz", fuMHz}, {"Hertz", fuUndefined},
      {"", fuUndefined}, {" GHz", fuUndefined},
  };
  for (const auto& c : cases) EXPECT_EQ(UnitFromString(c.text), c.code) << c.text;
}

TEST(FloatToStrFineTest, FourDecimalsTrimmed) {
  struct Case { double number; const char* point; const char* comma; } cases[] = {
      {2.0, "2", "2"},
      {10.0, "10", "10"},
      {100, "100", "100"},
      {1000, "1000", "1000"},
      {50, "50", "50"},
      {1.5, "1.5", "1,5"},
      {1234.56789, "1234.5679", "1234,5679"},
      {0.1, "0.1", "0,1"},
      {-2.5, "-2.5", "-2,5"},
      {0.00001, "0", "0"},
      {-0.00001, "0", "0"},
      {-0.00004, "0", "0"},
      {0.0, "0", "0"},
      {3.14159265, "3.1416", "3,1416"},
      {99.99999, "100", "100"},
      {1e20, "100000000000000000000", "100000000000000000000"},
      {std::numeric_limits<double>::denorm_min(), "0", "0"},
      {std::numeric_limits<double>::quiet_NaN(), "Nan", "Nan"},
      {std::numeric_limits<double>::infinity(), "+Inf", "+Inf"},
      {-std::numeric_limits<double>::infinity(), "-Inf", "-Inf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FloatToStrFine(c.number), c.point) << c.number;
    EXPECT_EQ(FloatToStrFine(c.number, ','), c.comma) << c.number;
  }
}

TEST(RandomColorTest, OnlyTheFiveLevelsAndAllCombinations) {
  ResetRandomColor();
  std::set<TColor> seen;
  for (int i = 0; i < 20000; ++i) {
    const TColor c = RandomColor();
    for (std::uint8_t level : {RedOf(c), GreenOf(c), BlueOf(c)}) {
      EXPECT_EQ(level % 0x33, 0) << std::hex << c;
      EXPECT_NE(level, 0xFF) << std::hex << c;
    }
    EXPECT_EQ(c >> 24, 0u);
    seen.insert(c);
  }
  EXPECT_EQ(seen.size(), 125u);
}

TEST(RandomColorTest, SameSequenceAfterReset) {
  ResetRandomColor();
  const TColor a = RandomColor(), b = RandomColor();
  ResetRandomColor();
  EXPECT_EQ(RandomColor(), a);
  EXPECT_EQ(RandomColor(), b);
}

TEST(DocumentsDirTest, CorvinaInsideDocumentsWithDelimiterAndNothingCreated) {
  crvtest::TempFolder home;
  SetDocumentsFolderProvider([&] { return (home.path() / "Docs").string(); });
  EXPECT_EQ(GetDocumentsDir(), (home.path() / "Docs").string() + "/Corvina/");
  // Looking the folder up creates nothing; a command that writes there does.
  EXPECT_FALSE(std::filesystem::exists(home.path() / "Docs"));
  SetDocumentsFolderProvider([&] { return (home.path() / "Docs/").string(); });
  EXPECT_EQ(GetDocumentsDir(), (home.path() / "Docs").string() + "/Corvina/");
  SetDocumentsFolderProvider(nullptr);
}

TEST(DocumentsDirTest, WithoutAProviderTheXdgFolderOrAUsableHome) {
  crvtest::TempFolder home;
  const std::string docs = (home.path() / "MyDocs").string();
  struct Case {
    const char* what;
    std::optional<std::string> xdg, homeVariable;
    std::string expected;
  } cases[] = {
      {"XDG_DOCUMENTS_DIR", docs, home.str(), docs + "/Corvina/"},
      {"relative XDG_DOCUMENTS_DIR", "rel", home.str(), home.str() + "/Documents/Corvina/"},
      {"home", std::nullopt, home.str(), home.str() + "/Documents/Corvina/"},
      {"no home", std::nullopt, std::nullopt, ""},
      {"root as home", std::nullopt, "/", ""},
      {"relative home", std::nullopt, "home", ""},
  };
  for (const auto& c : cases) {
    crvtest::ScopedEnv xdg("XDG_DOCUMENTS_DIR", c.xdg);
    crvtest::ScopedEnv homeVariable("HOME", c.homeVariable);
    SetDocumentsFolderProvider([] { return std::string(); });  // a provider with no answer
    EXPECT_EQ(GetDocumentsDir(), c.expected) << c.what;
    SetDocumentsFolderProvider(nullptr);
    EXPECT_EQ(GetDocumentsDir(), c.expected) << c.what;
  }
  EXPECT_TRUE(crvtest::FolderEntries(home.path()).empty());
}

TEST(UsableHomeTest, AnExistingAbsoluteFolderOtherThanTheRoot) {
  crvtest::TempFolder home;
  const std::string file = (home.path() / "file").string();
  crvtest::WriteBytes(file, "x");
  struct Case {
    std::optional<std::string> value;
    bool usable;
  } cases[] = {{home.str(), true},     {std::nullopt, false}, {"", false},   {"/", false},
               {"//", false},          {"rel", false},        {file, false}, {home.str() + "/absent", false}};
  for (const auto& c : cases) {
    crvtest::ScopedEnv env("HOME", c.value);
    EXPECT_EQ(UsableHomeFolder(), c.usable ? *c.value : std::string()) << c.value.value_or("(not set)");
  }
}

TEST(TagDescriptorTest, NewTagIsEmpty) {
  TTagDescriptor tag;
  EXPECT_EQ(tag.Kind, 0);
  EXPECT_EQ(tag.Obj, nullptr);
}

}  // namespace
