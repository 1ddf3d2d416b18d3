/*
 * Turns a chart series into CSV text and derives file names for such exports. Real/imaginary rows
 * take their three fields from words 1, 4 and 7 of each point label. Magnitude/angle rows take the
 * label's word 1, then the point's Y and X. CsvFileNames cleans each title with CsvBaseName and
 * numbers any repeats.
 */
#include "charts/smithcsv.h"

#include <charconv>
#include <unordered_set>

#include "data/generalnumber.h"
#include "data/uutils.h"

namespace {

// Splits at every single blank: consecutive blanks give empty words.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  for (;;) {
    const std::size_t blank = text.find(' ', start);
    // When no blank is left, blank - start wraps to a huge count, which substr cuts down to the
    // rest of the text, so the last word is taken whole.
    words.push_back(text.substr(start, blank - start));
    if (blank == std::string_view::npos) return words;
    start = blank + 1;
  }
}

bool NoPartOfAFileName(unsigned char c) {
  return c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' ||
         c == '<' || c == '>' || c == '|' || c == ',';
}

}  // namespace

std::string SmithCsvText(const TChartSeries& Series, SmithCsvLayout Layout) {
  const bool realImaginary = Layout == SmithCsvLayout::RealImaginary;
  std::string text = realImaginary ? "Freq, Real, Imaginary\r\n" : "Freq, Magnitude, Angle\r\n";
  for (std::size_t i = 0; i < Series.Count(); ++i) {
    const std::string label = Series.GetLabel(i);
    const std::vector<std::string_view> w = Words(label);
    if (realImaginary) {
      // A label that does not split into exactly nine words gives a row holding only its line
      // break.
      if (w.size() == 9) {
        text += w[1];
        text += ", ";
        text += w[4];
        text += ", ";
        text += w[7];
      }
    } else {
      if (w.size() > 1) text += w[1];
      text += ", " + FloatToStrGeneral(Series.GetYValue(i)) + ", " + FloatToStrGeneral(Series.GetXValue(i));
    }
    text += "\r\n";
  }
  return text;
}

std::string CsvBaseName(std::string_view Title) {
  std::string name(Title);
  for (char& c : name)
    if (NoPartOfAFileName(static_cast<unsigned char>(c))) c = '_';
  return name;
}

std::vector<std::string> CsvFileNames(const std::vector<std::string>& Titles,
                                      const std::function<bool(const std::string&)>& Reserved) {
  std::vector<std::string> names;
  std::unordered_set<std::string> given;  // upper-cased
  for (const std::string& title : Titles) {
    const std::string base = CsvBaseName(title);
    std::string name = base + ".csv";
    // Names are compared after UpperCaseAscii against names already given and checked with
    // Reserved; repeats count up from 2, so titles x, x, x give x.csv, x_2.csv, x_3.csv.
    for (int n = 2; given.count(UpperCaseAscii(name)) || (Reserved && Reserved(name)); ++n) {
      char digits[16];
      const auto written = std::to_chars(digits, digits + sizeof digits, n);
      name = base + "_" + std::string(digits, written.ptr) + ".csv";
    }
    given.insert(UpperCaseAscii(name));
    names.push_back(name);
  }
  return names;
}
