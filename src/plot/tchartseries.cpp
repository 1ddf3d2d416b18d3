/*
 * Holds a chart series' look and its points in parallel x and y vectors. Labels are either stored
 * per point or made on demand by a labeler, and colours are kept only once some point differs from
 * the series colour. Every setter returns early when nothing changes, so only real changes reach
 * Changed, which either flags them while an update is open or passes them to the owning chart.
 * Value changes go through DataChanged, which bumps the data version and drops the cached summary,
 * graph points and point index; those are rebuilt lazily on the next query.
 */
#include "plot/tchartseries.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "plot/tchart.h"

namespace {

// Identities start after NoSeries and grow across all series; the atomic counter lets series be
// made on several threads.
SeriesId NextSeriesId() {
  static std::atomic<SeriesId> last{NoSeries};
  return ++last;
}

std::string NumberText(double value) {
  std::array<char, 32> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

// Not-a-number never equals itself, so setting it always counts as a change.
bool SameValue(double a, double b) { return a == b; }

}  // namespace

TChartSeries::TChartSeries() : FId(NextSeriesId()) {}

void TChartSeries::SetTitle(std::string title) {
  if (title == FTitle) return;
  FTitle = std::move(title);
  StyleChanged();
}

void TChartSeries::SetActive(bool active) {
  if (active == FActive) return;
  FActive = active;
  StyleChanged();
}

void TChartSeries::SetShowInLegend(bool show) {
  if (show == FShowInLegend) return;
  FShowInLegend = show;
  StyleChanged();
}

void TChartSeries::SetSeriesColor(TColor color) {
  if (color == FSeriesColor) return;
  FSeriesColor = color;
  StyleChanged();
}

void TChartSeries::SetLineWidth(int width) {
  if (width == FLineWidth) return;
  FLineWidth = width;
  StyleChanged();
}

void TChartSeries::SetLineStyle(TPenStyle style) {
  if (style == FLineStyle) return;
  FLineStyle = style;
  StyleChanged();
}

void TChartSeries::SetPointer(const TSeriesPointer& pointer) {
  if (pointer == FPointer) return;
  FPointer = pointer;
  StyleChanged();
}

// Each pointer setter edits a copy and hands it to SetPointer, whose equality test decides whether
// a notice goes out.
void TChartSeries::SetPointerVisible(bool visible) {
  TSeriesPointer p = FPointer;
  p.Visible = visible;
  SetPointer(p);
}

void TChartSeries::SetPointerStyle(TSeriesPointerStyle style) {
  TSeriesPointer p = FPointer;
  p.Style = style;
  SetPointer(p);
}

void TChartSeries::SetPointerBrushColor(TColor color) {
  TSeriesPointer p = FPointer;
  p.BrushColor = color;
  SetPointer(p);
}

void TChartSeries::SetPointerPenColor(TColor color) {
  TSeriesPointer p = FPointer;
  p.PenColor = color;
  SetPointer(p);
}

void TChartSeries::SetMarks(const TChartMarks& marks) {
  if (marks == FMarks) return;
  FMarks = marks;
  StyleChanged();
}

void TChartSeries::Reserve(std::size_t count) {
  FX.reserve(count);
  FY.reserve(count);
  // Labels are reserved only while they are stored, and colours only once the series keeps them
  // per point.
  if (!FLabeler) FLabels.reserve(count);
  if (!FColors.empty()) FColors.reserve(count);
}

std::size_t TChartSeries::AddXY(double x, double y, std::string label, TColor color) {
  FX.push_back(x);
  FY.push_back(y);
  if (!FLabeler) FLabels.push_back(std::move(label));
  // The colour vector is created on the first point with its own colour, padded with clTAColor for
  // the earlier points: three plain points then a red one give four entries, the last red.
  if (color != clTAColor || !FColors.empty()) {
    FColors.resize(FX.size() - 1, clTAColor);
    FColors.push_back(color);
  }
  DataChanged();
  return FX.size() - 1;
}

void TChartSeries::AddPoints(std::span<const double> xs, std::span<const double> ys) {
  const std::size_t count = std::min(xs.size(), ys.size());
  if (count == 0) return;
  FX.insert(FX.end(), xs.begin(), xs.begin() + std::ptrdiff_t(count));
  FY.insert(FY.end(), ys.begin(), ys.begin() + std::ptrdiff_t(count));
  // New points get empty stored labels; with a labeler nothing is stored and GetLabel asks it.
  if (!FLabeler) FLabels.resize(FLabels.size() + count);
  if (!FColors.empty()) FColors.resize(FX.size(), clTAColor);
  DataChanged();
}

void TChartSeries::Clear() {
  // Clearing an empty series sends no notice; the labeler itself is kept.
  if (FX.empty()) return;
  FX.clear();
  FY.clear();
  FLabels.clear();
  FColors.clear();
  FOwnLabels.clear();
  DataChanged();
}

void TChartSeries::CheckIndex(std::size_t index) const {
  if (index >= FX.size()) throw std::out_of_range("series point index out of range");
}

void TChartSeries::SetXValue(std::size_t index, double x) {
  CheckIndex(index);
  if (SameValue(FX[index], x)) return;
  // The label is kept before the value changes, since the labeler reads the point's current x and
  // y.
  KeepLabel(index);
  FX[index] = x;
  DataChanged();
}

void TChartSeries::SetYValue(std::size_t index, double y) {
  CheckIndex(index);
  if (SameValue(FY[index], y)) return;
  KeepLabel(index);
  FY[index] = y;
  DataChanged();
}

void TChartSeries::MapXValues(std::span<TChartSeries* const> Series,
                              const std::function<void(std::span<double>)>& Map, const TPartRunner& Run) {
  // Pieces small enough to share out evenly, large enough that handing one
  // out costs little against mapping it.
  constexpr std::size_t ValuesPerPiece = std::size_t{1} << 14;
  // Each series' x values are cut into pieces of at most 16384: 40000 values give 16384, 16384 and
  // 7232.
  std::vector<std::span<double>> pieces;
  for (TChartSeries* series : Series)
    for (std::size_t first = 0; first < series->FX.size(); first += ValuesPerPiece)
      pieces.push_back(std::span<double>(series->FX).subspan(first, std::min(ValuesPerPiece, series->FX.size() - first)));
  Run(pieces.size(), [&](std::size_t piece) { Map(pieces[piece]); });
  // Each non-empty series reports only after Run has mapped every piece; an empty one had nothing
  // changed and stays silent.
  for (TChartSeries* series : Series)
    if (!series->FX.empty()) series->DataChanged();
}

void TChartSeries::KeepLabel(std::size_t index) {
  // A label already stored wins over the labeler, so a point whose value changes twice keeps its
  // first label.
  if (!FLabeler || FOwnLabels.contains(index)) return;
  // With 10 points, the sixth stored label exceeds 10 / 2, and StoreLabels then turns every label
  // into stored text, dropping the labeler.
  FOwnLabels.emplace(index, FLabeler(index, FX[index], FY[index]));
  // Once most points have their own, the labeler no longer saves anything.
  if (FOwnLabels.size() > FX.size() / 2) StoreLabels();
}

TColor TChartSeries::GetColor(std::size_t index) const {
  CheckIndex(index);
  return FColors.empty() ? clTAColor : FColors[index];
}

std::string TChartSeries::GetLabel(std::size_t index) const {
  CheckIndex(index);
  // Stored labels serve directly; otherwise a label stored for this point is looked up before
  // asking the labeler.
  if (!FLabeler) return FLabels[index];
  if (!FOwnLabels.empty()) {
    const auto own = FOwnLabels.find(index);
    if (own != FOwnLabels.end()) return own->second;
  }
  return FLabeler(index, FX[index], FY[index]);
}

std::vector<std::size_t> TChartSeries::StoredLabelIndices() const {
  std::vector<std::size_t> indices;
  indices.reserve(FOwnLabels.size());
  for (const auto& [index, label] : FOwnLabels) indices.push_back(index);
  std::sort(indices.begin(), indices.end());
  return indices;
}

void TChartSeries::StoreLabels() {
  std::vector<std::string> labels;
  labels.reserve(FX.size());
  // Every label is read through GetLabel before the labeler and its stored labels are dropped,
  // since reading needs both.
  for (std::size_t i = 0; i < FX.size(); ++i) labels.push_back(GetLabel(i));
  FLabeler = nullptr;
  FOwnLabels.clear();
  FLabels = std::move(labels);
}

void TChartSeries::SetLabeler(TPointLabeler labeler) {
  if (!labeler && !FLabeler) return;
  if (labeler) {
    if (!FLabeler) FOwnLabels.clear();
    // Stored labels are discarded and their memory freed; labels stored for single points stay
    // when a labeler replaces another.
    FLabels.clear();
    FLabels.shrink_to_fit();
    FLabeler = std::move(labeler);
  } else {
    StoreLabels();
  }
  // Labels changed but values did not, so the caches and the data version stay as they are.
  Changed(ChartChange::SeriesData);
}

void TChartSeries::SetLabel(std::size_t index, std::string label) {
  CheckIndex(index);
  if (FLabeler) {
    // Setting the label the point already reads is no change.
    if (GetLabel(index) == label) return;
    FOwnLabels[index] = std::move(label);
    if (FOwnLabels.size() > FX.size() / 2) StoreLabels();
  } else {
    if (FLabels[index] == label) return;
    FLabels[index] = std::move(label);
  }
  Changed(ChartChange::SeriesData);
}

void TChartSeries::SetColor(std::size_t index, TColor color) {
  CheckIndex(index);
  // Comparing through GetColor makes setting clTAColor on a series without colours a no-op; the
  // first other colour fills the vector with clTAColor for every point.
  if (GetColor(index) == color) return;
  if (FColors.empty()) FColors.assign(FX.size(), clTAColor);
  FColors[index] = color;
  Changed(ChartChange::SeriesData);
}

namespace {

// Lowest and highest of the values fed to it; empty until one is.
struct Extremes {
  // Starting at +inf and -inf lets the first value taken set both ends.
  double Low = std::numeric_limits<double>::infinity();
  double High = -std::numeric_limits<double>::infinity();
  std::size_t Count = 0;
  void Take(double v) {
    Low = v < Low ? v : Low;
    High = v > High ? v : High;
    ++Count;
  }
  std::optional<TDoublePoint> Span() const {
    if (Count == 0) return std::nullopt;
    return TDoublePoint{Low, High};
  }
};

}  // namespace

void TChartSeries::Summarize() const {
  if (FSummary.Valid) return;
  Summary s;
  const std::size_t count = FX.size();
  const bool cartesian = Kind() == SeriesKind::Line;
  // Large series are summarized after every change, so the common case of
  // a line series whose coordinates are all finite gets one branch-free pass.
  if (cartesian && count > 0) {
    constexpr double Inf = std::numeric_limits<double>::infinity();
    double xLow = Inf, xHigh = -Inf, yLow = Inf, yHigh = -Inf;
    double previous = -Inf;
    bool finite = true;
    bool ascending = true;
    for (std::size_t i = 0; i < count; ++i) {
      const double x = FX[i];
      const double y = FY[i];
      // Bitwise & keeps the loop free of branches; one non-finite coordinate sends the whole
      // series to the slower pass below, which skips it.
      finite = finite & std::isfinite(x) & std::isfinite(y);
      // Starting from -inf, the first x always passes; x = 1, 3, 3, 2 fails at 2.
      ascending = ascending & (previous <= x);
      previous = x;
      xLow = x < xLow ? x : xLow;
      xHigh = x > xHigh ? x : xHigh;
      yLow = y < yLow ? y : yLow;
      yHigh = y > yHigh ? y : yHigh;
    }
    if (finite) {
      s.XSpan = TDoublePoint{xLow, xHigh};
      s.YSpan = TDoublePoint{yLow, yHigh};
      s.XAscending = ascending;
      s.Bounds = ViewRectangle{xLow, xHigh, yLow, yHigh};
      s.Valid = true;
      FSummary = s;
      return;
    }
  }
  Extremes x, y, boundsX, boundsY;
  double previous = -std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < count; ++i) {
    const double px = FX[i];
    const double py = FY[i];
    const bool finiteX = std::isfinite(px);
    const bool finiteY = std::isfinite(py);
    if (finiteX) x.Take(px);
    if (finiteY) y.Take(py);
    // Any non-finite x, or one smaller than the x before it, makes the series not ascending for
    // good.
    s.XAscending = s.XAscending && finiteX && previous <= px;
    previous = px;
    if (cartesian) {
      if (finiteX && finiteY) {
        boundsX.Take(px);
        boundsY.Take(py);
      }
    } else {
      // Polar bounds come from the converted points, which GraphPoints computes once and caches.
      const TDoublePoint p = GraphPoints()[i];
      if (std::isfinite(p.X) && std::isfinite(p.Y)) {
        boundsX.Take(p.X);
        boundsY.Take(p.Y);
      }
    }
  }
  s.XSpan = x.Span();
  s.YSpan = y.Span();
  // Bounds stays empty when no point has both coordinates finite.
  if (boundsX.Count > 0) s.Bounds = ViewRectangle{boundsX.Low, boundsX.High, boundsY.Low, boundsY.High};
  s.Valid = true;
  FSummary = s;
}

std::optional<TDoublePoint> TChartSeries::XSpan() const {
  Summarize();
  return FSummary.XSpan;
}

std::optional<TDoublePoint> TChartSeries::YSpan() const {
  Summarize();
  return FSummary.YSpan;
}

bool TChartSeries::XAscending() const {
  Summarize();
  return FSummary.XAscending;
}

std::optional<ViewRectangle> TChartSeries::GraphBounds() const {
  Summarize();
  return FSummary.Bounds;
}

std::string TChartSeries::MarkText(std::size_t index) const {
  CheckIndex(index);
  switch (FMarks.Style) {
    case MarksStyle::Label:
      return GetLabel(index);
    case MarksStyle::Value:
      return NumberText(FY[index]);
    case MarksStyle::XValue:
      return NumberText(FX[index]);
  }
  // A style not handled above gives an empty text, meaning no mark.
  return {};
}

void TChartSeries::BeginUpdate() { ++FUpdateDepth; }

void TChartSeries::EndUpdate() {
  // An EndUpdate without a BeginUpdate is ignored; only the outermost one reports.
  if (FUpdateDepth == 0) return;
  if (--FUpdateDepth > 0) return;
  const bool data = FPendingData;
  const bool style = FPendingStyle;
  // Pending flags are cleared before the notices go out, so a change made by a listener is flagged
  // afresh; style is reported before data.
  FPendingData = FPendingStyle = false;
  if (style) Changed(ChartChange::SeriesStyle);
  if (data) Changed(ChartChange::SeriesData);
}

const std::vector<TDoublePoint>& TChartSeries::GraphPoints() const {
  // Built once per change through the virtual GraphPoint; DataChanged resets it.
  if (!FGraphPoints) {
    std::vector<TDoublePoint> points(FX.size());
    for (std::size_t i = 0; i < points.size(); ++i) points[i] = GraphPoint(i);
    FGraphPoints = std::move(points);
  }
  return *FGraphPoints;
}

const TPointIndex& TChartSeries::PointIndex() const {
  // The index is built from GraphPoints, so asking for it also fills that cache.
  if (!FPointIndex) FPointIndex = std::make_shared<const TPointIndex>(GraphPoints());
  return *FPointIndex;
}

void TChartSeries::DataChanged() {
  // The version moves with every value change so that holders of derived results can tell; each
  // cache is dropped and rebuilt on demand.
  ++FDataVersion;
  FSummary.Valid = false;
  FGraphPoints.reset();
  FPointIndex.reset();
  Changed(ChartChange::SeriesData);
}

void TChartSeries::Changed(ChartChange change) {
  // While an update is open the change is only flagged, merging any number of them into at most
  // one data and one style notice.
  if (FUpdateDepth > 0) {
    (change == ChartChange::SeriesData ? FPendingData : FPendingStyle) = true;
    return;
  }
  // A series not yet added to a chart has no owner and reports nothing.
  if (FOwner) FOwner->SeriesChanged(*this, change);
}
