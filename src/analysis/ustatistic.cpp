/*
 * Collects traces from chart series as frequency/value records, builds one ascending frequency
 * grid from all of them, and works out per-frequency statistics that become report series on the
 * chart. SelectTraces sets the order: clear, copy each trace into a TStatisticData, build the grid
 * with CollectFrequencies, set the window limits, then show reports and goals. Each report request
 * goes through AddReports: Pieces sweeps the grid window once (in parallel pieces) for every
 * statistic asked for, FillReport turns the tables into series on worker threads, and only the
 * calling thread adds them to the chart. TStatisticData::Interpol and the sweep share LineValue,
 * so the per-frequency methods and the tables give equal values.
 */
#include "analysis/ustatistic.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include "analysis/anysort.h"
#include "analysis/parallel.h"
#include "analysis/statisticsweep.h"
#include "charts/goalseries.h"
#include "charts/unitcode.h"
#include "charts/viewall.h"
#include "data/uutils.h"

namespace {

// Returned where no copy gives a finite value, and by Interpol for an empty copy or a frequency
// that is not a number.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Room a full copy gains on Add.
constexpr int GrowBy = 10;

// Statistics work of about this many values, or report points, is worth
// spreading over threads.
constexpr std::size_t ValuesPerPart = std::size_t(1) << 18;
// 2^17 = 131072 report points in all; fewer than that and every series is filled on the calling
// thread.
constexpr std::size_t PointsForThreads = std::size_t(1) << 17;

// The negated test makes equal neighbours and any NaN break the order; empty and one-element spans
// count as ascending, so callers skip their sort.
bool StrictlyAscendingValues(std::span<const double> values) {
  for (std::size_t i = 1; i < values.size(); ++i)
    if (!(values[i - 1] < values[i])) return false;
  return true;
}

// Ascending runs laid end to end in one buffer: run r is
// [Bounds[r], Bounds[r + 1]).
struct Runs {
  std::vector<double> Values;
  // Starts at {0}, so n runs hold n + 1 bounds; a Runs with no copies has no run and merges to an
  // empty buffer.
  std::vector<std::size_t> Bounds{0};
};

// The frequencies of copies 1 .. n-1, each copy's run sorted on its own (a
// stable sort, so that among equal values the first stays first).
Runs FrequencyRuns(std::span<const std::unique_ptr<TStatisticData>> copies) {
  Runs runs;
  std::size_t total = 0;
  // Counted first so that the single reserve holds every frequency and the buffer never moves
  // while runs are appended.
  for (const auto& data : copies) total += data->Records().size();
  runs.Values.reserve(total);
  for (const auto& data : copies) {
    // Offset where this copy's run begins; the span over it is taken after the pushes, when the
    // buffer is final.
    const auto first = runs.Values.end() - runs.Values.begin();
    for (const TStatisticDataRec& r : data->Records()) runs.Values.push_back(r.Frequency);
    const auto run = std::span<double>(runs.Values).subspan(std::size_t(first));
    if (!StrictlyAscendingValues(run)) std::stable_sort(run.begin(), run.end());
    runs.Bounds.push_back(runs.Values.size());
  }
  return runs;
}

// Merges neighbouring runs pairwise until one is left, so that among equal
// values those of an earlier run stay in front. The merges of one round are
// independent and run side by side.
std::vector<double> MergeRuns(Runs runs) {
  std::vector<double> other(runs.Values.size());
  // Each round halves the run count. With five runs: merge 0+1 and 2+3, copy run 4, leaving three;
  // then merge 0+1, copy the last, leaving two; then one merge leaves one.
  while (runs.Bounds.size() > 2) {
    const std::vector<std::size_t>& b = runs.Bounds;
    const std::size_t count = b.size() - 1;
    const std::size_t pairs = count / 2;
    const double* from = runs.Values.data();
    double* to = other.data();
    // std::merge takes from the first range when values are equal, which keeps an earlier run's
    // values in front.
    RunParts(pairs, runs.Values.size() >= ValuesPerPart ? HardwareThreads() : 1, [&](std::size_t p) {
      const std::size_t first = b[2 * p], middle = b[2 * p + 1], last = b[2 * p + 2];
      std::merge(from + first, from + middle, from + middle, from + last, to + first);
    });
    // An odd last run has no partner and is copied unchanged, so the target buffer holds the
    // complete round.
    if (count % 2 == 1) std::copy(from + b[count - 1], from + b[count], to + b[count - 1]);
    std::vector<std::size_t> bounds;
    bounds.reserve(pairs + 2);
    for (std::size_t r = 0; r < count; r += 2) bounds.push_back(b[r]);
    bounds.push_back(b[count]);
    runs.Bounds = std::move(bounds);
    // The merged buffer becomes current; the old one is the target of the next round.
    std::swap(runs.Values, other);
  }
  return std::move(runs.Values);
}

constexpr TColor ReportPurple = 0x800080;
constexpr TColor ReportYellow = 0x00FFFF;
constexpr TColor ReportMagenta = 0xFF00FF;

// A 32-bit int needs at most 11 characters, so the 16-character buffer always fits.
std::string LevelText(int level) {
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, level);
  return std::string(buffer, result.ptr);
}

// The pointer is hidden and drawn in the line's colour; labels are set by the caller.
std::unique_ptr<TLineSeries> NewReportSeries(std::string title, TColor color, TSeriesPointerStyle style,
                                             int width) {
  auto series = std::make_unique<TLineSeries>();
  series->SetTitle(std::move(title));
  series->SetShowInLegend(true);
  series->SetSeriesColor(color);
  TSeriesPointer pointer = series->Pointer();
  pointer.Style = style;
  pointer.BrushColor = color;
  pointer.PenColor = color;
  pointer.Visible = false;
  series->SetPointer(pointer);
  series->SetLineWidth(width);
  return series;
}

// Levels 1 to 3 have fixed colours; any other level draws a new random colour on every call.
TColor BandColor(int level) {
  switch (level) {
    case 1: return clBlue;
    case 2: return ReportYellow;
    case 3: return ReportMagenta;
    default: return RandomColor();
  }
}

}  // namespace

// A negative size counts as 0; shrinking drops the records past the new size, while reserve never
// gives back capacity.
void TStatisticData::SetSize(int NewSize) {
  NewSize = std::max(NewSize, 0);
  FSize = NewSize;
  if (int(FList.size()) > NewSize) FList.resize(std::size_t(NewSize));
  FList.reserve(std::size_t(NewSize));
}

void TStatisticData::Add(double AFrequency, double AValue) {
  // The room grows by a few records at a time; the storage beneath grows
  // geometrically, so a long run of Adds stays linear.
  if (int(FList.size()) == FSize) FSize += GrowBy;
  FList.push_back({AFrequency, AValue});
}

// An empty copy gives 0. The negated test lets every record not above r take over, so among equal
// frequencies the last one wins, and a NaN record is itself replaced by the next one.
double TStatisticData::MinFrequency() const {
  if (FList.empty()) return 0.0;
  double r = FList.front().Frequency;
  for (const TStatisticDataRec& rec : FList)
    if (!(r < rec.Frequency)) r = rec.Frequency;
  return r;
}

double TStatisticData::MaxFrequency() const {
  if (FList.empty()) return 0.0;
  double r = FList.front().Frequency;
  for (const TStatisticDataRec& rec : FList)
    if (!(r > rec.Frequency)) r = rec.Frequency;
  return r;
}

// Decides in SweepStatistics whether a copy is walked record by record or searched per frequency.
bool TStatisticData::StrictlyAscending() const {
  for (std::size_t i = 1; i < FList.size(); ++i)
    if (!(FList[i - 1].Frequency < FList[i].Frequency)) return false;
  return true;
}

// Binary search over frequencies assumed ascending. With records at 10, 20, 30: 25 ends on 20 and
// 30; 40 ends on 20 and 30 too (the line is extended); 5 ends on 10 and 20. A NaN moves neither
// end, so the check below keeps the loop from never ending.
double TStatisticData::Interpol(double AFreq) const {
  const int n = GetCount();
  if (n == 0 || std::isnan(AFreq)) return NaN;
  if (n == 1) return FList.front().Value;
  int lo = 0;
  int hi = n - 1;
  do {
    const int mid = (lo + hi) / 2;
    const double f = FList[std::size_t(mid)].Frequency;
    if (AFreq >= f) lo = mid;
    if (AFreq <= f) hi = mid;
  } while (hi - lo > 1);
  const TStatisticDataRec& a = FList[std::size_t(lo)];
  const TStatisticDataRec& b = FList[std::size_t(hi)];
  // When mid hits the frequency exactly, both ends move onto it; the stored value is returned
  // rather than a line value.
  if (AFreq == a.Frequency) return a.Value;
  if (AFreq == b.Frequency) return b.Value;
  // Below the first of two records the search ends on that one record: use
  // the line through both, as longer copies do.
  if (lo == hi) return LineValue(AFreq, FList[0], FList[1]);
  return LineValue(AFreq, a, b);
}

// Only references are kept, so the chart and the goals must outlive the helper.
TStatHelper::TStatHelper(TChart& AChart, TGoals& AGoals) : FChart(AChart), FGoals(AGoals) {}

// Clear also removes every series from the chart.
TStatHelper::~TStatHelper() { Clear(); }

// A code that is not accepted leaves the previous units in place.
bool TStatHelper::SetUnits(int AValue) {
  if (!IsAcceptedUnitCode(AValue)) return false;
  FUnits = AValue;
  return true;
}

// Points whose frequency is not finite are dropped; their values are kept as they are, NaN
// included. A trace left with no record is not kept and false is returned.
bool TStatHelper::AddDataFromLineSerie(const TChartSeries& ASerie) {
  auto data = std::make_unique<TStatisticData>();
  data->Title = ASerie.Title();
  const std::vector<double>& xs = ASerie.XValues();
  const std::vector<double>& ys = ASerie.YValues();
  data->SetSize(int(xs.size()));
  for (std::size_t i = 0; i < xs.size(); ++i)
    if (std::isfinite(xs[i])) data->Add(xs[i], ys[i]);
  if (data->GetCount() == 0) return false;
  FSource.push_back(std::move(data));
  return true;
}

void TStatHelper::CollectFrequencies() {
  FRealFrequency.clear();
  if (FSource.empty()) return;
  // Trace 0 as it stands, repeats included.
  std::vector<double> first;
  first.reserve(FSource.front()->Records().size());
  for (const TStatisticDataRec& r : FSource.front()->Records()) first.push_back(r.Frequency);
  if (!StrictlyAscendingValues(first)) SortExtended(first);
  if (FSource.size() == 1) {
    FRealFrequency = std::move(first);
    return;
  }
  // The others: sorted and merged in list order, each value once, those
  // already in trace 0 left out; then one merge with trace 0. Values are
  // compared exactly, so 0 and -0 are one value and the earlier one stays.
  std::vector<double> others = MergeRuns(FrequencyRuns(std::span(FSource).subspan(1)));
  others.erase(std::unique(others.begin(), others.end(), [](double a, double b) { return a == b; }),
               others.end());
  std::vector<double> grid;
  grid.reserve(first.size() + others.size());
  std::size_t i = 0;
  for (const double f : others) {
    while (i < first.size() && first[i] < f) grid.push_back(first[i++]);
    if (i < first.size() && first[i] == f) continue;
    grid.push_back(f);
  }
  // The trace 0 values above the last of the others.
  grid.insert(grid.end(), first.begin() + std::ptrdiff_t(i), first.end());
  FRealFrequency = std::move(grid);
}

// A grid of one or two values skips the loop and is checked directly. With repeated frequencies
// both ends can land on a match, so any one of the equal indexes may be returned, not only the
// first.
int TStatHelper::IndexOf(double AFrequency) const {
  // Not a number equals nothing (and would move neither end of the search).
  if (FRealFrequency.empty() || std::isnan(AFrequency)) return -1;
  int lo = 0;
  int hi = int(FRealFrequency.size()) - 1;
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    const double f = FRealFrequency[std::size_t(mid)];
    if (AFrequency <= f) hi = mid;
    if (AFrequency >= f) lo = mid;
  }
  if (FRealFrequency[std::size_t(lo)] == AFrequency) return lo;
  if (FRealFrequency[std::size_t(hi)] == AFrequency) return hi;
  return -1;
}

bool TStatHelper::InsertFreq(double AFreq) {
  if (std::isnan(AFreq)) return false;
  // upper_bound puts the new value after any equal ones, so repeats are allowed and the grid stays
  // ascending.
  FRealFrequency.insert(std::upper_bound(FRealFrequency.begin(), FRealFrequency.end(), AFreq), AFreq);
  return true;
}

double TStatHelper::Interpol(double AFreq, int IndexData) const { return GetData(IndexData).Interpol(AFreq); }

// No traces give 0; traces that all give a non-finite value give NaN. Copies are taken in list
// order, as the sweep takes them.
double TStatHelper::MinValue(double AFreq) const {
  if (FSource.empty()) return 0.0;
  bool any = false;
  double r = NaN;
  for (const auto& data : FSource) {
    const double v = data->Interpol(AFreq);
    if (!std::isfinite(v)) continue;
    if (!any || r > v) r = v;
    any = true;
  }
  return r;
}

double TStatHelper::MaxValue(double AFreq) const {
  if (FSource.empty()) return 0.0;
  bool any = false;
  double r = NaN;
  for (const auto& data : FSource) {
    const double v = data->Interpol(AFreq);
    if (!std::isfinite(v)) continue;
    if (!any || r < v) r = v;
    any = true;
  }
  return r;
}

// 0 with no traces, NaN when no trace gives a finite value.
double TStatHelper::Average(double AFreq) const {
  if (FSource.empty()) return 0.0;
  double sum = 0.0;
  std::size_t n = 0;
  for (const auto& data : FSource) {
    const double v = data->Interpol(AFreq);
    if (!std::isfinite(v)) continue;
    sum += v;
    ++n;
  }
  return n == 0 ? NaN : sum / double(n);
}

// The root of the mean squared distance from Avg, over the traces with a finite value.
double TStatHelper::QuadraticMean(double AFreq, double Avg) const {
  if (FSource.empty()) return 0.0;
  double squares = 0.0;
  std::size_t n = 0;
  for (const auto& data : FSource) {
    const double v = data->Interpol(AFreq);
    if (!std::isfinite(v)) continue;
    const double d = v - Avg;
    squares += d * d;
    ++n;
  }
  return n == 0 ? NaN : std::sqrt(squares / double(n));
}

std::vector<TStatisticTable> TStatHelper::Pieces(double FromFreq, double ToFreq, bool WithDeviation) const {
  // Both ends inclusive; a window end that is not a number holds nothing.
  if (FSource.empty() || !(FromFreq <= ToFreq)) return {};
  // The grid is ascending, so both bounds are found by binary search.
  const auto first = std::lower_bound(FRealFrequency.begin(), FRealFrequency.end(), FromFreq);
  const auto last = std::upper_bound(first, FRealFrequency.end(), ToFreq);
  std::vector<const TStatisticData*> copies;
  copies.reserve(FSource.size());
  for (const auto& data : FSource) copies.push_back(data.get());
  // Example: 100000 frequencies times 8 copies is 800000 values, 800000 / 2^18 gives 3 parts,
  // clamped to the hardware threads.
  const std::size_t work = std::size_t(last - first) * copies.size();
  return SweepStatistics(std::span<const double>(first, last), copies, WithDeviation,
                         PartsFor(work, ValuesPerPart));
}

// A single piece is moved out whole; otherwise the columns are joined in grid order. Pieces built
// without deviation have empty Deviation columns, so appending them adds nothing.
TStatisticTable TStatHelper::Table(double FromFreq, double ToFreq, bool WithDeviation) const {
  std::vector<TStatisticTable> pieces = Pieces(FromFreq, ToFreq, WithDeviation);
  // No pieces (empty window or no traces) fall through to an empty table.
  if (pieces.size() == 1) return std::move(pieces.front());
  TStatisticTable table;
  std::size_t rows = 0;
  for (const TStatisticTable& piece : pieces) rows += piece.Size();
  for (auto* column : {&table.Frequency, &table.Min, &table.Max, &table.Average}) column->reserve(rows);
  if (WithDeviation) table.Deviation.reserve(rows);
  auto append = [](std::vector<double>& to, const std::vector<double>& from) {
    to.insert(to.end(), from.begin(), from.end());
  };
  for (const TStatisticTable& piece : pieces) {
    append(table.Frequency, piece.Frequency);
    append(table.Min, piece.Min);
    append(table.Max, piece.Max);
    append(table.Average, piece.Average);
    append(table.Deviation, piece.Deviation);
  }
  return table;
}

// Starts from the first trace's minimum; with no traces the result is 0.
double TStatHelper::MinFrequency() const {
  if (FSource.empty()) return 0.0;
  double r = FSource.front()->MinFrequency();
  for (const auto& data : FSource) {
    const double f = data->MinFrequency();
    if (f <= r) r = f;
  }
  return r;
}

double TStatHelper::MaxFrequency() const {
  if (FSource.empty()) return 0.0;
  double r = FSource.front()->MaxFrequency();
  for (const auto& data : FSource) {
    const double f = data->MaxFrequency();
    if (f >= r) r = f;
  }
  return r;
}

// Traces all of whose values are not finite; the statistics skip non-finite values, so these
// traces add nothing there.
std::vector<std::string> TStatHelper::TitlesWithoutFiniteValue() const {
  std::vector<std::string> titles;
  for (const auto& data : FSource) {
    const auto records = data->Records();
    if (std::none_of(records.begin(), records.end(), [](const TStatisticDataRec& r) { return std::isfinite(r.Value); }))
      titles.push_back(data->Title);
  }
  return titles;
}

// First exact title match, or -1 when none.
int TStatHelper::FindTitle(std::string_view ATitle) const {
  for (std::size_t i = 0; i < FSource.size(); ++i)
    if (FSource[i]->Title == ATitle) return int(i);
  return -1;
}

TStatisticData& TStatHelper::GetData(int Index) {
  if (Index < 0 || std::size_t(Index) >= FSource.size())
    throw std::out_of_range("statistics trace index out of range");
  return *FSource[std::size_t(Index)];
}

const TStatisticData& TStatHelper::GetData(int Index) const {
  // Shares the range check of the non-const overload, which only reads here.
  return const_cast<TStatHelper*>(this)->GetData(Index);
}

void TStatHelper::Delete(int Index) {
  // Called only for its range check, so an index out of range throws before anything is erased.
  GetData(Index);
  FSource.erase(FSource.begin() + Index);
}

void TStatHelper::Clear() {
  // Every series on the chart goes, not only the reports.
  FChart.ClearSeries();  // goal tags belong to their series and go with them
  while (!FSource.empty()) Delete(0);
  FRealFrequency.clear();
}

std::unique_ptr<TLineSeries> TStatHelper::NewReport(const Report& What) const {
  const char separator = FDecimalSeparator;
  auto labelled = [separator](std::unique_ptr<TLineSeries> series, const char* prefix) {
    // The separator is captured by value, so a later change to FDecimalSeparator leaves labels of
    // existing series unchanged.
    series->SetLabeler([prefix = std::string(prefix), separator](std::size_t, double x, double y) {
      return prefix + FloatToStrFine(x, separator) + "  " + FloatToStrFine(y, separator);
    });
    return series;
  };
  switch (What.Value) {
    case ReportValue::Min:
      return labelled(NewReportSeries("Minimum", ReportPurple, psCircle, 2), "Min: ");
    case ReportValue::Max:
      return labelled(NewReportSeries("Maximum", clRed, psCircle, 2), "Max: ");
    case ReportValue::Average:
      return labelled(NewReportSeries("Average", clGreen, psRectangle, 3), "Avg: ");
    case ReportValue::Deviation:
      // The deviation series takes a new random colour on every call.
      return labelled(NewReportSeries("Standard deviation", RandomColor(), psCircle, 4), "Standard deviation: ");
    case ReportValue::Band:
      break;
  }
  const std::string level = LevelText(What.Level);
  auto series = NewReportSeries("Sigma " + level + " ", BandColor(What.Level), psRectangle, 1);
  // Points come in pairs per frequency, the lower first.
  series->SetLabeler([level, separator](std::size_t i, double x, double y) {
    return (i % 2 == 0 ? " -Sigma " : " +Sigma ") + level + ". Freq: " + FloatToStrFine(x, separator) + " " +
           FloatToStrFine(y, separator);
  });
  return series;
}

// A Band report reads the Deviation column, so the pieces must have been built with deviation.
void TStatHelper::FillReport(TLineSeries& Series, const Report& What,
                             const std::vector<TStatisticTable>& Pieces) {
  std::size_t count = 0;
  for (const TStatisticTable& piece : Pieces) count += piece.Size();
  if (What.Value == ReportValue::Band) {
    // Each bar is built in a small buffer: lower, then upper point.
    const double l = double(What.Level);
    // Bars of 2048 frequencies, so each buffer holds 4096 points and is reused for every chunk.
    constexpr std::size_t Bars = 2048;
    std::vector<double> xs(2 * Bars);
    std::vector<double> ys(2 * Bars);
    Series.Reserve(2 * count);
    for (const TStatisticTable& piece : Pieces) {
      for (std::size_t start = 0; start < piece.Size(); start += Bars) {
        const std::size_t m = std::min(Bars, piece.Size() - start);
        for (std::size_t i = 0; i < m; ++i) {
          const double f = piece.Frequency[start + i];
          const double a = piece.Average[start + i];
          const double s = piece.Deviation[start + i];
          xs[2 * i] = xs[2 * i + 1] = f;
          ys[2 * i] = a - l * s;
          ys[2 * i + 1] = l * s + a;
        }
        Series.AddPoints(std::span(xs).first(2 * m), std::span(ys).first(2 * m));
      }
    }
  } else {
    Series.Reserve(count);
    for (const TStatisticTable& piece : Pieces) {
      switch (What.Value) {
        case ReportValue::Min: Series.AddPoints(piece.Frequency, piece.Min); break;
        case ReportValue::Max: Series.AddPoints(piece.Frequency, piece.Max); break;
        case ReportValue::Average: Series.AddPoints(piece.Frequency, piece.Average); break;
        // Only the Deviation report reaches here.
        default: Series.AddPoints(piece.Frequency, piece.Deviation); break;
      }
    }
  }
  // The spans are worked out now, while the series is still this thread's
  // own, rather than by the first look at the chart's extent.
  Series.GraphBounds();
}

void TStatHelper::AddReports(std::span<const Report> Reports, double FromFreq, double ToFreq) {
  if (FSource.empty() || Reports.empty()) return;
  bool deviation = false;
  // The deviation pass runs only when some report needs it; one Pieces call serves every report.
  for (const Report& r : Reports)
    deviation = deviation || r.Value == ReportValue::Deviation || r.Value == ReportValue::Band;
  const std::vector<TStatisticTable> pieces = Pieces(FromFreq, ToFreq, deviation);
  // Styles (and the random colours among them) are chosen in drawing order.
  std::vector<std::unique_ptr<TLineSeries>> series;
  std::size_t points = 0;
  for (const Report& r : Reports) {
    series.push_back(NewReport(r));
    // A band adds two points per frequency.
    for (const TStatisticTable& piece : pieces) points += piece.Size() * (r.Value == ReportValue::Band ? 2 : 1);
  }
  const std::size_t threads = points >= PointsForThreads ? HardwareThreads() : 1;
  // Each part fills only its own series and reads the shared pieces.
  RunParts(series.size(), threads, [&](std::size_t k) { FillReport(*series[k], Reports[k], pieces); });
  // Added on the calling thread once RunParts has returned, in report order.
  for (auto& s : series) FChart.AddSeries(std::move(s));
}

// The order of the pushes is the drawing order; the callback runs even when no report is chosen.
void TStatHelper::ShowReports() {
  if (OnBeforeShowReports) OnBeforeShowReports();
  std::vector<Report> reports;
  if (FReports.Contains(srMin)) reports.push_back({ReportValue::Min});
  if (FReports.Contains(srMax)) reports.push_back({ReportValue::Max});
  if (FReports.Contains(srAverage)) reports.push_back({ReportValue::Average});
  if (FReports.Contains(srQMean)) reports.push_back({ReportValue::Deviation});
  if (FReports.Contains(srSigmaThree)) reports.push_back({ReportValue::Band, 3});
  if (FReports.Contains(srSigmaTwo)) reports.push_back({ReportValue::Band, 2});
  if (FReports.Contains(srSigmaOne)) reports.push_back({ReportValue::Band, 1});
  AddReports(reports, FLimits.fromFrequency(), FLimits.toFrequency());
}

// These overloads use the current window limits.
void TStatHelper::ShowMin() { ShowMin(FLimits.fromFrequency(), FLimits.toFrequency()); }
void TStatHelper::ShowMax() { ShowMax(FLimits.fromFrequency(), FLimits.toFrequency()); }
void TStatHelper::ShowAverage() { ShowAverage(FLimits.fromFrequency(), FLimits.toFrequency()); }
void TStatHelper::ShowQMean() { ShowQMean(FLimits.fromFrequency(), FLimits.toFrequency()); }

void TStatHelper::ShowMin(double FromFreq, double ToFreq) {
  const Report r{ReportValue::Min};
  AddReports({&r, 1}, FromFreq, ToFreq);
}

void TStatHelper::ShowMax(double FromFreq, double ToFreq) {
  const Report r{ReportValue::Max};
  AddReports({&r, 1}, FromFreq, ToFreq);
}

void TStatHelper::ShowAverage(double FromFreq, double ToFreq) {
  const Report r{ReportValue::Average};
  AddReports({&r, 1}, FromFreq, ToFreq);
}

void TStatHelper::ShowQMean(double FromFreq, double ToFreq) {
  const Report r{ReportValue::Deviation};
  AddReports({&r, 1}, FromFreq, ToFreq);
}

void TStatHelper::ShowSigmaOne() { ShowSigma(FLimits.fromFrequency(), FLimits.toFrequency(), 1); }
void TStatHelper::ShowSigmaTwo() { ShowSigma(FLimits.fromFrequency(), FLimits.toFrequency(), 2); }
void TStatHelper::ShowSigmaThree() { ShowSigma(FLimits.fromFrequency(), FLimits.toFrequency(), 3); }

void TStatHelper::ShowSigma(double FromFreq, double ToFreq, int Level) {
  const Report r{ReportValue::Band, Level};
  AddReports({&r, 1}, FromFreq, ToFreq);
}

void TStatHelper::ClearGoals() { ClearGoalSeries(FChart); }

// Goal side marks are placed only after the goal series are on the chart.
void TStatHelper::ShowGoals() {
  AddGoalSeries(FChart, FGoals, FUnits);
  FineGoalSideMarks();
}

void TStatHelper::FineGoalSideMarks() { PlaceGoalSideMarks(FChart); }

void TStatHelper::AutoFit() {
  // The marks are replaced only when ViewAll returns true.
  if (ViewAll(FChart)) FineGoalSideMarks();
}

// The order matters: the grid must be built before any report reads it, the limits are set to the
// full range before reports are shown, and units are set before the goals that use them. Null
// entries are skipped silently; traces with no finite frequency are returned by title.
std::vector<std::string> TStatHelper::SelectTraces(std::span<const TChartSeries* const> Traces, int AUnits) {
  std::vector<std::string> skipped;
  Clear();
  for (const TChartSeries* trace : Traces)
    if (trace && !AddDataFromLineSerie(*trace)) skipped.push_back(trace->Title());
  CollectFrequencies();
  FLimits.SetFromFrequency(MinFrequency());
  FLimits.SetToFrequency(MaxFrequency());
  ClearGoals();
  ShowReports();
  SetUnits(AUnits);
  ShowGoals();
  return skipped;
}
