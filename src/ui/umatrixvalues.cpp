#include "ui/umatrixvalues.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "analysis/parallel.h"
#include "data/numread.h"
#include "data/usnp.h"
#include "ui/umatrixformat.h"

namespace {

constexpr double kScientificBelow = 0.0001;
// Fewer values than this are not worth a thread of their own.
constexpr std::size_t ValuesPerPart = 1 << 17;

std::size_t CellIndex(int Ports, int ACol, int ARow) {
  return std::size_t(ACol - 1) * std::size_t(Ports) + std::size_t(ARow - 1);
}

}  // namespace

std::optional<double> MatrixCellValue(const TSNP& SNP, int Display, int Point, int ACol, int ARow) {
  const TNetworkData& data = SNP.NetworkData;
  try {
    const TDataPair& pair = data.GetSParameter(Point, ARow, ACol);
    return pair.AsDisplay(Display, SNP.Options.DataFormat(), data.FrequencyValue(Point));
  } catch (const std::out_of_range&) {
    return std::nullopt;  // a point with a short pair count
  }
}

const std::string& TMatrixCells::Text(int ACol, int ARow) const { return Texts.at(CellIndex(Ports, ACol, ARow)); }

int MatrixPortCount(const TSNP& SNP, int Point) {
  const int pairs = SNP.NetworkData.GetParameter(Point).GetCount();
  return int(std::lround(std::sqrt(double(pairs))));
}

bool MatrixShowsScientific(const TSNP& SNP, int Display, int Point, bool ScienceFormat) {
  if (!ScienceFormat) return false;
  const int n = MatrixPortCount(SNP, Point);
  for (int c = 1; c <= n; ++c)
    for (int r = 1; r <= n; ++r) {
      const auto v = MatrixCellValue(SNP, Display, Point, c, r);
      if (v && std::fabs(*v) < kScientificBelow) return true;
    }
  return false;
}

std::string MatrixCellText(const TSNP& SNP, int Display, int Point, int ACol, int ARow, bool Scientific,
                           char DecimalSeparator) {
  const auto v = MatrixCellValue(SNP, Display, Point, ACol, ARow);
  if (!v) return {};
  return Scientific ? FormatMatrixScientific(*v, 4, DecimalSeparator) : FormatMatrixFixed(*v, DecimalSeparator);
}

TMatrixCells MatrixCells(const TSNP& SNP, int Display, int Point, bool ScienceFormat, char DecimalSeparator) {
  TMatrixCells cells;
  cells.Ports = MatrixPortCount(SNP, Point);
  const int n = cells.Ports;
  const bool scientific = MatrixShowsScientific(SNP, Display, Point, ScienceFormat);
  cells.Texts.resize(std::size_t(n) * std::size_t(n));
  for (int c = 1; c <= n; ++c)
    for (int r = 1; r <= n; ++r)
      cells.Texts[CellIndex(n, c, r)] = MatrixCellText(SNP, Display, Point, c, r, scientific, DecimalSeparator);
  return cells;
}

TDoublePoint MatrixThresholdRange(const TSNP& SNP, int Display) {
  const TNetworkData& data = SNP.NetworkData;
  const TDataFormat format = SNP.Options.DataFormat();
  // Every value of the file, in parts side by side, each with its own least
  // and greatest: parts of the points, or of one point's values when there
  // are a few points of many values each (a wide matrix).
  struct Part {
    bool Any = false;
    TDoublePoint Range;
  };
  auto scan = [&](Part& p, int Point, int FromPair, int ToPair) {
    const TNetworkParameter point = data.GetParameter(Point);
    const double frequency = data.FrequencyValue(Point);
    for (int j = FromPair; j < std::min(ToPair, point.GetCount()); ++j) {
      const double v = point.GetPair(j).AsDisplay(Display, format, frequency);
      if (!std::isfinite(v)) continue;
      if (!p.Any) p.Range = {v, v};
      p.Any = true;
      p.Range.X = std::min(p.Range.X, v);
      p.Range.Y = std::max(p.Range.Y, v);
    }
  };
  const std::size_t count = std::size_t(std::max(data.GetCount(), 0));
  std::vector<Part> found;
  if (count >= HardwareThreads()) {
    const std::size_t parts = PartsFor(count, ValuesPerPart / 4);
    found.resize(parts);
    RunParts(parts, HardwareThreads(), [&](std::size_t part) {
      for (std::size_t i = count * part / parts; i < count * (part + 1) / parts; ++i)
        scan(found[part], int(i), 0, std::numeric_limits<int>::max());
    });
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t pairs = std::size_t(data.GetParameter(int(i)).GetCount());
      const std::size_t parts = PartsFor(pairs, ValuesPerPart);
      const std::size_t first = found.size();
      found.resize(first + parts);
      RunParts(parts, HardwareThreads(), [&](std::size_t part) {
        scan(found[first + part], int(i), int(pairs * part / parts), int(pairs * (part + 1) / parts));
      });
    }
  }
  bool any = false;
  TDoublePoint range;
  for (const Part& p : found) {
    if (!p.Any) continue;
    range = any ? TDoublePoint{std::min(range.X, p.Range.X), std::max(range.Y, p.Range.Y)} : p.Range;
    any = true;
  }
  return range;
}

double MatrixThreshold(TDoublePoint Range, int Position) { return Range.X + Position * (Range.Y - Range.X) / 100; }

TMatrixCellStyle MatrixCellStyle(int ACol, int ARow, std::string_view CellText, double Threshold, bool Less) {
  TMatrixCellStyle style;
  if (ACol <= 0 || ARow <= 0) return style;
  style.Bold = ACol == ARow;
  if (CellText.empty()) return style;  // no value to compare
  std::string text(CellText);
  for (char& c : text)
    if (c == ',') c = '.';
  double v = 0.0;
  if (!ReadPlainNumber(text, v)) v = 0.0;
  if (std::isnan(v)) return style;
  const bool below = Threshold > v;
  style.Highlight = Less ? below : !below;
  return style;
}

std::string MatrixCellHint(const TSNP& SNP, int Display, int Point, int ACol, int ARow, char DecimalSeparator) {
  const TNetworkData& data = SNP.NetworkData;
  if (data.GetCount() == 0) return {};
  if (ACol < 1 || ARow < 1 || ACol > data.Size || ARow > data.Size) return {};
  // Named as trace titles name it: receive port (row) first.
  std::string text = "S" + std::to_string(ARow) + "," + std::to_string(ACol) + "\n";
  const auto v = MatrixCellValue(SNP, Display, std::clamp(Point, 0, data.GetCount() - 1), ACol, ARow);
  if (!v) return text;
  return text + FormatMatrixScientific(*v, Display <= 3 ? 4 : 5, DecimalSeparator);
}
