#include "ui/umatrixvalues.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "data/numread.h"
#include "data/usnp.h"
#include "ui/umatrixformat.h"

namespace {

constexpr double kScientificBelow = 0.0001;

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
  bool any = false;
  TDoublePoint range;
  for (int i = 0; i < data.GetCount(); ++i) {
    const TNetworkParameter point = data.GetParameter(i);
    const double frequency = data.FrequencyValue(i);
    for (int j = 0; j < point.GetCount(); ++j) {
      const double v = point.GetPair(j).AsDisplay(Display, format, frequency);
      if (!std::isfinite(v)) continue;
      if (!any) range = {v, v};
      any = true;
      range.X = std::min(range.X, v);
      range.Y = std::max(range.Y, v);
    }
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
