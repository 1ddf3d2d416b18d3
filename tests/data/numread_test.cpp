/*
 * Checks the plain number reading. ReadPlainNumber reads a whole text, PlainNumberOr0 gives 0 for
 * unreadable text, and PlainNumberPrefix measures a leading number. ReadPlainNumberWord reads a
 * word from a buffer and returns where it ends, or nullptr when it is no number. The word reading
 * is checked against the whole-text reading over a shared list of words and terminators, both into
 * a double and into a TReadNumber, which must give back the same bits.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <cstring>
#include <string>
#include <vector>

#include "data/numread.h"
#include "data/numread_inline.h"

namespace {

// A text, whether it reads as a number, and the value expected; value is only checked when
// readable is true.
struct NumberCase {
  std::string text;
  bool readable;
  double value;
};

TEST(PlainNumberTest, ReadsValueAndSuccess) {
  const double inf = std::numeric_limits<double>::infinity();
  // Out-of-range texts still read: "1e400" becomes infinity and "1e-400" becomes 0. "inf" is
  // accepted in any case, but "infinity" is not.
  const NumberCase cases[] = {
      {"1.5", true, 1.5},
      {"  1.5", true, 1.5},       // leading blanks are skipped
      {"1.5 ", false, 0},         // a trailing blank is not
      {"\t1.5", false, 0},        // nor is a leading tab
      {"+2", true, 2},
      {"-2.25", true, -2.25},
      {".5", true, 0.5},
      {"1.", true, 1.0},
      {".", false, 0},
      {"-", false, 0},
      {"", false, 0},
      {"1,5", false, 0},
      {"1.5e3", true, 1500},
      {"1.5E-3", true, 0.0015},
      {"2e+2", true, 200},
      {"1e", false, 0},
      {"1e+", false, 0},
      {"e5", false, 0},
      {"1.2.3", false, 0},
      {"--1", false, 0},
      {"0x10", false, 0},
      {"inf", true, inf},
      {"-INF", true, -inf},
      {"+Inf", true, inf},
      {"infinity", false, 0},
      {"1e400", true, inf},
      {"-1e400", true, -inf},
      {"1e-400", true, 0},
      {"12abc", false, 0},
      {"00012.50", true, 12.5},
  };
  for (const auto& c : cases) {
    // A value no case expects, so a readable case that fails to write v shows up.
    double v = -999;
    EXPECT_EQ(ReadPlainNumber(c.text, v), c.readable) << '"' << c.text << '"';
    if (c.readable) {
      EXPECT_EQ(v, c.value) << '"' << c.text << '"';
    }
    // PlainNumberOr0 must agree with ReadPlainNumber: the read value, or 0 for unreadable text
    // such as "1,5".
    EXPECT_EQ(PlainNumberOr0(c.text), c.readable ? c.value : 0.0) << '"' << c.text << '"';
  }
}

TEST(PlainNumberTest, NanInAnyCase) {
  // A sign and a leading blank are accepted on nan just as on ordinary numbers.
  for (const char* text : {"nan", "NaN", "-nan", " NAN"}) {
    double v = 0;
    EXPECT_TRUE(ReadPlainNumber(text, v)) << text;
    EXPECT_TRUE(std::isnan(v)) << text;
  }
}

TEST(PlainNumberTest, TextsLongerThan255AreUnreadable) {
  // "1." with 253 zeros is 255 characters and reads as 1. One more zero makes 256, refused for
  // length even though the value is still 1.
  const std::string ok = "1." + std::string(253, '0');
  const std::string tooLong = "1." + std::string(254, '0');
  double v = 0;
  EXPECT_TRUE(ReadPlainNumber(ok, v));
  EXPECT_EQ(v, 1.0);
  EXPECT_FALSE(ReadPlainNumber(tooLong, v));
  EXPECT_FALSE(ReadPlainNumber(std::string(300, '9'), v));
}

TEST(PlainNumberTest, PrefixStopsWhereTheNumberEnds) {
  // The prefix stops before the first character that cannot continue a number. In "1eV" the "e"
  // has no exponent digits after it, so the prefix is 1, and in "1,5GHz" the comma ends it at 1.
  EXPECT_EQ(PlainNumberPrefix("1500MHz"), 4u);
  EXPECT_EQ(PlainNumberPrefix("2.4ghz"), 3u);
  EXPECT_EQ(PlainNumberPrefix("1e9"), 3u);
  EXPECT_EQ(PlainNumberPrefix("1eV"), 1u);
  EXPECT_EQ(PlainNumberPrefix("1,5GHz"), 1u);
  EXPECT_EQ(PlainNumberPrefix("GHz"), 0u);
}

// Number words as files hold them, and a few that are no numbers.
const char* const kTrickyWords[] = {
    "0", "-0", "+0", "-0.0", ".5", "-.5", "+.5", "5.", "1.5", "+2", "-2.25", "00012.50",
    "9.9988156591627e-01", "-1.2565750475362E-02", "1e+09", "1E9", "2.5e-3", "7e0005", "1e22", "1e23",
    "1e-22", "1e-23", "4.9e-324", "2e-400", "1.7976931348623157e308", "1e309", "-1e400",
    "12345678901234567890", "0.12345678901234567890123", "123456789012345678901234567890e-10",
    "9007199254740993", "00000000000000000000000000001", "3.14159265358979323846264338327950288",
    "inf", "-INF", "+Inf", "nan", "-NaN",
    "1e", "1e+", "1.5e-", "e5", ".", "-", "+", "--1", "1.2.3", "12abc", "0x10", "1,5", "infinity", "1e5x",
};

// Compares bits, so -0 and 0 differ where == would match them. NaN never equals itself, so callers
// test isnan separately.
bool SameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }

// The word reading finds the word's end as it reads: it must accept and
// value every word exactly as the reading of the word alone does, whatever
// ends the word.
TEST(PlainNumberTest, WordReadingAgreesWithTheWholeWord) {
  std::vector<std::string> words(std::begin(kTrickyWords), std::end(kTrickyWords));
  // The two lengths on either side of the 255-character limit.
  words.push_back("1." + std::string(253, '0'));  // 255 characters: readable
  words.push_back("1." + std::string(254, '0'));  // 256: not
  words.push_back(std::string(300, '7'));
  // Decimals of every place count the digits and places can stand for.
  for (const char* word : {"-0.000", ".2047", "-204.7", "2047", "67108863", "-.67108863", "1e-22", "-5e-23", "5e2",
                           "12.5e1", "12.5e-1", "0.0000000000000000000001", "00000000000000000000.5", "9007199254740993"})
    words.push_back(word);
  // Every word is followed by each terminator in turn. Nothing, blank, tab, CR, LF, the "!" of a
  // comment and the control bytes 0x01 and 0x1A must all end a readable word.
  for (const std::string& word : words)
    for (const std::string after : {"", " 2", "\t2", "\r", "\n", "!comment", "\x01", "\x1A"}) {
      const std::string text = word + after;
      double expected = -999, got = -999;
      const bool readable = ReadPlainNumber(word, expected);
      const char* end = ReadPlainNumberWord(text.data(), text.data() + text.size(), got);
      // A disagreement on acceptance stops the test, since the checks below rely on end.
      ASSERT_EQ(end != nullptr, readable) << '"' << text << '"';
      if (!readable) continue;
      // The end points just past the word, at its terminator, not past it.
      EXPECT_EQ(end, text.data() + word.size()) << '"' << text << '"';
      EXPECT_TRUE(SameBits(got, expected) || (std::isnan(got) && std::isnan(expected))) << '"' << text << '"';
      // Read with its digits and places kept, it gives the same double.
      TReadNumber number;
      number.Value = -999;
      // The overload keeping digits and places must stop at the same place, and Get must rebuild
      // the very double the whole-text reading gives.
      EXPECT_EQ(ReadPlainNumberWord(text.data(), text.data() + text.size(), number), end) << '"' << text << '"';
      EXPECT_TRUE(SameBits(number.Get(), expected) || (std::isnan(number.Get()) && std::isnan(expected)))
          << '"' << text << '"';
    }
  // A word runs on through anything above the blank but "!".
  for (const char* text : {"1.5x", "1.5\"", "1.5#", "2e5e5", "1.5-"}) {
    double v = 0;
    // Unlike PlainNumberPrefix, the word reading does not stop at "1.5" in "1.5x": the whole run
    // is one word, and it is no number.
    EXPECT_EQ(ReadPlainNumberWord(text, text + std::strlen(text), v), nullptr) << text;
  }
}

}  // namespace
