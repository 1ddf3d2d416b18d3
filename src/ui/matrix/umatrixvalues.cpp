#include "ui/matrix/umatrixvalues.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "analysis/parallel.h"
#include "data/numread.h"
#include "data/usnp.h"
#include "ui/matrix/umatrixformat.h"

namespace {

constexpr double kScientificBelow = 0.0001;
// Fewer values than this are not worth a thread of their own.
constexpr std::size_t ValuesPerPart = 1 << 17;
// A look for a small value stops at the end of the block in which one was
// found, in whichever part.
constexpr std::size_t ValuesPerBlock = 1 << 12;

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

// Whether a pair shows below 0.0001 in size. Where the display follows the
// power, a power far from where that bound lies settles it without the
// conversion: 0.0001 dB lies within 2.4e-5 of a power of 1, a magnitude of
// 0.0001 at a power of 1e-8.
struct SmallValueTest {
  int Display;
  TDataFormat Format;
  double Frequency;

  bool Small(const TDataPair& pair) const {
    if (FollowsPower(Display, Format)) {
      const double power = Power(pair);
      if (Display == 0 ? power < 0.999 || power > 1.001 : power > 1.001e-8) return false;
    }
    return std::fabs(pair.AsDisplay(Display, Format, Frequency)) < kScientificBelow;
  }
};

// The values of every point of a file as one sequence, point after point,
// for parts that may begin and end inside a point.
class ValueSequence {
 public:
  explicit ValueSequence(const TNetworkData& Data) : FData(Data) {
    FStarts.reserve(std::size_t(std::max(Data.GetCount(), 0)) + 1);
    FStarts.push_back(0);
    for (int i = 0; i < Data.GetCount(); ++i)
      FStarts.push_back(FStarts.back() + std::size_t(Data.GetParameter(i).GetCount()));
  }
  std::size_t Size() const { return FStarts.back(); }
  // Calls `each(pair, frequency)` for values From..To-1 of the sequence.
  template <class F>
  void ForEach(std::size_t From, std::size_t To, F&& each) const {
    int point = int(std::upper_bound(FStarts.begin(), FStarts.end(), From) - FStarts.begin()) - 1;
    for (; From < To; ++point) {
      const std::size_t start = FStarts[std::size_t(point)];
      const std::size_t end = std::min(To, FStarts[std::size_t(point) + 1]);
      const double frequency = FData.FrequencyValue(point);
      FData.GetParameter(point).ForEachPair(int(From - start), int(end - start),
                                            [&](const TDataPair& pair) { each(pair, frequency); });
      From = end;
    }
  }

 private:
  const TNetworkData& FData;
  std::vector<std::size_t> FStarts;  // where each point's values begin, and the end
};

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
  const TNetworkData& data = SNP.NetworkData;
  const int n = MatrixPortCount(SNP, Point);
  const TNetworkParameter point = data.GetParameter(Point);
  const SmallValueTest test{Display, SNP.Options.DataFormat(), data.FrequencyValue(Point)};
  if (n != data.Size) {
    // Cells beyond the port count, or pairs no cell shows: cell by cell.
    for (int c = 1; c <= n; ++c)
      for (int r = 1; r <= n; ++r) {
        const auto v = MatrixCellValue(SNP, Display, Point, c, r);
        if (v && std::fabs(*v) < kScientificBelow) return true;
      }
    return false;
  }
  // The cells show the point's first n * n pairs, each once: the values are
  // looked at in the order they are stored, in parts side by side.
  const std::size_t values = std::min(std::size_t(n) * std::size_t(n), std::size_t(point.GetCount()));
  std::atomic<bool> found{false};
  // Values From..To-1 a block at a time, until a small one turns up here
  // or in another part.
  auto look = [&](std::size_t From, std::size_t To) {
    for (std::size_t block = From; block < To && !found.load(std::memory_order_relaxed); block += ValuesPerBlock) {
      bool small = false;
      point.ForEachPair(int(block), int(std::min(To, block + ValuesPerBlock)),
                        [&](const TDataPair& pair) { small = test.Small(pair) || small; });
      if (small) found = true;
    }
  };
  // The first block alone: a point with small values mostly shows one there.
  const std::size_t first = std::min(values, ValuesPerBlock);
  look(0, first);
  const std::size_t rest = values - first;
  if (found || rest == 0) return found;
  const std::size_t parts = PartsFor(rest, ValuesPerPart);
  RunPartsOnThreads(parts, [&](std::size_t part) {
    look(first + rest * part / parts, first + rest * (part + 1) / parts);
  });
  return found;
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
  const TDataFormat format = SNP.Options.DataFormat();
  // Every value of the file, in parts of about as many values side by side,
  // whatever the shape: many points of few values, few points of many.
  const ValueSequence values(SNP.NetworkData);
  const std::size_t total = values.Size();
  // Several parts a thread, taken in turn: a thread slowed by other work
  // on its core takes fewer of them.
  const std::size_t parts = std::clamp<std::size_t>(total / ValuesPerPart, 1, 8 * HardwareThreads());
  // Runs `each(pair, frequency)` over the pairs of part `part`.
  auto forPart = [&](std::size_t part, auto&& each) {
    values.ForEach(total * part / parts, total * (part + 1) / parts, each);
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
    RunPartsOnThreads(parts, [&](std::size_t part) {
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
    RunPartsOnThreads(parts, [&](std::size_t part) {
      ValueRange range;
      forPart(part, [&](const TDataPair& pair, double frequency) {
        const double power = Power(pair);
        if (power > low && power < high) return;  // neither least nor greatest
        range.Add(pair.AsDisplay(Display, format, frequency));
      });
      found[part] = range;
    });
  } else {
    RunPartsOnThreads(parts, [&](std::size_t part) {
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
