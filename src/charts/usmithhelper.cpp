/*
 * Keeps the Smith chart traces apart from their drawing. Add reads the reflection parameter
 * S(port, port) of one port into a TSmithGraph whose items hold ohm values, a polar point (angle
 * in radians, magnitude times z0) and the frequency in the file's unit, and stores the graph in
 * FGraphs. Show turns one stored graph into a polar series, keeping only the items whose
 * frequency, converted to FDisplayUnits, lies within FLimits. ShowAll does this for every graph.
 * SetDisplayUnits and ResetLimits move the window or change its unit, and a unit change redraws
 * every trace. The labeler shares the graph's items, so labels are built when asked for.
 */
#include "charts/usmithhelper.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <vector>

#include "charts/unitcode.h"
#include "charts/usmithgrid.h"
#include "charts/viewall.h"
#include "data/numread.h"
#include "plot/span.h"

namespace {

constexpr double Pi = 3.141592653589793;
// Huge sits just below the largest double and stands for an infinite normalised impedance.
constexpr double Huge = 1.7e308;
constexpr int TraceLineWidth = 3;
// Fewer points than this are worked out in one go.
constexpr std::size_t PointsPerPart = 1 << 16;
// The same for a drawing, whose work per item is a unit conversion.
constexpr std::size_t ConvertedPerPart = 1 << 14;

// An impedance part in ohms; an infinite normalised part stays at Huge.
double Ohms(double normalised, double z0) { return normalised > Huge ? Huge : normalised * z0; }

}  // namespace

const TSmithDataItem& TSmithGraph::GetItem(int Index) const {
  if (Index < 0 || Index >= GetCount()) throw std::out_of_range("Smith item index out of range");
  return (*FData)[std::size_t(Index)];
}

void TSmithGraph::Reserve(int Count) {
  // A count of zero or less reserves nothing.
  if (Count > 0) FData->reserve(std::size_t(Count));
}

std::optional<TDoublePoint> TSmithGraph::FrequencySpan() const {
  std::optional<TDoublePoint> span;
  // ExtendSpan widens the span by each item's frequency, so a graph with no items returns an empty
  // optional.
  for (const TSmithDataItem& item : *FData) ExtendSpan(span, item.Frequency);
  return span;
}

TSmithGraph& TSmithGraphs::GetItems(int Index) {
  if (Index < 0 || Index >= GetCount()) throw std::out_of_range("Smith trace index out of range");
  return *FItems[std::size_t(Index)];
}

const TSmithGraph& TSmithGraphs::GetItems(int Index) const {
  if (Index < 0 || Index >= GetCount()) throw std::out_of_range("Smith trace index out of range");
  return *FItems[std::size_t(Index)];
}

TSmithGraph& TSmithGraphs::NewGraph() { return Add(std::make_unique<TSmithGraph>()); }

TSmithGraph& TSmithGraphs::Add(std::unique_ptr<TSmithGraph> NewItem) {
  if (!NewItem) throw std::invalid_argument("no Smith trace to add");
  FItems.push_back(std::move(NewItem));
  return *FItems.back();
}

void TSmithGraphs::Delete(int Index) {
  // A negative index throws, but an index past the end is ignored.
  if (Index < 0) throw std::out_of_range("Smith trace index out of range");
  if (Index >= GetCount()) return;
  FItems.erase(FItems.begin() + Index);
}

void TSmithGraphs::Clear() {
  while (GetCount() > 0) Delete(0);
}

TDoublePoint TSmithGraphs::GetFreqMinMax(int Units) const {
  std::optional<TDoublePoint> span;
  for (const auto& graph : FItems) {
    const auto own = graph->FrequencySpan();
    if (!own) continue;
    // Both ends are converted into the caller's unit before merging, because each graph keeps its
    // frequencies in its own unit.
    const double ends[] = {ConvertUnits(graph->Units, Units, own->X), ConvertUnits(graph->Units, Units, own->Y)};
    span = MergeSpans(span, FiniteSpan(ends));
  }
  return span.value_or(TDoublePoint{});
}

std::string SmithPointLabel(double Frequency, int Units, double Re, double Im) {
  std::string label = "Freq: ";
  label.append(FloatToStrFine(Frequency)).append(1, ' ').append(UnitToString(Units));
  label.append(" Re: ").append(FloatToStrFine(Re)).append(" Ohm");
  label.append(" Im: ").append(FloatToStrFine(Im)).append(" Ohm");
  // Every comma becomes a dot, so a number written as "1,5" becomes "1.5" and the label holds no
  // comma.
  for (char& c : label)
    if (c == ',') c = '.';
  return label;
}

std::string TSmithPointLabeler::operator()(std::size_t Index, double, double) const {
  // Drawn is empty when the drawn items follow one another, and then point Index maps to item
  // First + Index. Otherwise Drawn lists the item behind each point, and at() throws for an index
  // past it.
  const std::size_t item = Drawn.empty() ? First + Index : Drawn.at(Index);
  const TSmithDataItem& drawn = Items->at(item);
  return SmithPointLabel(ConvertUnits(ItemUnits, Units, drawn.Frequency), Units, drawn.Re, drawn.Im);
}

TSmithHelper::TSmithHelper(TChart& AChart) : FChart(AChart) {}

TDoublePoint TSmithHelper::Normalize(double A, double B) {
  // This works out z = (1 + Γ) / (1 − Γ) for Γ = A + jB, with d = |1 − Γ|². For example, A = 0 and
  // B = 0 give (1, 0), which Ohms turns into z0 ohms of resistance.
  const double d = (-B) * (-B) + (1 - A) * (1 - A);
  // Γ = 1 (A = 1, B = 0) makes d zero, so both parts come back as Huge instead of dividing by
  // zero.
  if (d == 0.0) return {Huge, Huge};
  return {(B * (-B) + (1 + A) * (1 - A)) / d, ((1 - A) * B - (1 + A) * (-B)) / d};
}

double TSmithHelper::ReferenceResistance(const TSNP& SNP) {
  return SmithBase(PlainNumberOr0(SNP.Options.Resistance));
}

bool TSmithHelper::HasUsableReference(const TSNP& SNP) {
  return IsUsableSmithBase(PlainNumberOr0(SNP.Options.Resistance));
}

int TSmithHelper::Add(const TSNP& SNP, int Index, const std::string& Title) {
  const TNetworkData& data = SNP.NetworkData;
  const int count = data.GetCount();
  // When the file has points, Index must name a port below data.Size; port Index + 1 counts from
  // 1. With no points, any Index of zero or more is accepted.
  if (Index < 0 || (count > 0 && Index >= data.Size)) return -1;

  auto graph = std::make_unique<TSmithGraph>();
  graph->Title = Title;
  graph->Units = SNP.Options.FrequencyUnitCode();
  graph->Color = RandomColor();
  const double z0 = ReferenceResistance(SNP);
  const TDataFormat format = SNP.Options.DataFormat();
  const int port = Index + 1;
  // Each point on its own, so stretches of them are worked out side by side.
  // A point that lacks the pair stops its stretch; the first of them is read
  // again afterwards, to throw as a reading in order would.
  std::vector<TSmithDataItem> items(std::size_t(std::max(count, 0)));
  const std::size_t parts = PartsOf(items.size(), PointsPerPart);
  std::vector<std::optional<int>> lacking(parts);
  RunStretches(FRun, items.size(), parts, [&](std::size_t part, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      try {
        const TDataPair& p = data.GetSParameter(int(i), port, port);
        const TDoublePoint z = Normalize(p.AsReal(format), p.AsImaginary(format));
        TSmithDataItem& item = items[i];
        item.Re = Ohms(z.X, z0);
        item.Im = Ohms(z.Y, z0);
        // X is the angle converted from degrees to radians and Y is the magnitude scaled by z0;
        // Show draws these as the polar point.
        item.X = p.AsAngle(format) * Pi / 180;
        item.Y = p.AsMagnitude(format) * z0;
        item.Frequency = data.FrequencyValue(int(i));
      } catch (const std::out_of_range&) {
        lacking[part] = int(i);
        return;
      }
    }
  });
  // The graph is added only after this loop, so a missing pair throws with FGraphs unchanged.
  for (const auto& point : lacking)
    if (point) data.GetSParameter(*point, port, port);
  graph->SetItems(std::move(items));
  FGraphs.Add(std::move(graph));
  return FGraphs.GetCount() - 1;
}

TPolarSeries& TSmithHelper::Show(int Index) {
  const TSmithGraph& graph = FGraphs.GetItems(Index);
  TPolarSeries* series = nullptr;
  // An empty title would find a grid series, which is never a trace's drawing.
  if (!graph.Title.empty()) {
    const int existing = GraphByTitle(graph.Title);
    // An existing polar series with the same title is moved to the end and reused. A series of any
    // other kind with that title is deleted, and a new polar series is appended.
    if (existing >= 0) {
      TChartSeries& found = FChart.Series(std::size_t(existing));
      if (found.Kind() == SeriesKind::Polar) {
        FChart.MoveSeries(std::size_t(existing), FChart.SeriesCount() - 1);
        series = static_cast<TPolarSeries*>(&found);
      } else {
        FChart.DeleteSeries(std::size_t(existing));
      }
    }
  }
  if (!series) series = &FChart.AddSeries(std::make_unique<TPolarSeries>());
  series->BeginUpdate();
  series->SetSeriesColor(graph.Color);
  series->SetLineWidth(TraceLineWidth);
  series->SetTitle(graph.Title);
  // Clearing the old points inside the update means a redraw with a narrower window leaves none of
  // them behind.
  series->Clear();
  const double from = FLimits.fromFrequency();
  const double to = FLimits.toFrequency();
  // Which items lie inside the window, each frequency converted once, the
  // items shared out among threads; and whether they follow one another (a
  // rising sweep always does).
  const auto& items = graph.Items();
  std::vector<char> inside(items.size());
  const auto judge = [&](std::size_t, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
      const double f = ConvertUnits(graph.Units, FDisplayUnits, items[i].Frequency);
      inside[i] = from <= f && f <= to;
    }
  };
  RunStretches(FRun, items.size(), PartsOf(items.size(), ConvertedPerPart), judge);
  std::size_t count = 0, first = 0, last = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!inside[i]) continue;
    // first and last stay 0 when no item is inside, and the count > 0 checks below keep that case
    // from drawing item 0.
    if (count++ == 0) first = i;
    last = i;
  }
  TSmithPointLabeler labeler;
  labeler.Items = graph.SharedItems();
  labeler.ItemUnits = graph.Units;
  labeler.Units = FDisplayUnits;
  labeler.First = first;
  // Inside items 2, 3 and 4 give count 3 = 4 − 2 + 1, so Drawn stays empty and point 1 labels item
  // 3. Inside items 2 and 4 give count 2, not 3, so Drawn becomes {2, 4}.
  if (count > 0 && last - first + 1 != count) {
    labeler.Drawn.reserve(count);
    for (std::size_t i = first; i <= last; ++i)
      if (inside[i]) labeler.Drawn.push_back(std::uint32_t(i));
  }
  series->SetLabeler(std::move(labeler));
  std::vector<double> xs, ys;
  xs.reserve(count);
  ys.reserve(count);
  for (std::size_t i = first; count > 0 && i <= last; ++i)
    if (inside[i]) {
      xs.push_back(items[i].X);
      ys.push_back(items[i].Y);
    }
  series->AddPoints(xs, ys);
  series->EndUpdate();
  return *series;
}

void TSmithHelper::ShowAll() {
  // Graphs are shown in index order, so reused series are moved to the end in that order.
  for (int i = 0; i < FGraphs.GetCount(); ++i) Show(i);
}

void TSmithHelper::ResetLimits() {
  const TDoublePoint span = FGraphs.GetFreqMinMax(FDisplayUnits);
  // From is set and announced before To is touched, so a handler of the first event sees the new
  // from-frequency with the old to-frequency.
  FLimits.SetFromFrequency(span.X);
  if (FLimits.OnFromFrequencyChanged) FLimits.OnFromFrequencyChanged();
  FLimits.SetToFrequency(span.Y);
  if (FLimits.OnToFrequencyChanged) FLimits.OnToFrequencyChanged();
}

bool TSmithHelper::SetDisplayUnits(int AValue) {
  if (!IsAcceptedUnitCode(AValue)) return false;
  if (AValue == FDisplayUnits) return true;
  // The window is converted while FDisplayUnits still holds the old unit, which ConvertUnits
  // needs. Only after that does the unit change, the event fire and every trace redraw inside the
  // converted window.
  FLimits.SetFromFrequency(ConvertUnits(FDisplayUnits, AValue, FLimits.fromFrequency()));
  FLimits.SetToFrequency(ConvertUnits(FDisplayUnits, AValue, FLimits.toFrequency()));
  FDisplayUnits = AValue;
  if (OnDisplayUnitsChanged) OnDisplayUnitsChanged();
  ShowAll();
  return true;
}

// Returns the first series with that title, grid series included, or -1 when there is none.
int TSmithHelper::GraphByTitle(std::string_view Title) const {
  for (std::size_t i = 0; i < FChart.SeriesCount(); ++i)
    if (FChart.Series(i).Title() == Title) return int(i);
  return -1;
}

void TSmithHelper::Clear() {
  FChart.ClearSeries();
  FGraphs.Clear();
}

void TSmithHelper::DrawSmithChart(double ABase, char DecimalSeparator) {
  ::DrawSmithChart(FChart, ABase, DecimalSeparator);
}

// Unlike the frequency chart, nothing here follows ViewAll.
void TSmithHelper::AutoFit() { ViewAll(FChart); }
