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

// The least and greatest of the finite values added.
struct ValueRange {
  bool Any = false;
  TDoublePoint Range;

  void Add(double v) {
    if (!std::isfinite(v)) return;
    Range = Any ? TDoublePoint{std::min(Range.X, v), std::max(Range.Y, v)} : TDoublePoint{v, v};
    Any = true;
  }
  void Add(const ValueRange& other) {
    if (!other.Any) return;
    Range = Any ? TDoublePoint{std::min(Range.X, other.Range.X), std::max(Range.Y, other.Range.Y)} : other.Range;
    Any = true;
  }
};

// Real/imaginary pairs shown in dB or as a magnitude: the shown value
// never falls as the power of the pair grows.
bool FollowsPower(int Display, TDataFormat Format) { return Format == TDataFormat::RI && (Display == 0 || Display == 1); }

double Power(const TDataPair& Pair) { return Pair.FirstValue * Pair.FirstValue + Pair.SecondValue * Pair.SecondValue; }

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
  // Every value of the file, in parts side by side: parts of the points, or
  // of one point's values when there are a few points of many values each
  // (a wide matrix).
  struct Slice {
    int Point, From, To;
  };
  std::vector<Slice> slices;
  const std::size_t count = std::size_t(std::max(data.GetCount(), 0));
  // Several parts a thread, taken in turn: a thread slowed by other work
  // on its core takes fewer of them.
  const auto partsFor = [](std::size_t work, std::size_t perPart) {
    return std::clamp<std::size_t>(work / perPart, 1, 8 * HardwareThreads());
  };
  std::size_t parts = 0;
  if (count >= HardwareThreads()) {
    parts = partsFor(count, ValuesPerPart / 4);
  } else {
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t pairs = std::size_t(data.GetParameter(int(i)).GetCount());
      const std::size_t n = partsFor(pairs, ValuesPerPart);
      for (std::size_t part = 0; part < n; ++part)
        slices.push_back({int(i), int(pairs * part / n), int(pairs * (part + 1) / n)});
    }
    parts = slices.size();
  }
  // Runs `each(pair, frequency)` over the pairs of part `part`.
  auto forPart = [&](std::size_t part, auto&& each) {
    auto scan = [&](int Point, int From, int To) {
      const double frequency = data.FrequencyValue(Point);
      data.GetParameter(Point).ForEachPair(From, To, [&](const TDataPair& pair) { each(pair, frequency); });
    };
    if (slices.empty()) {
      for (std::size_t i = count * part / parts; i < count * (part + 1) / parts; ++i)
        scan(int(i), 0, std::numeric_limits<int>::max());
    } else {
      scan(slices[part].Point, slices[part].From, slices[part].To);
    }
  };
  // Each part keeps its least and greatest in its own variables, written
  // out once: parts side by side in memory would share cache lines.
  std::vector<ValueRange> found(parts);
  if (FollowsPower(Display, format)) {
    // The display grows with a*a + b*b: only the pairs whose power lies
    // near the least or greatest are converted. The margin is far above
    // any rounding of the conversion, so the range is the one every value
    // gives.
    std::vector<TDoublePoint> powers(parts, {std::numeric_limits<double>::infinity(),
                                             -std::numeric_limits<double>::infinity()});
    RunParts(parts, HardwareThreads(), [&](std::size_t part) {
      TDoublePoint p = powers[part];
      forPart(part, [&](const TDataPair& pair, double) {
        const double power = Power(pair);
        if (!(power > 0 && power < std::numeric_limits<double>::infinity())) return;
        p.X = std::min(p.X, power);
        p.Y = std::max(p.Y, power);
      });
      powers[part] = p;
    });
    TDoublePoint power = powers.empty() ? TDoublePoint{} : powers.front();
    for (const TDoublePoint& p : powers) power = {std::min(power.X, p.X), std::max(power.Y, p.Y)};
    constexpr double kMargin = 1e-6;
    const double low = power.X * (1 + kMargin), high = power.Y * (1 - kMargin);
    RunParts(parts, HardwareThreads(), [&](std::size_t part) {
      ValueRange range;
      forPart(part, [&](const TDataPair& pair, double frequency) {
        const double power = Power(pair);
        if (power > low && power < high) return;  // neither least nor greatest
        range.Add(pair.AsDisplay(Display, format, frequency));
      });
      found[part] = range;
    });
  } else {
    RunParts(parts, HardwareThreads(), [&](std::size_t part) {
      ValueRange range;
      forPart(part, [&](const TDataPair& pair, double frequency) { range.Add(pair.AsDisplay(Display, format, frequency)); });
      found[part] = range;
    });
  }
  ValueRange all;
  for (const ValueRange& p : found) all.Add(p);
  return all.Range;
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
