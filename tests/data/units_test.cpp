#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>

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
