/*
 * Owns a chart's series, titles, extent bounds and zoom state, and reports each change to one
 * listener as a ChartNotice. Every change goes out through Notify: inside BeginUpdate/EndUpdate it
 * only records that something changed, and the outermost EndUpdate sends one Reset in its place.
 * The shown view is worked out on demand: FittedBounds unites the active series' bounds and
 * overrides sides from the extent, FullExtent makes that usable, LogicalExtent prefers a zoom
 * view, and CurrentExtent fits it to the plot area when proportional. Any extent setter drops the
 * zoom.
 */
#include "plot/tchart.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

TChart::~TChart() {
  // Nobody is told about the series going away with the chart.
  FListener = nullptr;
}

void TChart::EndUpdate() {
  // An unmatched EndUpdate is ignored, so the depth never wraps below zero.
  if (FUpdateDepth == 0) return;
  if (--FUpdateDepth > 0) return;
  // Only the outermost EndUpdate sends, and only if some notice was held back; however many
  // changes there were, they go out as one Reset.
  if (!FPendingReset) return;
  FPendingReset = false;
  Notify(ChartChange::Reset);
}

std::size_t TChart::CheckedIndex(std::size_t index) const {
  if (index >= FSeries.size()) throw std::out_of_range("chart series index out of range");
  return index;
}

TChartSeries& TChart::Series(std::size_t index) { return *FSeries[CheckedIndex(index)]; }

const TChartSeries& TChart::Series(std::size_t index) const {
  return *FSeries[CheckedIndex(index)];
}

TChartSeries& TChart::Insert(std::size_t index, std::unique_ptr<TChartSeries> series) {
  if (!series) throw std::invalid_argument("no series to add");
  // An index equal to the count appends.
  if (index > FSeries.size()) throw std::out_of_range("chart series index out of range");
  TChartSeries& added = *series;
  added.FOwner = this;
  FSeries.insert(FSeries.begin() + static_cast<std::ptrdiff_t>(index), std::move(series));
  Notify(ChartChange::SeriesAdded, added.Id());
  return added;
}

void TChart::DeleteSeries(std::size_t index) {
  CheckedIndex(index);
  // The id is read first because erasing the owning pointer destroys the series.
  const SeriesId id = FSeries[index]->Id();
  FSeries.erase(FSeries.begin() + static_cast<std::ptrdiff_t>(index));
  Notify(ChartChange::SeriesRemoved, id);
}

bool TChart::DeleteSeriesById(SeriesId id) {
  const auto index = IndexOfSeries(id);
  if (!index) return false;
  DeleteSeries(*index);
  return true;
}

void TChart::MoveSeries(std::size_t from, std::size_t to) {
  CheckedIndex(from);
  // Both indices must name existing series, and the series ends up at index to: moving 0 to 2 in
  // [a, b, c] gives [b, c] and then [b, c, a].
  CheckedIndex(to);
  if (from == to) return;
  std::unique_ptr<TChartSeries> moving = std::move(FSeries[from]);
  const SeriesId id = moving->Id();
  FSeries.erase(FSeries.begin() + static_cast<std::ptrdiff_t>(from));
  FSeries.insert(FSeries.begin() + static_cast<std::ptrdiff_t>(to), std::move(moving));
  Notify(ChartChange::SeriesMoved, id);
}

void TChart::ClearSeries() {
  // Clearing an empty chart sends nothing.
  if (FSeries.empty()) return;
  FSeries.clear();
  Notify(ChartChange::SeriesCleared);
}

TChartSeries* TChart::FindSeries(SeriesId id) {
  const auto index = IndexOfSeries(id);
  return index ? FSeries[*index].get() : nullptr;
}

const TChartSeries* TChart::FindSeries(SeriesId id) const {
  const auto index = IndexOfSeries(id);
  return index ? FSeries[*index].get() : nullptr;
}

std::optional<std::size_t> TChart::IndexOfSeries(SeriesId id) const {
  for (std::size_t i = 0; i < FSeries.size(); ++i) {
    if (FSeries[i]->Id() == id) return i;
  }
  return std::nullopt;
}

namespace {

template <typename T>
bool Assign(T& field, T value) {
  // Returns whether the field changed, so setters notify only on a real change.
  if (field == value) return false;
  field = std::move(value);
  return true;
}

}  // namespace

void TChart::SetTitle(std::string title) {
  if (Assign(FTitle, std::move(title))) Notify(ChartChange::Appearance);
}

void TChart::SetLeftAxisTitle(std::string title) {
  if (Assign(FLeftAxisTitle, std::move(title))) Notify(ChartChange::Appearance);
}

void TChart::SetBottomAxisTitle(std::string title) {
  if (Assign(FBottomAxisTitle, std::move(title))) Notify(ChartChange::Appearance);
}

void TChart::SetLegendVisible(bool visible) {
  if (Assign(FLegendVisible, visible)) Notify(ChartChange::Appearance);
}

void TChart::SetAxesVisible(bool visible) {
  if (Assign(FAxesVisible, visible)) Notify(ChartChange::Appearance);
}

void TChart::SetProportional(bool proportional) {
  // Proportional fitting changes the shown view, hence ViewChanged rather than Appearance.
  if (Assign(FProportional, proportional)) Notify(ChartChange::ViewChanged);
}

void TChart::ExtentChanged(bool changed) {
  // Any extent edit drops the zoom. A notice goes out if a bound changed or a zoom was dropped,
  // because either one moves the view.
  const bool wasZoomed = FZoomed;
  FZoomed = false;
  if (changed || wasZoomed) Notify(ChartChange::ViewChanged);
}

template <typename T>
void TChart::SetExtentField(T TChartExtent::*field, T value) {
  // A not-a-number bound never equals the old one and so always counts as a change.
  ExtentChanged(Assign(FExtent.*field, value));
}

void TChart::SetExtent(const TChartExtent& extent) {
  // Compared field by field so that a not-a-number bound counts as a change.
  const bool changed = !(FExtent == extent);
  FExtent = extent;
  ExtentChanged(changed);
}

void TChart::SetXMin(double value) { SetExtentField(&TChartExtent::XMin, value); }
void TChart::SetXMax(double value) { SetExtentField(&TChartExtent::XMax, value); }
void TChart::SetYMin(double value) { SetExtentField(&TChartExtent::YMin, value); }
void TChart::SetYMax(double value) { SetExtentField(&TChartExtent::YMax, value); }
void TChart::SetUseXMin(bool use) { SetExtentField(&TChartExtent::UseXMin, use); }
void TChart::SetUseXMax(bool use) { SetExtentField(&TChartExtent::UseXMax, use); }
void TChart::SetUseYMin(bool use) { SetExtentField(&TChartExtent::UseYMin, use); }
void TChart::SetUseYMax(bool use) { SetExtentField(&TChartExtent::UseYMax, use); }

ViewRectangle TChart::FittedBounds() const {
  std::optional<ViewRectangle> data;
  for (const auto& series : FSeries) {
    if (!series->Active()) continue;
    const auto bounds = series->GraphBounds();
    if (!bounds) continue;
    // Inactive series and series without bounds are left out; with none left, the default
    // ViewRectangle is the base.
    data = data ? Union(*data, *bounds) : *bounds;
  }
  ViewRectangle result = data.value_or(ViewRectangle{});
  auto bound = [](bool use, double value, double& side) {
    // A used bound overrides its side only when finite: UseXMin with a NaN XMin keeps the data's
    // XMin.
    if (use && std::isfinite(value)) side = value;
  };
  bound(FExtent.UseXMin, FExtent.XMin, result.XMin);
  bound(FExtent.UseXMax, FExtent.XMax, result.XMax);
  bound(FExtent.UseYMin, FExtent.YMin, result.YMin);
  bound(FExtent.UseYMax, FExtent.YMax, result.YMax);
  return result;
}

ViewRectangle TChart::FullExtent() const { return MakeUsableView(FittedBounds()); }

ViewRectangle TChart::LogicalExtent() const { return FZoomed ? FZoomView : FullExtent(); }

ViewRectangle TChart::CurrentExtent() const {
  const ViewRectangle logical = LogicalExtent();
  // Fitting changes only the returned view; the stored zoom view stays as it was set.
  return FProportional ? FitProportional(logical, FPlotArea) : logical;
}

bool TChart::SetLogicalExtent(const ViewRectangle& view) {
  // An unusable view is refused with false and leaves the zoom state untouched.
  if (!view.IsUsable()) return false;
  // Entering zoom always counts as a change, even when the view equals the full extent.
  const bool changed = !FZoomed || !(FZoomView == view);
  FZoomView = view;
  FZoomed = true;
  if (changed) Notify(ChartChange::ViewChanged);
  return true;
}

void TChart::ZoomFull() {
  // Notifies only when a zoom is actually left.
  if (!FZoomed) return;
  FZoomed = false;
  Notify(ChartChange::ViewChanged);
}

std::optional<ChartMapping> TChart::Mapping() const {
  return ChartMapping::Create(CurrentExtent(), FPlotArea);
}

void TChart::SeriesChanged(const TChartSeries& series, ChartChange change) {
  // Series report through here, so their notices carry the series id and are held back by the same
  // update batching.
  Notify(change, series.Id());
}

void TChart::Notify(ChartChange change, SeriesId id) {
  if (FUpdateDepth > 0) {
    // While updating, the kind and series id of each notice are dropped and only a pending Reset
    // is remembered.
    FPendingReset = true;
    return;
  }
  // With no listener set, notices are discarded; the destructor clears the listener for this
  // reason.
  if (FListener) FListener(ChartNotice{change, id});
}
