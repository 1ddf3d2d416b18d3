// Inputs that once broke the readers (found by the fuzz targets in
// tests/fuzz) and hostile inputs checked by hand: each must give exactly the
// outcome stated, never a crash, a hang or half-read data.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <unistd.h>

#include "data/numread.h"
#include "data/ugoals.h"
#include "data/usnp.h"
#include "data/uutils.h"

namespace {

using namespace std::string_literals;

constexpr double kInf = std::numeric_limits<double>::infinity();

struct Outcome {
  bool ok;
  int points;
  int ports;
};

struct ReaderCase {
  const char* name;
  std::string bytes;
  Outcome expected;
};

// Parses `bytes` and checks the outcome, then walks every pair the views
// could ask for.
void CheckReader(const ReaderCase& c, TSNP& snp) {
  SCOPED_TRACE(c.name);
  snp.Clear();
  snp.Lines.Assign(c.bytes);
  const bool ok = snp.Parse();
  ASSERT_EQ(ok, c.expected.ok) << snp.LastError();
  if (!ok) {
    EXPECT_FALSE(snp.LastError().empty());
  }
  const TNetworkData& data = snp.NetworkData;
  ASSERT_EQ(data.GetCount(), c.expected.points);
  ASSERT_EQ(data.Size, c.expected.ports);
  for (int p = 0; p < data.GetCount(); ++p) {
    ASSERT_EQ(data.GetParameter(p).GetCount(), data.Size * data.Size) << "point " << p;
    for (int r = 1; r <= data.Size; ++r)
      for (int s = 1; s <= data.Size; ++s) (void)data.GetSParameter(p, r, s);
  }
}

ReaderCase Case(const char* name, std::string bytes, Outcome expected) {
  return {name, std::move(bytes), expected};
}

std::string Repeat(const std::string& piece, std::size_t times) {
  std::string s;
  s.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) s += piece;
  return s;
}

// A fixed pseudo-random byte sequence, so the junk is the same every run.
std::string Junk(std::size_t size, unsigned char lowest, unsigned seed) {
  std::string s(size, '\0');
  unsigned x = seed;
  for (auto& ch : s) {
    x = x * 1103515245u + 12345u;
    ch = char(lowest + (x >> 16) % (256u - lowest));
  }
  return s;
}

}  // namespace

// Found by fuzz_touchstone.
TEST(FuzzFindingsTest, TouchstoneFindings) {
  const ReaderCase cases[] = {
      // A version 2 frequency that does not rise loaded as an unsorted trace.
      Case("falling v2 frequency",
           "[Version] 2.0\n[Number of Ports] 1\n[Network Data]\n2 0.5 0\n1 0.25 0\n[End]\n", {false, 0, 0}),
      Case("repeated v2 frequency",
           "[Version] 2.0\n[Number of Ports] 1\n[Network Data]\n1 0.5 0\n1 0.25 0\n", {false, 0, 0}),
      Case("NaN v2 frequency", "[Version] 2.0\n[Number of Ports] 1\n[Network Data]\nnan 0.5 0\n", {false, 0, 0}),
      Case("rising v2 frequencies", "[Version] 2.0\n[Number of Ports] 1\n[Network Data]\n1 0.5 0\n2 0.25 0\n",
           {true, 2, 1}),
      // The first number of a pair split across lines was kept as a view of
      // an unquoted copy that the next line freed. (Such a value no longer
      // reads as 0: the file fails instead.)
      Case("quoted value split across lines", "[Number of Ports] 1\n1 \"a\"\"b\"\n0\n", {false, 0, 0}),
      Case("quoted values split across lines", "[Number of Ports] 2\n1 0 0 \"x\"\"\"\n0 \"\"\"\" 0 0 0\n",
           {false, 0, 0}),
      // Reserving room for the rest of the file moved the first point while
      // it was being read.
      Case("room reserved after the first point", "! c\n1 0.5 0\n2 0.25 0\n3 0.125 0\n", {true, 3, 1}),
      Case("room reserved in a v2 file", "[Number of Ports] 1\n1\n0.5\n0\n2 0.25 0\n", {true, 2, 1}),
      // A second [Number of Ports] after the points made their port count
      // disagree with the points read.
      Case("port count changed under the data", "[Number of Ports] 2\n1 0 0 0 0 0 0 0 0\n[Number of Ports]1\n",
           {false, 0, 0}),
      Case("the input that found it", "! Only comments\n# GHz S DB R 50\n[Number of Ports] 2\n"
                       "1400 -0.29 -0.22\n1410 -0.29 -0.21\n1420 -0.30 -0\n[Number of Ports]1\n[Nue-",
           {false, 0, 0}),
      Case("same port count again", "[Number of Ports] 2\n1 0 0 0 0 0 0 0 0\n[Number of Ports] 2\n", {true, 1, 2}),
      Case("matrix format changed under the data",
           "[Number of Ports] 2\n[Matrix Format] Upper\n1 0 0 0 0 0 0\n[Matrix Format] Full\n2 0 0 0 0 0 0 0 0\n",
           {false, 0, 0}),
      Case("data order changed under the data",
           "[Number of Ports] 2\n1 0 0 0 0 0 0 0 0\n[Two-Port Data Order] 12_21\n", {false, 0, 0}),
  };
  TSNP snp;
  for (const auto& c : cases) CheckReader(c, snp);
  for (const auto& c : cases)
    if (std::string(c.name) == "matrix format changed under the data") {
      CheckReader(c, snp);
      EXPECT_EQ(snp.LastError(), "Line 4: [Matrix Format] changes after the data began");
    }

  snp.Clear();
  snp.Lines.Assign("[Number of Ports] 1\n1 \"0.5\"\n-0.25\n");
  ASSERT_TRUE(snp.Parse());
  EXPECT_EQ(snp.NetworkData.GetSParameter(0, 1, 1).FirstValue, 0.5);
  EXPECT_EQ(snp.NetworkData.GetSParameter(0, 1, 1).SecondValue, -0.25);
}

TEST(FuzzFindingsTest, EmptyAndBinaryInput) {
  const std::string png = "\x89PNG\r\n\x1a\n"s + Junk(4096, 0, 1);
  // High bytes only, three words to a line: nothing reads as a frequency.
  std::string threeWords;
  for (int i = 0; i < 200; ++i) threeWords += Junk(20, 128, i) + " " + Junk(7, 128, i + 1000) + "\t" + Junk(3, 128, i + 2000) + "\n";
  const ReaderCase cases[] = {
      Case("empty", "", {true, 0, 0}),
      Case("line ends only", "\n\r\n\r\r\n\n", {true, 0, 0}),
      Case("blanks and control bytes only", "\x01\x02 \t\x7f\n\x1b\x00\n"s, {true, 0, 0}),
      Case("picture file", png, {true, 0, 0}),
      Case("high-byte words", threeWords, {true, 0, 0}),
      Case("two junk words before any point", "\xfe\xff \x80\x81\n1 0 0\n", {false, 0, 0}),
      Case("NUL bytes separate words", "1\x00" "0.5\x00" "0\n"s, {true, 1, 1}),
      Case("comment of high bytes", "!" + Junk(5000, 128, 3) + "\n1 0.5 0\n", {true, 1, 1}),
  };
  TSNP snp;
  for (const auto& c : cases) CheckReader(c, snp);
  // Random bytes of every value: whatever they form, the model is whole or
  // empty with a reason.
  for (unsigned seed = 1; seed <= 20; ++seed) {
    snp.Clear();
    snp.Lines.Assign(Junk(20000, 0, seed));
    const bool ok = snp.Parse();
    if (!ok) {
      EXPECT_EQ(snp.NetworkData.GetCount(), 0);
      EXPECT_FALSE(snp.LastError().empty());
    }
    for (int p = 0; p < snp.NetworkData.GetCount(); ++p)
      EXPECT_EQ(snp.NetworkData.GetParameter(p).GetCount(), snp.NetworkData.Size * snp.NetworkData.Size);
  }
}

TEST(FuzzFindingsTest, HugeLines) {
  // One point of 1024 x 1024 pairs on a single line of about 11 MB.
  const std::string matrixLine = "1" + Repeat(" 0.125 -0.5", 1024 * 1024) + "\n";
  const std::string word(10 << 20, '7');
  const ReaderCase cases[] = {
      Case("10 MB point line", matrixLine, {true, 1, 1024}),
      Case("10 MB word", "1 0.5 0\nx" + word + "\n2 0.25 0\n", {true, 2, 1}),
      Case("10 MB number as frequency", word + " 0.5 0\n1 0.25 0\n", {false, 0, 0}),
      Case("10 MB comment", "! " + word + "\n1 0.5 0\n", {true, 1, 1}),
      Case("10 MB blank line", std::string(10 << 20, ' ') + "\n1 0.5 0\n", {true, 1, 1}),
  };
  TSNP snp;
  for (const auto& c : cases) CheckReader(c, snp);

  CheckReader(cases[0], snp);
  const TDataPair& last = snp.NetworkData.GetSParameter(0, 1024, 1024);
  EXPECT_EQ(last.FirstValue, 0.125);
  EXPECT_EQ(last.SecondValue, -0.5);
}

TEST(FuzzFindingsTest, NanAndInfinityTexts) {
  TSNP snp;
  CheckReader(Case("values", "# GHz S RI\n1 nan inf\n2 -Inf NaN\n3 +INF 0\n4 -nan 1\n", {true, 4, 1}), snp);
  const auto& a = snp.NetworkData.GetSParameter(0, 1, 1);
  EXPECT_TRUE(std::isnan(a.FirstValue));
  EXPECT_EQ(a.SecondValue, kInf);
  EXPECT_EQ(snp.NetworkData.GetSParameter(1, 1, 1).FirstValue, -kInf);
  EXPECT_EQ(snp.NetworkData.GetSParameter(2, 1, 1).FirstValue, kInf);
  EXPECT_EQ(snp.NetworkData.GetSParameter(2, 1, 1).AsMagnitude(TDataFormat::RI), kInf);
  EXPECT_TRUE(std::isnan(snp.NetworkData.GetSParameter(1, 1, 1).SecondValue));
  EXPECT_TRUE(std::isnan(snp.NetworkData.GetSParameter(3, 1, 1).FirstValue));
  EXPECT_TRUE(std::isnan(snp.NetworkData.GetSParameter(3, 1, 1).AsMagnitude(TDataFormat::RI)));

  // An infinite or NaN frequency fails the file; it used to swallow every
  // later point, then to be dropped without a word.
  CheckReader(Case("infinite frequency", "1 0.5 0\ninf 0.25 0\n2 0.125 0\n", {false, 0, 0}), snp);
  EXPECT_EQ(snp.LastError(), "Line 2: the frequency \"inf\" is not finite");
  CheckReader(Case("NaN frequency", "nan 0.5 0\n1 0.25 0\nNaN 0 0\n", {false, 0, 0}), snp);
  CheckReader(Case("NaN noise frequency", "1 0 0 0 0 0 0 0 0\nnan 1 2 3 4\n", {false, 0, 0}), snp);
}

TEST(FuzzFindingsTest, LongNumberTexts) {
  const std::string digits300(300, '9');
  const std::string fits255 = "1." + std::string(253, '0');   // 255 characters
  const std::string over255 = "1." + std::string(254, '0');   // 256 characters
  TSNP snp;
  // Longer than 255 characters is unreadable, and an unreadable value fails
  // the file.
  CheckReader(Case("300-character value", "1 " + digits300 + " 0.5\n", {false, 0, 0}), snp);
  CheckReader(Case("255 characters", "1 " + fits255 + " " + fits255 + "\n", {true, 1, 1}), snp);
  EXPECT_EQ(snp.NetworkData.GetSParameter(0, 1, 1).FirstValue, 1.0);
  CheckReader(Case("256 characters", "1 " + fits255 + " " + over255 + "\n", {false, 0, 0}), snp);
  CheckReader(Case("300-character frequency", digits300 + " 0.5 0\n2 0.25 0\n", {false, 0, 0}), snp);
  CheckReader(Case("huge exponents", "1 1e999999999999999999 1e-999999999999999999\n", {true, 1, 1}), snp);
  EXPECT_EQ(snp.NetworkData.GetSParameter(0, 1, 1).FirstValue, kInf);
  EXPECT_EQ(snp.NetworkData.GetSParameter(0, 1, 1).SecondValue, 0.0);
}

// The reader's quick path for numbers of up to 19 digits must give exactly
// what the full conversion gives, at and across its limits.
TEST(FuzzFindingsTest, NumberReadingAgreesWithFullConversion) {
  const char* texts[] = {
      "0", "-0", "0.0e99999", "1", "0.1", "0.3", "2.5e-3", "9007199254740992", "9007199254740993",
      "9007199254740993.5", "123456789012345678", "1234567890123456789", "12345678901234567890",
      "0.12345678901234567890", "00000000000000000000001", "1.000000000000000000001", "1e22", "1e23",
      "1e-22", "1e-23", "8.98846567431158e307", "1.7976931348623157e308", "2.2250738585072014e-308",
      "4.9e-324", "9.99997999900000e-01", "-2.000199012351e-12", "99999999.99999999", "12345678",
      "1234567.8", "0.00000001", ".12345678e8", "1234567890123456789e-40", "7.0e0", "1.", ".5",
  };
  for (const char* text : texts) {
    const std::string_view t(text);
    const bool negative = t[0] == '-';
    const std::string_view body = negative ? t.substr(1) : t;
    double expected = 0;
    const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), expected);
    ASSERT_EQ(ec, std::errc()) << text;
    ASSERT_EQ(end, body.data() + body.size()) << text;
    if (negative) expected = -expected;
    double value = -1;
    ASSERT_TRUE(ReadPlainNumber(text, value)) << text;
    EXPECT_EQ(value, expected) << text;
    EXPECT_EQ(std::signbit(value), std::signbit(expected)) << text;
  }
}

TEST(FuzzFindingsTest, LineEndsAndCtrlZ) {
  TSNP snp;
  CheckReader(Case("CR only", "# MHz S RI R 50\r1 0.5 0\r2 0.25 0\r", {true, 2, 1}), snp);
  EXPECT_EQ(snp.Options.FrequencyUnit, "MHZ");
  EXPECT_EQ(snp.FreqAs(1, fuHz), 2e6);
  CheckReader(Case("LF CR", "1 0.5 0\n\r2 0.25 0", {true, 2, 1}), snp);
  CheckReader(Case("CR CR LF", "1 0.5 0\r\r\n2 0.25 0\r\n", {true, 2, 1}), snp);
  CheckReader(Case("Ctrl-Z ends the text", "1 0.5 0\n\x1a" "2 0.25 0\n", {true, 1, 1}), snp);
  // Cut in the middle of a pair, the second point holds one value and the
  // first point's pair count no longer fits a square.
  CheckReader(Case("Ctrl-Z inside a line", "1 0.5 0\n2 0.25\x1a 0\n", {false, 0, 0}), snp);
  CheckReader(Case("Ctrl-Z first", "\x1a" "1 0.5 0\n", {true, 0, 0}), snp);
}

TEST(FuzzFindingsTest, MillionPoints) {
  std::string text = "# Hz S RI R 50\n";
  text.reserve(20 << 20);
  char buffer[32];
  for (int i = 1; i <= 1000000; ++i) {
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, i);
    text.append(buffer, r.ptr);
    text += (i & 1) ? " 0.5 -0.25\n" : " -0.125 1e-3\n";
  }
  TSNP snp;
  CheckReader(Case("a million points", std::move(text), {true, 1000000, 1}), snp);
  EXPECT_EQ(snp.FreqAs(999999, fuHz), 1e6);
  EXPECT_EQ(snp.NetworkData.GetSParameter(999999, 1, 1).SecondValue, 1e-3);
  EXPECT_EQ(snp.NetworkData.GetSParameter(999998, 1, 1).FirstValue, 0.5);
}

TEST(FuzzFindingsTest, GoalLinesFromHostileFiles) {
  const std::string folder = (std::filesystem::temp_directory_path() /
                              ("crv_fuzz_findings_" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(folder);
  struct GoalCase {
    const char* name;
    std::string bytes;
    int goals;
  } cases[] = {
      {"empty", "", 0},
      {"binary", Junk(50000, 0, 7), -1},  // any count; only no crash and whole goals
      {"CR only", "A;1GHz;2GHz;-3;TRUE\rB;1GHz;2GHz;-3;-6;FALSE\r", 2},
      {"Ctrl-Z ends the file", "A;1GHz;2GHz;-3;TRUE\n\x1a" "B;1GHz;2GHz;-3;TRUE\n", 1},
      {"300-character value", "A;1GHz;2GHz;" + std::string(300, '1') + ";TRUE\nB;1;2;3;TRUE\n", 1},
      {"10 MB line", std::string(10 << 20, ';') + "\nB;1;2;3;TRUE\n", 1},
      {"NaN and Inf are refused", "A;nan;inf;-inf;TRUE\nB;1 GHz;2 GHz;NaN;nan;FALSE\nC;1;2;inf;TRUE\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder + "/case.gls";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(c.bytes.data(), 1, c.bytes.size(), f), c.bytes.size());
    std::fclose(f);
    TGoals goals;
    ASSERT_TRUE(goals.Load(path));
    if (c.goals >= 0) {
      EXPECT_EQ(goals.GetCount(), c.goals);
    }
    for (int i = 0; i < goals.GetCount(); ++i) EXPECT_FALSE(goals.GetItems(i)->Title.empty());
  }
  std::filesystem::remove_all(folder);

  TGoals goals;
  for (const char* line : {"A;nan;1;-3;TRUE", "A;1;inf;-3;TRUE", "A;1;2;-inf;TRUE", "B;1 GHz;2 GHz;-3;nan;FALSE"})
    EXPECT_FALSE(goals.ParseLine(line)) << line;
  EXPECT_EQ(goals.GetCount(), 0);
}
