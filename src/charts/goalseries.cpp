#include "charts/goalseries.h"

#include <algorithm>
#include <cmath>

#include "data/uutils.h"
#include "plot/span.h"

namespace {

// Far enough outside any plot area, yet small enough to keep the tick end finite.
constexpr double PixelLimit = 1e8;
// Each pass shrinks the view's movement by about tick length / plot height,
// so a handful reaches the fixed point on any usable plot area; the cap only
// guards plot areas hardly taller than a tick.
constexpr int MaxPlacementPasses = 8;

double TickEnd(const ChartMapping& mapping, double lineY, double offsetPixels) {
  if (std::isnan(lineY)) return lineY;
  double pixel = std::clamp(mapping.YGraphToImage(lineY), -PixelLimit, PixelLimit);
  pixel = std::nearbyint(pixel);  // halves go to the even neighbour
  return mapping.YImageToGraph(pixel + offsetPixels);
}

void PlaceWith(TChart& chart, const ChartMapping& mapping) {
  for (std::size_t i = 0; i < chart.SeriesCount(); ++i) {
    TChartSeries& series = chart.Series(i);
    const TTagDescriptor* tag = GoalTagOf(series);
    if (!tag || !tag->Obj || series.Count() < 4) continue;
    // Image y grows downwards: an upper limit's ticks point up.
    const double offset = tag->Obj->FromAbove ? -GoalSideMarkPixels : GoalSideMarkPixels;
    series.BeginUpdate();
    series.SetYValue(0, TickEnd(mapping, series.GetYValue(1), offset));
    series.SetYValue(3, TickEnd(mapping, series.GetYValue(2), offset));
    series.EndUpdate();
  }
}

bool SameVerticalMapping(const ChartMapping& a, const ChartMapping& b) {
  return a.ScaleY() == b.ScaleY() && a.OffsetY() == b.OffsetY();
}

// Lays the end ticks of every goal series onto its limit line.
void FoldGoalSideMarks(TChart& chart) {
  for (std::size_t i = 0; i < chart.SeriesCount(); ++i) {
    TChartSeries& series = chart.Series(i);
    const TTagDescriptor* tag = GoalTagOf(series);
    if (!tag || !tag->Obj || series.Count() < 4) continue;
    series.BeginUpdate();
    series.SetYValue(0, series.GetYValue(1));
    series.SetYValue(3, series.GetYValue(2));
    series.EndUpdate();
  }
}

}  // namespace

const TTagDescriptor* GoalTagOf(const TChartSeries& series) {
  const auto* tag = series.TagAs<TTagDescriptor>();
  return tag && tag->Kind == tdkGoal ? tag : nullptr;
}

bool IsGoalSeries(const TChartSeries& series) { return GoalTagOf(series) != nullptr; }

std::unique_ptr<TLineSeries> NewGoalSeries(const TGoalPtr& goal, int units) {
  auto series = std::make_unique<TLineSeries>();
  series->SetTitle(goal->Title);
  series->Reserve(4);
  for (int j = 0; j < 4; ++j) {
    const TDoublePoint p = goal->GetPoints(j);
    series->AddXY(ConvertUnits(fuHz, units, p.X), p.Y, goal->Title, clTAColor);
  }
  series->SetShowInLegend(false);
  series->SetSeriesColor(clBlue);
  TSeriesPointer pointer = series->Pointer();
  pointer.BrushColor = clBlue;
  pointer.PenColor = clBlue;
  pointer.Visible = false;
  series->SetPointer(pointer);
  series->SetLineWidth(GoalLineWidth);
  series->SetTag(TTagDescriptor{tdkGoal, goal});
  return series;
}

std::vector<SeriesId> AddGoalSeries(TChart& chart, const TGoals& goals, int units) {
  std::vector<SeriesId> added;
  for (int i = 0; i < goals.GetCount(); ++i) {
    const TGoalPtr goal = goals.GetItems(i);
    if (!goal || !goal->Active) continue;
    added.push_back(chart.AddSeries(NewGoalSeries(goal, units)).Id());
  }
  return added;
}

void ClearGoalSeries(TChart& chart) {
  std::size_t i = 0;
  while (i < chart.SeriesCount()) {
    if (IsGoalSeries(chart.Series(i))) {
      chart.DeleteSeries(i);  // the next series moves into place i
    } else {
      ++i;
    }
  }
}

bool PlaceGoalSideMarks(TChart& chart) {
  auto mapping = chart.Mapping();
  if (!mapping) return false;
  // Ticks measured in an earlier view (a far wider one, say) must not hold
  // the extent they are measured in now: they start on their lines, and the
  // passes below only let the view grow to take them in.
  FoldGoalSideMarks(chart);
  // With nothing but ticks to give the extent a height (goal lines at one
  // level, no trace), each pass would shrink it to the ticks just placed:
  // the ticks stay on their lines in the widened view until a zoom fixes it.
  const ViewRectangle fitted = chart.FittedBounds();
  if (!chart.IsZoomed() && !IsUsableSpan(fitted.YMin, fitted.YMax)) return true;
  mapping = chart.Mapping();
  if (!mapping) return false;
  for (int pass = 0; pass < MaxPlacementPasses; ++pass) {
    PlaceWith(chart, *mapping);
    const auto shown = chart.Mapping();
    if (!shown || SameVerticalMapping(*mapping, *shown)) break;
    mapping = shown;
  }
  return true;
}
