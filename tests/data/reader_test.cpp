#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/parse_text.h"
#include "data/numread.h"
#include "data/usnp.h"
#include "data/uutils.h"
#include "settings/tempenv.h"

namespace {

using crvtest::ParseText;

TEST(ReaderTest, TwoPortFileWithOptionLine) {
  std::string text = "! header\n# GHz S MA R 50\n";
  for (int i = 0; i < 201; ++i)
    text += std::to_string(1 + i) + " 0.1 10 0.9 -20 0.9 -20 0.2 30\n";
  auto p = ParseText(text);
  ASSERT_TRUE(p->ok) << p->snp.LastError();
  const auto& d = p->snp.NetworkData;
  EXPECT_EQ(d.GetCount(), 201);
  EXPECT_EQ(d.Size, 2);
  EXPECT_EQ(d.GetParameter(0).GetCount(), 4);
  EXPECT_EQ(p->snp.Options.FrequencyUnit, "GHZ");
  EXPECT_EQ(p->snp.Options.Format, "MA");
  EXPECT_EQ(p->snp.Options.Resistance, "50");
  EXPECT_EQ(d.GetParameter(200).Frequency(), "201");
  // S11 S21 S12 S22 in file order; source 1, receive 2 is S21.
  EXPECT_EQ(d.PairIndex(2, 1), 1);
  EXPECT_EQ(d.GetSParameter(0, 2, 1).FirstValue, 0.9);
  EXPECT_EQ(d.GetSParameter(0, 1, 1).FirstValue, 0.1);
  EXPECT_EQ(d.GetSParameter(0, 2, 2).SecondValue, 30);
}

TEST(ReaderTest, OptionLines) {
  struct Case { const char* line; const char* unit; const char* parameter; const char* format; const char* r; } cases[] = {
      {"", "GHz", "S", "MA", "50"},
      {"# GHz S MA R 50", "GHZ", "S", "MA", "50"},
      {"#MHz Z RI R 75", "MHZ", "Z", "RI", "75"},
      {"# Hz S RI R", "HZ", "S", "RI", "50"},
      {"# THz S RI R 50", "GHz", "S", "RI", "50"},
      {"# khz y db r 33.3", "KHZ", "Y", "DB", "33.3"},
      // Fields are recognised by value in any order.
      {"# GHz DB S R 50", "GHZ", "S", "DB", "50"},
      {"# R 75 RI MHz", "MHZ", "S", "RI", "75"},
      {"# ri r 60 h", "GHz", "H", "RI", "60"},
      {"# MHz S RI R 50 ! a comment", "MHZ", "S", "RI", "50"},
      {"#", "GHz", "S", "MA", "50"},
  };
  // No data follow: a file of Y-, Z-, H- or G-parameters would come out as
  // S-parameters.
  for (const auto& c : cases) {
    auto p = ParseText(std::string(c.line) + "\n");
    ASSERT_TRUE(p->ok) << c.line;
    EXPECT_EQ(p->snp.Options.FrequencyUnit, c.unit) << c.line;
    EXPECT_EQ(p->snp.Options.Parameter, c.parameter) << c.line;
    EXPECT_EQ(p->snp.Options.Format, c.format) << c.line;
    EXPECT_EQ(p->snp.Options.Resistance, c.r) << c.line;
  }
}

TEST(ReaderTest, LaterOptionLineOverridesWhatItNames) {
  auto p = ParseText("# MHz S RI R 50\n# DB\n1 0 0\n");
  ASSERT_TRUE(p->ok);
  EXPECT_EQ(p->snp.Options.FrequencyUnit, "MHZ");
  EXPECT_EQ(p->snp.Options.Format, "DB");
}

// S(r, c) = r*10 + c + j(r*10 + c), so any transposition shows.
std::string MatrixLine(int n, int r, int c) {
  const std::string v = std::to_string(r * 10 + c);
  return " " + v + " " + v;
}

void ExpectTrueMatrix(const TSNP& snp, int n, int points) {
  const auto& d = snp.NetworkData;
  ASSERT_EQ(d.Size, n);
  ASSERT_EQ(d.GetCount(), points);
  for (int k = 0; k < points; ++k)
    for (int r = 1; r <= n; ++r)
      for (int c = 1; c <= n; ++c) {
        const TDataPair& pair = d.GetSParameter(k, r, c);
        EXPECT_EQ(pair.FirstValue, r * 10 + c) << "point " << k << " S" << r << c;
        EXPECT_EQ(pair.SecondValue, r * 10 + c) << "point " << k << " S" << r << c;
      }
}

TEST(ReaderTest, ThreeAndFourPortRowsAreRowMajor) {
  for (int n : {3, 4}) {
    std::string text = "# GHz S RI R 50\n";
    for (int f = 1; f <= 3; ++f) {
      text += std::to_string(f);
      // Version 1 layout: each matrix row on its own line(s), at most 4 pairs a line.
      for (int r = 1; r <= n; ++r) {
        for (int c = 1; c <= n; ++c) text += MatrixLine(n, r, c);
        text += "\n";
      }
    }
    auto p = ParseText(text);
    ASSERT_TRUE(p->ok) << p->snp.LastError();
    ExpectTrueMatrix(p->snp, n, 3);
    EXPECT_EQ(p->snp.NetworkData.GetParameter(0).GetCount(), n * n);
  }
}

TEST(ReaderTest, TwoPortColumnOrderIsHonoured) {
  // S11 S21 S12 S22 in a version 1 file.
  auto p = ParseText("# GHz S RI\n1 11 11 21 21 12 12 22 22\n2 11 11 21 21 12 12 22 22\n");
  ASSERT_TRUE(p->ok);
  ExpectTrueMatrix(p->snp, 2, 2);
}

TEST(ReaderTest, OnePortAndFrequencyLineOfOneWord) {
  auto p = ParseText("1\n11 11\n2\n11 11\n");
  ASSERT_TRUE(p->ok) << p->snp.LastError();
  ExpectTrueMatrix(p->snp, 1, 2);
}

TEST(ReaderTest, CommentsAnywhere) {
  auto p = ParseText(
      "! full line\n"
      "# GHz S RI R 50 ! after options\n"
      "1.0 0.5 -20 ! comment\n"
      "2.0 0.5 -20!glued\n"
      "3.0!x 0.5 -20\n"   // the comment starts at "!": one word left, a point without pairs
      "   ! indented comment\n");
  EXPECT_FALSE(p->ok);  // the last point has no pairs
  auto q = ParseText("# GHz S RI R 50\n1.0 0.5 -20 ! comment\n2.0 0.5 -20!glued\n");
  ASSERT_TRUE(q->ok);
  EXPECT_EQ(q->snp.NetworkData.GetCount(), 2);
  EXPECT_EQ(q->snp.NetworkData.GetSParameter(1, 1, 1).SecondValue, -20);
}

TEST(ReaderTest, QuotedWordsAndTabs) {
  auto p = ParseText("1\t0.5\t\t0.25\n\"2\" 0.5 0.25\n");
  ASSERT_TRUE(p->ok) << p->snp.LastError();
  EXPECT_EQ(p->snp.NetworkData.GetCount(), 2);
  EXPECT_EQ(p->snp.NetworkData.GetSParameter(0, 1, 1).SecondValue, 0.25);
}

// A line whose frequency does not rise is dropped with the lines that go on
// with its point, and counted.
TEST(ReaderTest, FallingFrequencyLinesAreDroppedAndCounted) {
  const auto threePort = [](const char* f) {
    return std::string(f) + " 1 0 1 0 1 0\n1 0 1 0 1 0\n1 0 1 0 1 0\n";
  };
  struct Case { std::string text; int points; int dropped; int firstDropped; } cases[] = {
      {"0 1 0\n1 1 0\n", 2, 0, 0},                 // a first frequency of 0 is accepted
      {"-5 1 0\n1 1 0\n", 1, 1, 1},                // below the start value
      {"1 1 0\n1 1 0\n2 1 0\n", 2, 1, 2},          // equal frequency
      {"1 1 0\n0.5 1 0\n2 1 0\n", 2, 1, 2},        // falling frequency
      {"1 1 0\n2 1 0\n3 1 0\n4 1 0\n3.5 1 0\n5 1 0\n", 5, 1, 5},  // deep in the file
      {"1 1 0\n2 1 0\n3 1 0\n3 1 0\n4 1 0\n", 4, 1, 4},
      {"# GHz S RI\n3 1 0\n2 1 0\n1 1 0\n", 1, 2, 3},  // 3, 2, 1 GHz
      {threePort("1") + threePort("2") + threePort("2") + threePort("3"), 3, 3, 7},
      {"Freq Re Im\n1 1 0\n", 1, 0, 0},            // an odd header without "!" is text, not data
      {"", 0, 0, 0},
      {"! only comments\n# GHz S RI\n", 0, 0, 0},
  };
  for (const auto& c : cases) {
    auto p = ParseText(c.text);
    ASSERT_TRUE(p->ok) << c.text << p->snp.LastError();
    EXPECT_EQ(p->snp.NetworkData.GetCount(), c.points) << c.text;
    EXPECT_EQ(p->snp.DroppedLines, c.dropped) << c.text;
    EXPECT_EQ(p->snp.FirstDroppedLine, c.firstDropped) << c.text;
  }
  // The kept points are the rising ones, with their own values.
  auto p = ParseText("1 0.1 0\n1 0.2 0\n0.5 0.3 0\n2 0.4 0\n");
  ASSERT_EQ(p->snp.NetworkData.GetCount(), 2);
  EXPECT_EQ(p->snp.NetworkData.GetSParameter(1, 1, 1).FirstValue, 0.4);
  p->snp.Clear();
  EXPECT_EQ(p->snp.DroppedLines, 0);
  EXPECT_EQ(p->snp.FirstDroppedLine, 0);
}

TEST(ReaderTest, NoiseBlock) {
  const std::string network =
      "# GHz S MA R 50\n"
      "1 0.1 0 0.9 0 0.9 0 0.1 0\n"
      "2 0.1 0 0.9 0 0.9 0 0.1 0\n"
      "3 0.1 0 0.9 0 0.9 0 0.1 0\n";
  struct Case { std::string noise; bool ok; int points; int noiseItems; } cases[] = {
      {"1 2.5 0.5 45 0.3\n2 2.6 0.5 46 0.3\n", true, 3, 2},
      {"3 2.5 0.5 45 0.3\n", true, 3, 1},           // equal to the last frequency starts the block
      {"1 2.5 0.5 45 0.3\n5 2.7 0.5 47 0.3\n", true, 3, 2},  // once begun, higher ones are noise too
      {"1 2.5 0.5 45 0.3\nnoise 1 2 3\nx y z w v\n", true, 3, 2},  // other counts dropped
      {"4 2.5 0.5 45 0.3\n", false, 0, 0},          // above: a network point of 2 pairs
  };
  for (const auto& c : cases) {
    auto p = ParseText(network + c.noise);
    EXPECT_EQ(p->ok, c.ok) << c.noise;
    EXPECT_EQ(p->snp.NetworkData.GetCount(), c.points) << c.noise;
    EXPECT_EQ(p->snp.NoiseData.GetCount(), c.noiseItems) << c.noise;
  }
  auto p = ParseText(network + "1 2.5 0.5 45 0.3\n");
  ASSERT_EQ(p->snp.NoiseData.GetCount(), 1);
  EXPECT_EQ(p->snp.NoiseData.FNoiseItems[0].Frequency, "1");
  EXPECT_EQ(p->snp.NoiseData.FNoiseItems[0].FItems, (std::vector<std::string>{"2.5", "0.5", "45", "0.3"}));
}

TEST(ReaderTest, VersionTwoKeywords) {
  const std::string v1 = "# MHz S RI R 50\n1 11 11 21 21 12 12 22 22\n2 11 11 21 21 12 12 22 22\n";
  struct Case { std::string text; int ports; const char* resistance; } cases[] = {
      // Two-port in 12_21 order.
      {"[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 2\n[Two-Port Data Order] 12_21\n"
       "[Number of Frequencies] 2\n[Network Data]\n1 11 11 12 12 21 21 22 22\n2 11 11 12 12 21 21 22 22\n[End]\n",
       2, "50"},
      // 21_12 order, values spread across lines freely, reference on the next line.
      {"[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 2\n[Two-Port Data Order] 21_12\n[Reference]\n75 75\n"
       "[Network Data]\n1 11 11 21 21\n12 12 22 22\n2 11 11\n21 21 12 12 22 22\n[End]\nafter end is ignored\n",
       2, "75"},
      // Three ports, upper triangle.
      {"[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 3\n[Reference] 50 60\n70\n[Matrix Format] Upper\n"
       "[Network Data]\n1 11 11 12 12 13 13\n22 22 23 23\n33 33\n2 11 11 12 12 13 13 22 22 23 23 33 33\n",
       3, "50"},
      // Three ports, lower triangle.
      {"[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 3\n[Matrix Format] Lower\n[Network Data]\n"
       "1 11 11\n21 21 22 22\n31 31 32 32 33 33\n2 11 11 21 21 22 22 31 31 32 32 33 33\n",
       3, "50"},
  };
  for (const auto& c : cases) {
    auto p = ParseText(c.text);
    ASSERT_TRUE(p->ok) << c.text << "\n" << p->snp.LastError();
    EXPECT_EQ(p->snp.Options.Resistance, c.resistance);
    auto& d = p->snp.NetworkData;
    ASSERT_EQ(d.Size, c.ports);
    ASSERT_EQ(d.GetCount(), 2);
    for (int k = 0; k < 2; ++k)
      for (int r = 1; r <= c.ports; ++r)
        for (int col = 1; col <= c.ports; ++col) {
          // Triangular files hold S(r,c) for one triangle; the other is symmetric.
          const int hi = std::max(r, col), lo = std::min(r, col);
          const bool triangular = c.text.find("Matrix Format") != std::string::npos;
          const int expected = triangular ? (c.text.find("Upper") != std::string::npos ? lo * 10 + hi : hi * 10 + lo)
                                          : r * 10 + col;
          EXPECT_EQ(d.GetSParameter(k, r, col).FirstValue, expected) << "S" << r << col;
        }
  }
  // The same values as the version 1 equivalent.
  auto one = ParseText(v1);
  auto two = ParseText(cases[0].text);
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 2; ++c)
      EXPECT_EQ(one->snp.NetworkData.GetSParameter(1, r, c).FirstValue,
                two->snp.NetworkData.GetSParameter(1, r, c).FirstValue);
}

TEST(ReaderTest, VersionTwoReferencesAndNoise) {
  auto p = ParseText(
      "[Version] 2.0\n# GHz S MA R 50\n[Number of Ports] 2\n[Two-Port Data Order] 12_21\n"
      "[Reference] 25 35\n[Number of Frequencies] 1\n[Number of Noise Frequencies] 2\n"
      "[Network Data]\n1 0.1 0 0.2 0 0.3 0 0.4 0\n"
      "[Noise Data]\n1 2.5 0.5 45 0.3\n2 2.6 0.5 46 0.3\n[End]\n");
  ASSERT_TRUE(p->ok) << p->snp.LastError();
  EXPECT_EQ(p->snp.Options.Resistance, "25");
  EXPECT_EQ(p->snp.NetworkData.GetCount(), 1);
  EXPECT_EQ(p->snp.NoiseData.GetCount(), 2);
  EXPECT_EQ(p->snp.NetworkData.GetSParameter(0, 1, 2).FirstValue, 0.2);
  EXPECT_EQ(p->snp.NetworkData.GetSParameter(0, 2, 1).FirstValue, 0.3);
}

TEST(ReaderTest, VersionTwoIncompleteOrStrayDataFails) {
  const std::string head = "[Version] 2.0\n# GHz S RI R 50\n[Number of Ports] 2\n[Network Data]\n";
  EXPECT_FALSE(ParseText(head + "1 1 0 1 0 1 0\n")->ok);
  EXPECT_FALSE(ParseText(head + "1 1 0 1 0 1 0 1 0\nstray words here\n")->ok);
  EXPECT_TRUE(ParseText(head + "1 1 0 1 0 1 0 1 0\n")->ok);
}

TEST(ReaderTest, KeywordLinesIgnoredInVersionOne) {
  auto p = ParseText("[Mixed-Mode Order] D1,2 C1,2\n[Begin Information]\nanything 1 2\n[End Information]\n1 0.5 0\n");
  ASSERT_TRUE(p->ok) << p->snp.LastError();
  EXPECT_EQ(p->snp.NetworkData.GetCount(), 1);
  // A bare [Reference] takes nothing from the data line after it.
  auto q = ParseText("# GHz S RI R 75\n[Reference]\n1 0.5 0.25\n2 0.5 0.25\n");
  ASSERT_TRUE(q->ok) << q->snp.LastError();
  EXPECT_EQ(q->snp.NetworkData.GetCount(), 2);
  EXPECT_EQ(q->snp.NetworkData.GetSParameter(0, 1, 1).FirstValue, 0.5);
  EXPECT_EQ(q->snp.Options.Resistance, "75");
}

TEST(ReaderTest, ByteOrderMarkIsSkipped) {
  auto p = ParseText("\xEF\xBB\xBF# MHz S RI R 50\n1 0.5 0\n");
  ASSERT_TRUE(p->ok);
  EXPECT_EQ(p->snp.Options.FrequencyUnit, "MHZ");
  EXPECT_EQ(p->snp.Options.Format, "RI");
}

TEST(ReaderTest, FreqAs) {
  auto mhz = ParseText("# MHz S RI\n1.5 0 0\n");
  EXPECT_DOUBLE_EQ(mhz->snp.FreqAs(0, fuHz), 1.5e6);
  EXPECT_DOUBLE_EQ(mhz->snp.FreqAs(0, fuUndefined), 1.5);
  auto ghz = ParseText("1.5 0 0\n");
  EXPECT_DOUBLE_EQ(ghz->snp.FreqAs(0, fuMHz), 1500);
  EXPECT_THROW(ghz->snp.FreqAs(1, fuMHz), std::out_of_range);
  EXPECT_THROW(ghz->snp.FreqAs(-1, fuMHz), std::out_of_range);
  EXPECT_THROW(ghz->snp.NetworkData.GetParameter(0).GetPair(1), std::out_of_range);
  EXPECT_THROW(ghz->snp.NetworkData.GetSParameter(0, 2, 1), std::out_of_range);
}

TEST(ReaderTest, ShortFileNameAndClear) {
  TSNP snp;
  EXPECT_EQ(snp.GetShortFileName(), "");
  snp.Clear();
  EXPECT_EQ(snp.GetShortFileName(), "noname");
  struct Case { const char* name; const char* shortName; } cases[] = {
      {"/data/amp.s2p", "amp"}, {"C:\\data\\amp.s2p", "amp"}, {"a.b.s2p", "a.b"}, {"noext", "noext"},
  };
  for (const auto& c : cases) {
    snp.FileName = c.name;
    EXPECT_EQ(snp.GetShortFileName(), c.shortName);
  }
}

TEST(ReaderTest, ClearResetsEverythingIncludingPortCount) {
  auto p = ParseText("# MHz S RI R 75\n1 0 0 0 0 0 0 0 0\n");
  ASSERT_EQ(p->snp.NetworkData.Size, 2);
  p->snp.Clear();
  EXPECT_EQ(p->snp.NetworkData.Size, 0);
  EXPECT_EQ(p->snp.NetworkData.GetCount(), 0);
  EXPECT_EQ(p->snp.Lines.Count(), 0);
  EXPECT_EQ(p->snp.Options.FrequencyUnit, "GHz");
  EXPECT_EQ(p->snp.Options.Resistance, "50");
  EXPECT_EQ(p->snp.FileName, "noname");
}

TEST(ReaderTest, LoadFromDisk) {
  const auto dir = std::filesystem::temp_directory_path() / "crv-reader-test";
  std::filesystem::create_directories(dir);
  const auto file = dir / "dut.s1p";
  std::ofstream(file, std::ios::binary) << "# MHz S RI R 50\r\n1 0.5 0\r\n2 0.25 0\r\n";
  TSNP snp;
  snp.Clear();
  ASSERT_TRUE(snp.Load(file.string()));
  EXPECT_EQ(snp.FileName, file.string());
  EXPECT_EQ(snp.Lines.Count(), 3);
  ASSERT_TRUE(snp.Parse());
  EXPECT_EQ(snp.NetworkData.GetCount(), 2);
  EXPECT_EQ(snp.GetShortFileName(), "dut");

  TSNP missing;
  missing.Clear();
  EXPECT_TRUE(missing.Load((dir / "nope.s2p").string()));  // not an error, just nothing
  EXPECT_EQ(missing.FileName, "noname");
  EXPECT_EQ(missing.Lines.Count(), 0);

  TSNP folder;
  folder.Clear();
  EXPECT_FALSE(folder.Load(dir.string()));  // exists but cannot be read as a file
  EXPECT_EQ(folder.FileName, "noname");
  EXPECT_FALSE(folder.LastError().empty());
  std::filesystem::remove_all(dir);
}

// A point of 70 ports holds 4,900 pairs: 9,801 words on one line, more
// than the reader takes at once. Such lines read as the same data written
// in short lines, whatever their layout.
TEST(ReaderTest, LinesOfThousandsOfValuesReadAsShortOnes) {
  const int ports = 70;
  const int pairs = ports * ports;
  auto value = [](int point, int k) { return std::to_string(point) + "." + std::to_string(k); };
  auto pairText = [&](int point, int k) { return " " + value(point, 2 * k) + " -" + value(point, 2 * k + 1); };
  const std::string header = "# GHz S RI R 50\n";
  std::string rows = header, oneLine = header, continued = header, quoted = header,
              stream = "[Version] 2.0\n" + header + "[Number of Ports] 70\n[Network Data]\n";
  for (int point = 1; point <= 3; ++point) {
    const std::string f = std::to_string(point);
    rows += f;
    oneLine += f;
    continued += f + "\n";
    quoted += f;
    stream += f;
    for (int k = 0; k < pairs; ++k) {
      if (k > 0 && k % 4 == 0) rows += "\n";
      rows += pairText(point, k);
      oneLine += pairText(point, k);
      continued += pairText(point, k);
      stream += pairText(point, k);
      // Quoted words and an empty one ("") at the far end of the line.
      quoted += k + 1 < pairs ? pairText(point, k)
                              : " \"" + value(point, 2 * k) + "\" \"-" + value(point, 2 * k + 1) + "\" \"\"";
    }
    rows += "\n";
    oneLine += " ! the rest is a comment 1 2 3\n";
    continued += "\n";
    quoted += "\n";
    stream += "\n";
    // A point whose frequency does not rise is dropped, however long.
    if (point == 2) {
      oneLine += "1";
      for (int k = 0; k < pairs; ++k) oneLine += " 0 0";
      oneLine += "\n";
    }
  }

  auto reference = ParseText(rows);
  ASSERT_TRUE(reference->ok) << reference->snp.LastError();
  const TNetworkData& expected = reference->snp.NetworkData;
  ASSERT_EQ(expected.Size, ports);
  ASSERT_EQ(expected.GetCount(), 3);
  for (const std::string* text : {&oneLine, &continued, &quoted, &stream}) {
    auto p = ParseText(*text);
    ASSERT_TRUE(p->ok) << p->snp.LastError();
    const TNetworkData& got = p->snp.NetworkData;
    ASSERT_EQ(got.Size, ports);
    ASSERT_EQ(got.GetCount(), 3);
    for (int point = 0; point < 3; ++point) {
      ASSERT_EQ(got.GetParameter(point).GetCount(), pairs);
      EXPECT_EQ(got.GetParameter(point).Frequency(), expected.GetParameter(point).Frequency());
      for (int r = 1; r <= ports; ++r)
        for (int c = 1; c <= ports; ++c) {
          const TDataPair& a = got.GetSParameter(point, r, c);
          const TDataPair& b = expected.GetSParameter(point, r, c);
          ASSERT_TRUE(a.FirstValue == b.FirstValue && a.SecondValue == b.SecondValue) << point << " S" << r << "," << c;
        }
    }
  }
  EXPECT_EQ(ParseText(oneLine)->snp.DroppedLines, 1);
}

TEST(ReaderTest, LongLinesFailAsShortOnesDo) {
  const int ports = 70;
  const int pairs = ports * ports;
  std::string values, badWord;
  for (int k = 0; k < pairs; ++k) {
    values += " 0.5 0.25";
    badWord += k == 4500 ? " 0.5 0.5x" : " 0.5 0.25";  // the 9,002nd word
  }
  std::string badFrequency = "1" + values + "\n2x" + values + "\n";
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {"# GHz S RI R 50\n1" + badWord + "\n", "Line 2: \"0.5x\" is not a number"},
      {"# GHz S RI R 50\n1" + values + "\n2" + values + " 1 2\n",
       "Line 3: these values would give frequency point 2 (2) 4901 value pairs instead of 4900"},
      {"# GHz S RI R 50\n" + badFrequency, "Line 3: \"2x\" is not a number"},
      {values + "\n", "Line 1: data before the first frequency point"},
      {"[Version] 2.0\n[Number of Ports] 70\n[Network Data]\n1" + badWord + "\n", "Line 4: \"0.5x\" is not a number"},
  };
  for (const auto& c : cases) {
    auto p = ParseText(c.text);
    EXPECT_FALSE(p->ok);
    EXPECT_EQ(p->snp.LastError(), c.error);
  }
}

// Number texts that test the reading: signs, a leading "+", exponents of
// every form, more digits than a double holds, the limits of the range.
const char* const kTrickyValues[] = {
    "0", "-0", "+0.0", ".5", "-.5", "+.5", "5.", "00012.50", "9.9988156591627e-01", "-1.2565750475362E-02",
    "1e+09", "1E9", "2.5e-3", "7e0005", "1e22", "1e23", "1e-23", "4.9e-324", "2e-400", "1.7976931348623157e308",
    "1e309", "-1e400", "12345678901234567890", "0.12345678901234567890123", "9007199254740993",
    "3.14159265358979323846264338327950288", "123456789012345678901234567890e-10", "inf", "-INF", "nan",
};
constexpr std::size_t kTrickyCount = std::size(kTrickyValues);

// Every line layout goes its own way through the reader: short lines of
// numbers alone, lines with quotes or of thousands of values, version 2
// data. Each must give every value exactly as the plain reading of its text.
TEST(ReaderTest, EveryLayoutReadsValuesAsThePlainReadingDoes) {
  const int points = 3;
  // Value text j of the file, in order.
  auto value = [](std::size_t j) { return std::string(kTrickyValues[j % kTrickyCount]); };
  // A version 1 file: each point's frequency and values, split by `layout`
  // into the text of one point.
  using Layout = std::function<std::string(const std::string& frequency, const std::vector<std::string>& values)>;
  auto file = [&](int ports, const std::string& head, const Layout& layout) {
    std::string text = head;
    std::size_t j = 0;
    for (int point = 1; point <= points; ++point) {
      std::vector<std::string> values;
      for (int k = 0; k < 2 * ports * ports; ++k) values.push_back(value(j++));
      text += layout(std::to_string(point), values);
    }
    return text;
  };
  auto joined = [](const std::string& frequency, const std::vector<std::string>& values, const std::string& blank,
                   std::size_t perLine, const std::string& end) {
    std::string text = frequency;
    for (std::size_t k = 0; k < values.size(); ++k) {
      if (k > 0 && k % perLine == 0) text += end;
      text += blank + values[k];
    }
    return text + end;
  };
  const std::string v1 = "# GHz S RI R 50\n";
  auto v2 = [](int ports) {
    return "[Version] 2.0\n# GHz S RI R 50\n[Number of Ports] " + std::to_string(ports) + "\n[Network Data]\n";
  };
  const std::size_t all = std::size_t(-1);
  struct Case { const char* name; int ports; std::string text; } cases[] = {
      {"one-port lines", 1, file(1, v1, [&](auto& f, auto& v) { return joined(f, v, " ", all, "\n"); })},
      {"tabs and CR LF", 1, file(1, v1, [&](auto& f, auto& v) { return joined(f, v, "\t \t", all, "\r\n"); })},
      {"lone CR", 1, file(1, v1, [&](auto& f, auto& v) { return joined(f, v, " ", all, "\r"); })},
      {"comments glued", 1, file(1, v1, [&](auto& f, auto& v) { return joined(f, v, " ", all, "!c 1 2\n"); })},
      {"leading +", 1, file(1, v1, [&](auto& f, auto& v) { return joined("+" + f, v, " ", all, "\n"); })},
      {"a quoted word", 1, file(1, v1, [&](auto& f, auto& v) {
         auto quoted = v;
         quoted.back() = "\"" + quoted.back() + "\"";
         return joined(f, quoted, " ", all, "\n");
       })},
      {"version 2", 1, file(1, v2(1), [&](auto& f, auto& v) { return joined(f, v, " ", all, "\n"); })},
      {"two-port continued", 2, file(2, v1, [&](auto& f, auto& v) { return joined(f, v, " ", 4, "\n"); })},
      {"version 2 split", 2, file(2, v2(2), [&](auto& f, auto& v) { return joined(f, v, " ", 3, "\n"); })},
      // 2 x 46 x 46 values: more words than one batch of the reader.
      {"long lines", 46, file(46, v1, [&](auto& f, auto& v) { return joined(f, v, " ", all, "\n"); })},
      {"long lines, CR LF", 46, file(46, v1, [&](auto& f, auto& v) { return joined(f, v, "\t", all, "\r\n"); })},
      {"long version 2", 46, file(46, v2(46), [&](auto& f, auto& v) { return joined(f, v, " ", all, "\n"); })},
  };
  for (const auto& c : cases) {
    auto p = ParseText(c.text);
    ASSERT_TRUE(p->ok) << c.name << ": " << p->snp.LastError();
    const TNetworkData& d = p->snp.NetworkData;
    ASSERT_EQ(d.Size, c.ports) << c.name;
    ASSERT_EQ(d.GetCount(), points) << c.name;
    std::size_t j = 0;
    for (int point = 0; point < points; ++point) {
      EXPECT_EQ(d.FrequencyValue(point), point + 1) << c.name;
      const TNetworkParameter parameter = d.GetParameter(point);
      for (int k = 0; k < parameter.GetCount(); ++k) {
        const TDataPair pair = parameter.GetPair(k);
        for (const double got : {pair.FirstValue, pair.SecondValue}) {
          double expected = 0;
          ASSERT_TRUE(ReadPlainNumber(value(j), expected));
          ASSERT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(expected))
              << c.name << ": point " << point << ", \"" << value(j) << "\"";
          ++j;
        }
      }
    }
  }
}

// The short decimals of a wide matrix on one line, read on past the
// first batch of words and widened as the values ask: each value is its
// text's plain reading, bit for bit.
TEST(ReaderTest, ShortDecimalsOfALongLineReadAsThePlainReadingDoes) {
  const int ports = 60;
  const char* const shorts[] = {".5", "-.3", "0", "-0", "2047", "-.2047", "1e-3", "12.5e-1", "-0.000", "3."};
  struct Case {
    const char* name;
    std::vector<std::pair<std::size_t, std::string>> later;  // words put in at these places
  } cases[] = {
      {"two bytes", {}},
      {"four bytes from the middle", {{5001, "2048"}, {6000, "-.0000000000000001"}}},
      {"eight bytes at the end", {{5000, "67108863"}, {7199, "0.1234567890123"}}},
      {"an exponent past the digits", {{4500, "5e2"}, {4501, "00000000000000000000.5"}}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words;
    for (std::size_t k = 0; k < std::size_t(2 * ports * ports); ++k) words.push_back(shorts[(k * 7) % std::size(shorts)]);
    for (const auto& [at, word] : c.later) words[at] = word;
    std::string text = "# GHz S RI R 50\n1";
    for (const std::string& word : words) text += " " + word;
    auto p = ParseText(text + "\n");
    ASSERT_TRUE(p->ok) << c.name << ": " << p->snp.LastError();
    const TNetworkParameter point = p->snp.NetworkData.GetParameter(0);
    ASSERT_EQ(point.GetCount(), ports * ports) << c.name;
    for (int k = 0; k < point.GetCount(); ++k) {
      const TDataPair pair = point.GetPair(k);
      const double got[2] = {pair.FirstValue, pair.SecondValue};
      for (int i = 0; i < 2; ++i) {
        double expected = 0;
        const std::string& word = words[2 * std::size_t(k) + std::size_t(i)];
        ASSERT_TRUE(ReadPlainNumber(word, expected)) << word;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(got[i]), std::bit_cast<std::uint64_t>(expected))
            << c.name << ": value " << 2 * k + i << ", \"" << word << "\"";
      }
    }
  }
}

// The whole model, compared bit for bit: points, frequency texts, values,
// dropped lines and the error.
void ExpectSameModel(const TSNP& got, const TSNP& expected) {
  EXPECT_EQ(got.LastError(), expected.LastError());
  EXPECT_EQ(got.DroppedLines, expected.DroppedLines);
  EXPECT_EQ(got.FirstDroppedLine, expected.FirstDroppedLine);
  const TNetworkData& a = got.NetworkData;
  const TNetworkData& b = expected.NetworkData;
  ASSERT_EQ(a.Size, b.Size);
  ASSERT_EQ(a.GetCount(), b.GetCount());
  for (int point = 0; point < a.GetCount(); ++point) {
    ASSERT_EQ(a.GetParameter(point).Frequency(), b.GetParameter(point).Frequency()) << point;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(a.FrequencyValue(point)), std::bit_cast<std::uint64_t>(b.FrequencyValue(point)));
    for (int k = 0; k < a.GetParameter(point).GetCount(); ++k) {
      const TDataPair x = a.GetParameter(point).GetPair(k), y = b.GetParameter(point).GetPair(k);
      ASSERT_EQ(std::bit_cast<std::uint64_t>(x.FirstValue), std::bit_cast<std::uint64_t>(y.FirstValue)) << point;
      ASSERT_EQ(std::bit_cast<std::uint64_t>(x.SecondValue), std::bit_cast<std::uint64_t>(y.SecondValue)) << point;
    }
  }
}

// A file is read a block at a time, and lines of numbers straight from the
// block: lines, numbers and line ends that straddle blocks, every line end,
// comments, blank and dropped lines, a Ctrl-Z or a bad word far into the
// file give what the same text in memory gives.
TEST(ReaderTest, FileReadBlockByBlockGivesTheModelOfItsText) {
  std::mt19937 engine(11);
  const char* ends[] = {"\n", "\r\n", "\r"};
  int frequency = 0;
  auto number = [&] {
    return std::string(engine() % 2 ? "-" : "") + std::to_string(engine() % 10) + "." +
           std::to_string(1000000 + engine() % 9000000) + "e-0" + std::to_string(engine() % 10);
  };
  auto dataLine = [&] { return std::to_string(++frequency) + " " + number() + "\t" + number(); };
  // Lines of every kind, ended in every way, up to exactly `size` bytes.
  auto lines = [&](std::size_t size) {
    std::string text;
    while (size - text.size() >= 200) {
      const unsigned kind = engine() % 50;
      text += kind == 0 ? "! a comment 1 2 3" : kind == 1 ? "" : kind == 2 ? "1 0.5 0.5" : dataLine();
      text += ends[engine() % 3];
    }
    // The last line, padded with blanks to end where asked.
    const std::string last = dataLine();
    return text + last + std::string(size - text.size() - last.size() - 1, ' ') + "\n";
  };
  const std::string head = "# Hz S RI R 50\n";
  std::vector<std::string> texts = {head + lines(3000000), head + lines(1200000) + "1e9 x1 2\n" + lines(1000),
                                    head + lines(1500000) + "\x1A" + lines(1000)};
  // Line ends and numbers across the end of the first block read, 1 MB.
  const std::size_t block = std::size_t(1) << 20;
  for (std::size_t before = block - 12; before <= block + 1; ++before)
    for (const char* end : {"\r\n", "\r", "\n"}) {
      const std::string last = std::to_string(frequency + 1) + " 0.123456789 -0.5";
      frequency += 1;
      const std::string text = head + lines(before - head.size() - last.size()) + last + end + lines(5000);
      texts.push_back(text);
      // The line numbers after it, in the error.
      texts.push_back(text + "1e9 x1 2\n");
    }

  crvtest::TempFolder folder;
  int n = 0;
  for (const std::string& text : texts) {
    SCOPED_TRACE(n);
    const auto path = folder.path() / ("blocks" + std::to_string(n++) + ".s1p");
    crvtest::WriteBytes(path, text);
    TSNP file;
    ASSERT_TRUE(file.Load(path.string()));
    file.Parse();
    auto memory = ParseText(text);
    ExpectSameModel(file, memory->snp);
    EXPECT_TRUE(file.NetworkData.GetCount() > 1000 || file.LastError().find("\"x1\" is not a number") != std::string::npos);
  }
}

}  // namespace
