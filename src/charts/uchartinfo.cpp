/*
 * Keeps the rectangular frequency chart tied to one frequency unit and builds its data traces.
 * AddTrace reads one S-parameter of an SNP's network data into X and Y arrays, split into
 * stretches run by FRun, and labels every point through a TGraphPointLabeler that holds the unit
 * name and the trace title. SetUnits is the only path that changes FUnits: it converts every
 * series' X values and labels through Rescale, then retitles the bottom axis and fixes the ranges
 * again. FXRange and FYRange keep the ranges last fixed, and exactly (0, 0) stands for "not yet
 * worked out".
 */
#include "charts/uchartinfo.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "charts/goalseries.h"
#include "charts/unitcode.h"
#include "charts/viewall.h"
#include "plot/readouttext.h"
#include "plot/span.h"

namespace {

// Sixteen characters hold any 32-bit int (the longest, "-2147483648", has eleven), so to_chars
// succeeds and result.ptr marks the end of the digits.
std::string IntegerText(int value) {
  std::array<char, 16> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return std::string(buffer.data(), result.ptr);
}

constexpr int TraceLineWidth = 2;
// Fewer points than this are worked out in one go.
constexpr std::size_t PointsPerPart = 1 << 16;

}  // namespace

std::string GraphPointLabel(double X, std::string_view UnitName, double Y, std::string_view Rest) {
  const std::string x = FloatToStrFine(X);
  const std::string y = FloatToStrFine(Y);
  std::string label;
  // The 4 extra bytes are the two blanks and the "||". With x text "1.5", unit "GHz", y text "-3"
  // and rest "T", the label is "1.5 GHz -3||T".
  label.reserve(x.size() + UnitName.size() + y.size() + Rest.size() + 4);
  label.append(x).append(1, ' ').append(UnitName).append(1, ' ').append(y).append("||").append(Rest);
  return label;
}

TChartHelper::TChartHelper(TChart& AChart, TGoals& AGoals) : FChart(AChart), FGoals(AGoals) {}

void TChartHelper::Clear() {
  FChart.ClearSeries();
  FUnits = fuUndefined;
}

bool TChartHelper::SetUnits(int AValue) {
  // The code is checked first, so a refused code leaves the values, titles and ranges untouched
  // and raises no event.
  if (!IsAcceptedUnitCode(AValue)) return false;
  if (AValue == FUnits) return true;
  // Values held in the undefined unit have no known scale to convert from.
  if (FUnits != fuUndefined)
    Rescale(FUnits, AValue);
  // FUnits changes only after Rescale, which needs the old unit to convert from. The axis title
  // and the ranges are then worked out from the new unit and the converted X values.
  FUnits = AValue;
  UpdateBottomTitle();
  UpdateRange();
  if (OnUnitsChanged) OnUnitsChanged();
  return true;
}

void TChartHelper::Rescale(int OldUnits, int NewUnits) {
  const std::string unitName = UnitToString(NewUnits);
  // Every label is rewritten from the new x, the y and what follows its
  // "||". A trace's labeler does that for all its points by taking the new
  // unit's name; only labels stored apart are rewritten one by one, their
  // rests read before the values change.
  struct Relabel {
    std::vector<std::size_t> Points;
    std::vector<std::string> Rests;
  };
  // Entry i of series and entry i of relabels belong to chart series i. Each series stays inside
  // BeginUpdate until its labels are rewritten in the second loop.
  std::vector<TChartSeries*> series;
  std::vector<Relabel> relabels;
  for (std::size_t i = 0; i < FChart.SeriesCount(); ++i) {
    TChartSeries& s = FChart.Series(i);
    s.BeginUpdate();
    Relabel& relabel = relabels.emplace_back();
    // A series with a TGraphPointLabeler builds its labels from the labeler, so only the indices
    // that hold a stored label need rewriting. Any other series has every point relabelled.
    if (s.Labeler().target<TGraphPointLabeler>()) {
      relabel.Points = s.StoredLabelIndices();
    } else {
      relabel.Points.resize(s.Count());
      for (std::size_t j = 0; j < s.Count(); ++j) relabel.Points[j] = j;
    }
    relabel.Rests.reserve(relabel.Points.size());
    for (const std::size_t j : relabel.Points) relabel.Rests.emplace_back(SplitPointLabel(s.GetLabel(j)).Rest);
    series.push_back(&s);
  }
  // All points of all series at once, shared out among threads.
  TChartSeries::MapXValues(
      series, [OldUnits, NewUnits](std::span<double> xs) { ConvertUnits(OldUnits, NewUnits, xs); }, FRun);
  for (std::size_t i = 0; i < series.size(); ++i) {
    TChartSeries& s = *series[i];
    if (const auto* labeler = s.Labeler().target<TGraphPointLabeler>()) {
      // The labeler is copied with only UnitName replaced, so it keeps its Rest. Setting it again
      // makes labels generated later show the new unit.
      TGraphPointLabeler relabelled = *labeler;
      relabelled.UnitName = unitName;
      s.SetLabeler(std::move(relabelled));
    }
    const Relabel& relabel = relabels[i];
    for (std::size_t k = 0; k < relabel.Points.size(); ++k) {
      const std::size_t j = relabel.Points[k];
      s.SetLabel(j, GraphPointLabel(s.GetXValue(j), unitName, s.GetYValue(j), relabel.Rests[k]));
    }
    // The update is closed only after both the X values and the labels have changed, so each
    // series goes through a single update for the whole conversion.
    s.EndUpdate();
  }
}

std::string TChartHelper::UnitsAsString() const { return UnitToString(FUnits); }

int TChartHelper::GetSeriesCount() const {
  int count = 0;
  for (std::size_t i = 0; i < FChart.SeriesCount(); ++i)
    if (!FChart.Series(i).HasTag()) ++count;
  return count;
}

void TChartHelper::UpdateBottomTitle() {
  FChart.SetBottomAxisTitle("Frequency (" + UnitsAsString() + ")");
}

// SX 2, SY 1, Kind 0 and file "a.s2p" give "DB |S2,1|  a.s2p" with two blanks, because kinds 0 and
// 1 already end in a blank. Kind 2 gives "Ang (S2,1) a.s2p", and any other Kind gives "S2,1
// a.s2p".
std::string TChartHelper::BuildChartTitle(int SX, int SY, int Kind, std::string_view FileName) {
  const std::string s = "S" + IntegerText(SX) + "," + IntegerText(SY);
  std::string w;
  switch (Kind) {
    case 0: w = "DB |" + s + "| "; break;
    case 1: w = "|" + s + "| "; break;
    case 2: w = "Ang (" + s + ")"; break;
    case 3: w = "Re (" + s + ")"; break;
    case 4: w = "Im (" + s + ")"; break;
    case 5: w = "Ind (" + s + ")"; break;
    case 6: w = "Cap (" + s + ")"; break;
    case 7: w = "R-eqv (" + s + ")"; break;
    case 8: w = "VSWR (" + s + ")"; break;
    default: w = s; break;
  }
  w += ' ';
  w += FileName;
  return w;
}

TSeriesPointerStyle TChartHelper::NewPointerStyle() const {
  // psNone starts out as used, so the pass over AllPointStyles never returns it. Both passes try
  // styles in enumeration order, not in the order the lists are written.
  TSeriesPointerStyles used{psNone};
  for (std::size_t i = 0; i < FChart.SeriesCount(); ++i) used.Include(FChart.Series(i).Pointer().Style);
  for (const TSeriesPointerStyles& wanted : {GoodPointStyles, AllPointStyles}) {
    for (int s = 0; s < SeriesPointerStyleCount; ++s) {
      const auto style = static_cast<TSeriesPointerStyle>(s);
      if (wanted.Contains(style) && !used.Contains(style)) return style;
    }
  }
  return psNone;
}

void TChartHelper::SetPointsVisibility(bool Visible) {
  for (std::size_t i = 0; i < FChart.SeriesCount(); ++i) FChart.Series(i).SetPointerVisible(Visible);
}

TDoublePoint TChartHelper::GetFreqMinMax() const {
  std::optional<TDoublePoint> span;
  // MergeSpans starts from an empty optional, so an empty chart falls back to (0, 0).
  for (std::size_t i = 0; i < FChart.SeriesCount(); ++i) span = MergeSpans(span, FChart.Series(i).XSpan());
  return span.value_or(TDoublePoint{});
}

TDoublePoint TChartHelper::GetYMinMax(bool WithoutGoals) const {
  // Starting from (0, 0) instead of empty means the optional always holds a value, so the
  // dereference at the end cannot meet an empty one.
  std::optional<TDoublePoint> span = TDoublePoint{0.0, 0.0};
  for (std::size_t i = 0; i < FChart.SeriesCount(); ++i) {
    const TChartSeries& series = FChart.Series(i);
    if (WithoutGoals && IsGoalSeries(series)) continue;
    span = MergeSpans(span, series.YSpan());
  }
  return *span;
}

void TChartHelper::SetXRange(TDoublePoint Range) {
  FXRange = Range;
  // The current extent is copied so the other axis keeps its settings; only the two X fields are
  // fixed.
  TChartExtent extent = FChart.Extent();
  extent.UseXMin = true;
  extent.XMin = Range.X;
  extent.UseXMax = true;
  extent.XMax = Range.Y;
  FChart.SetExtent(extent);
}

void TChartHelper::SetYRange(TDoublePoint Range) {
  FYRange = Range;
  TChartExtent extent = FChart.Extent();
  extent.UseYMin = true;
  extent.YMin = Range.X;
  extent.UseYMax = true;
  extent.YMax = Range.Y;
  FChart.SetExtent(extent);
}

TDoublePoint TChartHelper::GetXRange() {
  // A chart whose real range is exactly (0, 0) recomputes it on every call. Any other result is
  // kept until the next SetXRange.
  if (FXRange.X == 0.0 && FXRange.Y == 0.0) FXRange = GetFreqMinMax();
  return FXRange;
}

TDoublePoint TChartHelper::GetYRange(bool WithoutGoals) {
  // WithoutGoals only matters on the call that fills the cache. Later calls return the stored
  // range whatever they pass.
  if (FYRange.X == 0.0 && FYRange.Y == 0.0) FYRange = GetYMinMax(WithoutGoals);
  return FYRange;
}

void TChartHelper::UpdateRange() {
  SetXRange(GetFreqMinMax());
  SetYRange(GetYMinMax(false));
}

void TChartHelper::AutoFit() {
  // The goal side marks are placed again only when ViewAll returns true, since they depend on the
  // view it leaves.
  if (ViewAll(FChart)) FineGoalSideMarks();
}

void TChartHelper::ClearGoals() { ClearGoalSeries(FChart); }

void TChartHelper::ShowGoals() {
  AddGoalSeries(FChart, FGoals, FUnits);
  FineGoalSideMarks();
}

void TChartHelper::FineGoalSideMarks() { PlaceGoalSideMarks(FChart); }

TLineSeries& TChartHelper::AddTrace(const TSNP& SNP, int ACol, int ARow, int Fmt, int FreqUnits,
                                    bool PointsVisible) {
  auto series = std::make_unique<TLineSeries>();
  // Row comes before column: the title names receive port ARow, then source port ACol.
  const std::string title = BuildChartTitle(ARow, ACol, Fmt, SNP.GetShortFileName());
  series->SetTitle(title);
  const TDataFormat format = SNP.Options.DataFormat();
  const bool knownFormat = Fmt >= 0 && Fmt < kDisplayFormatCount;
  const int count = SNP.NetworkData.GetCount();
  // FreqAs: the file's frequencies in the graph's unit.
  const int fileUnits = SNP.Options.FrequencyUnitCode();
  std::vector<double> xs(static_cast<std::size_t>(count)), ys(static_cast<std::size_t>(count));
  // Each point on its own, so stretches of them are worked out side by side.
  // A point that lacks the pair stops its stretch; the first of them is read
  // again afterwards, to throw as a reading in order would.
  const std::size_t parts = PartsOf(std::size_t(count), PointsPerPart);
  // There is one slot per stretch. Each stretch writes only its own slot and its own range of xs
  // and ys, so the threads share no element.
  std::vector<std::optional<int>> lacking(parts);
  RunStretches(FRun, std::size_t(count), parts, [&](std::size_t part, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      const double x = ConvertUnits(fileUnits, FreqUnits, SNP.NetworkData.FrequencyValue(int(i)));
      try {
        const TDataPair& pair = SNP.NetworkData.GetSParameter(int(i), ARow, ACol);
        xs[i] = x;
        ys[i] = knownFormat ? pair.AsDisplay(Fmt, format, x) : 0.0;
      } catch (const std::out_of_range&) {
        lacking[part] = int(i);
        return;
      }
    }
  });
  // Reading the recorded points again, in stretch order, throws from the earliest stretch that
  // found a gap. The exception leaves before AddSeries, so the chart is unchanged.
  for (const auto& point : lacking)
    if (point) SNP.NetworkData.GetSParameter(*point, ARow, ACol);
  series->SetLabeler(TGraphPointLabeler{UnitToString(FreqUnits), title});
  series->AddPoints(xs, ys);
  series->SetShowInLegend(true);
  const TColor color = RandomColor();
  series->SetSeriesColor(color);
  TSeriesPointer pointer = series->Pointer();
  pointer.Style = NewPointerStyle();
  pointer.BrushColor = color;
  pointer.PenColor = color;
  pointer.Visible = PointsVisible;
  series->SetPointer(pointer);
  series->SetLineWidth(TraceLineWidth);
  // NewPointerStyle ran while the new series was not yet on the chart, so it did not count the new
  // series' own style.
  return FChart.AddSeries(std::move(series));
}
