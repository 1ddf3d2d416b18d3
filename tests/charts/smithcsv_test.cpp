/*
 * Tests SmithCsvText, which writes a polar series as CSV text with CRLF line ends in either the
 * real/imaginary or the magnitude/angle layout, and the helpers that turn series titles into CSV
 * file names.
 */
#include "charts/smithcsv.h"

#include <gtest/gtest.h>

#include <numbers>

#include "charts/usmithhelper.h"
#include "plot/tpolarseries.h"

namespace {

// Real and imaginary values come from the point label, while magnitude is y and angle is x. Values
// are written shortly: 50.00001 becomes 50, 0.123456 becomes 0.1235, and 1e-6 becomes 1E-6.
TEST(SmithCsvTest, BothLayoutsLineByLine) {
  TPolarSeries s;
  s.AddXY(-std::numbers::pi / 2, 25, SmithPointLabel(0.5, fuGHz, 30, -40));
  s.AddXY(0, 1e-6, SmithPointLabel(1.25, fuGHz, 50.00001, 0.123456));
  EXPECT_EQ(SmithCsvText(s, SmithCsvLayout::RealImaginary),
            "Freq, Real, Imaginary\r\n"
            "0.5, 30, -40\r\n"
            "1.25, 50, 0.1235\r\n");
  EXPECT_EQ(SmithCsvText(s, SmithCsvLayout::MagnitudeAngle),
            "Freq, Magnitude, Angle\r\n"
            "0.5, 25, -1.5707963267949\r\n"
            "1.25, 1E-6, 0\r\n");
}

// A label of another shape gives an empty real/imaginary row. The magnitude/angle row still writes
// y and x, with the frequency taken from the label when it is there. An empty series writes only
// the header.
TEST(SmithCsvTest, LabelsOfAnotherShape) {
  TPolarSeries s;
  s.AddXY(1, 2, "Freq:  1 GHz Re: 1 Ohm Im: 2 Ohm");  // two blanks: ten words
  s.AddXY(3, 4, "");
  s.AddXY(5, 6, "Freq: 7");
  EXPECT_EQ(SmithCsvText(s, SmithCsvLayout::RealImaginary), "Freq, Real, Imaginary\r\n\r\n\r\n\r\n");
  EXPECT_EQ(SmithCsvText(s, SmithCsvLayout::MagnitudeAngle),
            "Freq, Magnitude, Angle\r\n"
            ", 2, 1\r\n"
            ", 4, 3\r\n"
            "7, 6, 5\r\n");
  EXPECT_EQ(SmithCsvText(TPolarSeries(), SmithCsvLayout::MagnitudeAngle), "Freq, Magnitude, Angle\r\n");
}

// Commas, path separators, reserved characters and control bytes each become an underscore. Other
// bytes are kept.
TEST(SmithCsvTest, TitlesBecomeNamesInsideTheFolder) {
  const struct {
    const char* title;
    const char* name;
  } cases[] = {
      {"S1,1 filter", "S1_1 filter"},
      {"S1,1 ../../etc/passwd", "S1_1 .._.._etc_passwd"},
      {"S2,2 a\\b:c*d?e\"f<g>h|i", "S2_2 a_b_c_d_e_f_g_h_i"},
      {"S1,1 tab\there\x7f\x01", "S1_1 tab_here__"},
      {"S1,1 \xc3\xa9t\xc3\xa9", "S1_1 \xc3\xa9t\xc3\xa9"},  // letters beyond ASCII stay
  };
  for (const auto& c : cases) EXPECT_EQ(CsvBaseName(c.title), c.name) << c.title;
}

// ".csv" is appended, and clashing names, compared without case, get _2, _3 and so on. Names the
// predicate marks as reserved are skipped.
TEST(SmithCsvTest, NamesThatMeetGetNumberedInsteadOfOverwriting) {
  EXPECT_EQ(CsvFileNames({"S1,1 a?b", "S1,1 a*b", "S1,1 a_b", "S2,2 a", "s1,1 A_B"}),
            (std::vector<std::string>{"S1_1 a_b.csv", "S1_1 a_b_2.csv", "S1_1 a_b_3.csv", "S2_2 a.csv",
                                      "s1_1 A_B_4.csv"}));
  // A title that reads like a numbered name does not take a later one's place.
  EXPECT_EQ(CsvFileNames({"x_2", "x", "x"}), (std::vector<std::string>{"x_2.csv", "x.csv", "x_3.csv"}));
  // A reserved name (the loaded data file, say) is never given.
  EXPECT_EQ(CsvFileNames({"S1,1 amp", "S1,1 amp"}, [](const std::string& name) { return name == "S1_1 amp.csv"; }),
            (std::vector<std::string>{"S1_1 amp_2.csv", "S1_1 amp_3.csv"}));
}

}  // namespace
