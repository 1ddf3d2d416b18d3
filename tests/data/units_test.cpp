#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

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

// Conversions that differ, to the bit, from what was expected; the first
// one is described.
struct Mismatches {
  long count = 0;
  std::string first;
  void Check(const std::string& value, int from, int to, double converted, double expected) {
    if (std::bit_cast<std::uint64_t>(converted) == std::bit_cast<std::uint64_t>(expected) || count++ > 0) return;
    char text[400];
    std::snprintf(text, sizeof text, "%s %s -> %.17g %s, expected %.17g", value.c_str(), UnitToString(from).c_str(),
                  converted, UnitToString(to).c_str(), expected);
    first = text;
  }
  void Check(double value, int from, int to, double converted, double expected) {
    if (std::bit_cast<std::uint64_t>(converted) == std::bit_cast<std::uint64_t>(expected)) return;
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    Check(std::string(text), from, to, converted, expected);
  }
};

// Conversions set against typing: a frequency typed in every unit, and
// converted from each of those into each other unit.
struct TypedAgainstConverted : Mismatches {
  long compared = 0;

  // Texts[u]: the frequency typed in unit u. A conversion from a value
  // below the normal range is left out: that value stands for itself, not
  // for the text that was rounded to it.
  void Check(const std::string (&texts)[fuTHz + 1]) {
    double typed[fuTHz + 1];
    for (int u = fuHz; u <= fuTHz; ++u) typed[u] = Typed(texts[u]);
    for (int from = fuHz; from <= fuTHz; ++from) {
      if (!std::isnormal(typed[from])) continue;
      for (int to = fuHz; to <= fuTHz; ++to) {
        ++compared;
        Mismatches::Check(texts[from], from, to, ConvertUnits(from, to, typed[from]), typed[to]);
      }
    }
  }
  // Whole x 10^-Places counted in Unit, written out in full.
  void CheckDecimal(std::int64_t Whole, int Places, int Unit) {
    std::string texts[fuTHz + 1];
    for (int u = fuHz; u <= fuTHz; ++u) texts[u] = DecimalText(Whole, Places + 3 * (u - Unit));
    Check(texts);
  }
};

// A frequency converted from any unit into any other is the very double that
// the same frequency typed in the target unit reads as: whole numbers, and
// decimals of up to 15 significant digits as files hold them.
TEST(UnitsTest, ConvertedEqualsTypedInEveryUnit) {
  struct Sweep {
    const char* what;
    std::int64_t first, last;
    int unit;    // the unit the numbers count in
    int places;  // decimal places of the numbers in that unit
  } sweeps[] = {
      {"whole MHz", 1, 6000, fuMHz, 0},
      {"whole kHz in 2.4 to 2.5 GHz", 2400000, 2500000, fuKHz, 0},
      {"whole Hz above 2.4 GHz", 2400000000, 2400100000, fuHz, 0},
      {"whole GHz", 1, 1000, fuGHz, 0},
      {"11 digits from 2.4000000001 GHz", 24000000001, 24000020000, fuGHz, 10},
      {"12 digits from 999.999990000 MHz", 999999990000, 1000000010000, fuMHz, 9},
      {"13 digits from 1234.567890123 kHz", 1234567890123, 1234567910123, fuKHz, 9},
      {"14 digits from 77.777777777777 THz", 77777777777777, 77777777797777, fuTHz, 12},
      {"15 digits about 5.40444444444444 GHz", 540444444434444, 540444444454444, fuGHz, 14},
      {"15 digits about 0.100000000000000 Hz", 99999999990000, 100000000010000, fuHz, 15},
  };
  for (const Sweep& sweep : sweeps) {
    TypedAgainstConverted check;
    for (std::int64_t whole = sweep.first; whole <= sweep.last; ++whole)
      check.CheckDecimal(whole, sweep.places, sweep.unit);
    EXPECT_EQ(check.count, 0) << sweep.what << ", first: " << check.first;
  }
}

// Random decimals of 1 to 15 significant digits, typed with an exponent,
// from far below to far above any frequency: converted and typed agree
// from every normal value, also where a result falls below the normal
// range or beyond the largest double.
TEST(UnitsTest, ConvertedEqualsTypedForRandomDecimals) {
  std::mt19937_64 random(21);
  TypedAgainstConverted check;
  for (int n = 0; n < 200000; ++n) {
    const int digits = 1 + int(random() % 15);
    std::int64_t whole = 1 + std::int64_t(random() % 9);
    for (int d = 1; d < digits; ++d) whole = whole * 10 + std::int64_t(random() % 10);
    // Mostly frequencies; a fifth anywhere in the range of doubles.
    const int exponent = n % 5 == 0 ? int(random() % 640) - 330 : int(random() % 40) - 20;
    std::string texts[fuTHz + 1];
    for (int u = fuHz; u <= fuTHz; ++u)
      texts[u] = (n % 2 ? "-" : "") + std::to_string(whole) + "e" + std::to_string(exponent - 3 * u);
    check.Check(texts);
  }
  EXPECT_GT(check.compared, 3000000);
  EXPECT_EQ(check.count, 0) << "first: " << check.first;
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
      {fuTHz, fuHz, denormMin, 4.9406564584124654e-312},  // its exact product; its shortest text is 5e-324
      {fuHz, fuTHz, 1.5e-300, 1.5e-312},  // a normal value whose result is not: as "1.5e-312" reads
      {fuHz, fuTHz, -2.2250738585072014e-308, -2.2250738585072014e-320},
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

// Value x 10^Shift read from a text of Value with the exponent moved: its
// shortest text, or one with Digits digits after the point.
double TextShifted(double Value, int Shift, std::optional<int> Digits = std::nullopt) {
  char text[1000];
  const auto written = Digits ? std::to_chars(text, text + sizeof text, Value, std::chars_format::scientific, *Digits)
                              : std::to_chars(text, text + sizeof text, Value, std::chars_format::scientific);
  std::string shifted(text, written.ptr);
  const std::size_t mark = shifted.find('e');
  const int exponent = std::stoi(shifted.substr(mark + 1)) + Shift;
  shifted = shifted.substr(0, mark + 1) + std::to_string(exponent);
  double result = 0;
  if (std::from_chars(shifted.data(), shifted.data() + shifted.size(), result).ec != std::errc())
    result = std::copysign(exponent < 0 ? 0.0 : std::numeric_limits<double>::infinity(), Value);
  return result;
}

// Value x 10^Shift exactly, rounded once: 800 digits after the point hold
// the exact decimal expansion of any double (at most 767 significant digits).
double ExactlyShifted(double Value, int Shift) { return TextShifted(Value, Shift, 800); }

// Values below the normal range have too few digits for their shortest text
// to stand for them: each converts to its exact product, rounded once.
TEST(UnitsTest, SubnormalValuesConvertToTheirExactProduct) {
  const double denormMin = std::numeric_limits<double>::denorm_min();
  const double largest = std::nextafter(std::numeric_limits<double>::min(), 0.0);
  const double values[] = {denormMin, 2 * denormMin, 3 * denormMin, 7 * denormMin, 1e-322, 2.5e-320,
                           1e-315,    1.2345e-310,   1e-309,        2e-308,        largest, -denormMin,
                           -1e-312,   -largest};
  EXPECT_EQ(ExactlyShifted(denormMin, 12), 4.9406564584124654e-312);
  for (const double value : values)
    for (int from = fuHz; from <= fuTHz; ++from)
      for (int to = fuHz; to <= fuTHz; ++to)
        EXPECT_EQ(ConvertUnits(from, to, value), ExactlyShifted(value, 3 * (from - to)))
            << value << " " << UnitToString(from) << " -> " << UnitToString(to);

  // Random subnormals: half with evenly drawn bits, half with as many
  // leading zeros as not, so that the smallest get their share.
  std::mt19937_64 random(4);
  Mismatches mismatches;
  for (int n = 0; n < 100000; ++n) {
    std::uint64_t bits = random() & ((std::uint64_t{1} << 52) - 1);
    if (n % 2) bits >>= random() % 52;
    const double value = std::bit_cast<double>(bits | (n % 4 < 2 ? 0 : std::uint64_t{1} << 63));
    const int from = int(random() % 5), to = int(random() % 5);
    mismatches.Check(value, from, to, ConvertUnits(from, to, value), ExactlyShifted(value, 3 * (from - to)));
  }
  EXPECT_EQ(mismatches.count, 0) << "first: " << mismatches.first;
}

// A normal value of any length converts as its shortest text with the
// exponent moved: random doubles (mostly 16 and 17 digits), and the
// neighbours of short decimals.
TEST(UnitsTest, NormalValuesConvertAsTheirShortestTextShifted) {
  std::mt19937_64 random(17);
  Mismatches mismatches;
  for (int n = 0; n < 100000; ++n) {
    double value = std::bit_cast<double>(random());
    if (n % 2) {
      // 1 to 15 digits from 1e-12 to 1e15, then up to 3 steps aside.
      value = double(1 + random() % 999999999999999) * std::pow(10.0, double(int(random() % 27) - 26));
      for (int step = int(random() % 4); step > 0; --step) value = std::nextafter(value, (n & 2) ? 0.0 : 1e300);
    }
    if (!std::isnormal(value)) continue;
    for (int from = fuHz; from <= fuTHz; ++from)
      for (int to = fuHz; to <= fuTHz; ++to)
        mismatches.Check(value, from, to, ConvertUnits(from, to, value), TextShifted(value, 3 * (from - to)));
  }
  EXPECT_EQ(mismatches.count, 0) << "first: " << mismatches.first;
}

// Adjacent doubles keep their order in every unit: a < b gives
// ConvertUnits(a) <= ConvertUnits(b), around the places where values go by
// different ways (typed decimals and their neighbours, which have no short
// decimal; the edge of the normal range; results that fall below it or
// beyond the largest double; powers of ten and of two) and at random.
TEST(UnitsTest, AdjacentValuesKeepTheirOrderInEveryUnit) {
  std::vector<double> centres = {5.40444444444444,       5404.44444444444,
                                 1.001,                  2.4e9,
                                 1e-8,                   1e-9,
                                 1e37,                   1e36,
                                 9007199254740992.0,     9.007199254740993e-6,
                                 0.1,                    1.0,
                                 1024.0,                 0x1p-30,
                                 std::numeric_limits<double>::min(),
                                 2.2250738585072014e-296,
                                 1.7976931348623157e296,
                                 std::numeric_limits<double>::max()};
  std::mt19937_64 random(9);
  for (int n = 0; n < 2000; ++n) {
    const double value = std::bit_cast<double>(random() >> 1);
    if (std::isfinite(value)) centres.push_back(value);
  }
  long inversions = 0;
  std::string first;
  for (const double centre : centres)
    for (const double sign : {1.0, -1.0}) {
      // 2 x 40 steps around the centre, in ascending order.
      std::vector<double> run{sign * centre};
      for (int step = 0; step < 40; ++step) {
        run.insert(run.begin(), std::nextafter(run.front(), -std::numeric_limits<double>::infinity()));
        run.push_back(std::nextafter(run.back(), std::numeric_limits<double>::infinity()));
      }
      for (int from = fuHz; from <= fuTHz; ++from)
        for (int to = fuHz; to <= fuTHz; ++to) {
          double previous = ConvertUnits(from, to, run.front());
          for (std::size_t i = 1; i < run.size(); ++i) {
            const double converted = ConvertUnits(from, to, run[i]);
            if (!(previous <= converted) && inversions++ == 0) {
              char text[200];
              std::snprintf(text, sizeof text, "%.17g < %.17g %s gave %.17g > %.17g %s", run[i - 1], run[i],
                            UnitToString(from).c_str(), previous, converted, UnitToString(to).c_str());
              first = text;
            }
            previous = converted;
          }
        }
    }
  EXPECT_EQ(inversions, 0) << "first: " << first;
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
