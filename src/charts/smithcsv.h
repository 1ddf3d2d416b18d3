#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "plot/tchartseries.h"

// The two column layouts of a Smith trace's CSV file.
enum class SmithCsvLayout {
  RealImaginary,   // "Freq, Real, Imaginary": the numbers of the point label
  MagnitudeAngle,  // "Freq, Magnitude, Angle": |G| times z0 and the angle in radians
};

// The whole file for one Smith trace: the header and one line per point,
// every line ending in CR LF. The frequency (and, for RealImaginary, the
// resistance and reactance) are the words of the point label ("Freq:", f,
// unit, "Re:", r, "Ohm", "Im:", x, "Ohm") as they stand; a label without
// those nine words gives an empty line there. MagnitudeAngle writes the
// point's Y and X in the general number form.
std::string SmithCsvText(const TChartSeries& Series, SmithCsvLayout Layout);

// A trace title as a file name without folder: "," and every character
// that is no part of a portable file name ("/", "\", ":", "*", "?", '"',
// "<", ">", "|" and control characters) become "_".
std::string CsvBaseName(std::string_view Title);

// The file names (base name and ".csv") for traces of these titles, in
// order. Titles that map to a name already given (letter case aside, as
// some file systems see it) or to a name Reserved refuses get "_2", "_3",
// ... before the extension, so no trace overwrites another.
std::vector<std::string> CsvFileNames(const std::vector<std::string>& Titles,
                                      const std::function<bool(const std::string&)>& Reserved = {});
