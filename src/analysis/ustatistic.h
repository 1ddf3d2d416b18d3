#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/types.h"
#include "data/ugoals.h"
#include "data/ulimits.h"
#include "plot/tchart.h"
#include "plot/tlineseries.h"

// One record of a copied trace: the graph point's X (frequency in the graph's
// unit at the time of copying) and Y (the trace's display quantity).
struct TStatisticDataRec {
  double Frequency = 0.0;
  double Value = 0.0;
};

// One copied graph trace. Records stay in the order added; the interpolation
// relies on ascending frequencies, which graph traces have.
class TStatisticData {
 public:
  std::string Title;

  int GetCount() const { return int(FList.size()); }
  // Room for records: set once by SetSize, grown by 10 by an Add on a full copy.
  int GetSize() const { return FSize; }
  // No range test: callers stay within 0..GetCount()-1.
  const TStatisticDataRec& GetItems(int Index) const { return FList[std::size_t(Index)]; }
  std::span<const TStatisticDataRec> Records() const { return FList; }

  // A size below the count cuts the count to it; a negative one counts as 0.
  void SetSize(int NewSize);
  void Add(double AFrequency, double AValue);

  // Lowest and highest record frequency; 0 for a copy without records.
  double MinFrequency() const;
  double MaxFrequency() const;
  // Every frequency above the one before: the value at a frequency is then
  // found by walking the records instead of searching them.
  bool StrictlyAscending() const;

  // The value at AFreq: the stored value where a record holds AFreq exactly,
  // otherwise the line through the two records around it, or, outside the
  // records, through the first two or the last two (no clamping). A copy of
  // one record has its value everywhere; one without records, or a frequency
  // that is not a number, gives not-a-number.
  double Interpol(double AFreq) const;

 private:
  std::vector<TStatisticDataRec> FList;
  int FSize = 0;
};

// The report kinds of the statistics chart, bits 0 to 6 of a report set.
enum TStatisticReport : int {
  srMin,
  srMax,
  srAverage,
  srQMean,
  srSigmaOne,
  srSigmaTwo,
  srSigmaThree,
};

inline constexpr int StatisticReportCount = srSigmaThree + 1;

// A set of report kinds.
class TStatisticReports {
 public:
  constexpr TStatisticReports() = default;
  constexpr TStatisticReports(std::initializer_list<TStatisticReport> reports) {
    for (TStatisticReport r : reports) Include(r);
  }
  // Bits outside 0..6 are dropped.
  static constexpr TStatisticReports FromBits(unsigned bits) {
    TStatisticReports set;
    set.FBits = std::uint8_t(bits & 0x7Fu);
    return set;
  }
  constexpr unsigned Bits() const { return FBits; }
  constexpr bool Contains(TStatisticReport report) const {
    return report >= 0 && report < StatisticReportCount && ((FBits >> report) & 1u) != 0;
  }
  constexpr void Include(TStatisticReport report) {
    if (report >= 0 && report < StatisticReportCount) FBits = std::uint8_t(FBits | (1u << report));
  }
  constexpr void Exclude(TStatisticReport report) {
    if (report >= 0 && report < StatisticReportCount) FBits = std::uint8_t(FBits & ~(1u << report));
  }
  constexpr bool Empty() const { return FBits == 0; }
  friend constexpr bool operator==(const TStatisticReports&, const TStatisticReports&) = default;

 private:
  std::uint8_t FBits = 0;
};

inline constexpr TStatisticReports DefaultStatisticReports{srMin, srMax, srAverage};
inline constexpr TStatisticReports AllStatisticReports{srMin,      srMax,      srAverage,   srQMean,
                                                       srSigmaOne, srSigmaTwo, srSigmaThree};

using TOnBeforeShowReports = std::function<void()>;

// The statistics over the copies at the grid frequencies of one window, each
// computed once per frequency. A grid frequency at which no copy has a finite
// value is left out.
struct TStatisticTable {
  std::vector<double> Frequency;
  std::vector<double> Min;
  std::vector<double> Max;
  std::vector<double> Average;
  std::vector<double> Deviation;  // empty unless asked for
  std::size_t Size() const { return Frequency.size(); }
};

// The statistics of the Statistic tab: copies of graph traces, the frequency
// grid over them, the per-frequency statistics and their report series on
// the statistics chart, with the goal series of the active goals. Owns the
// copies and the window; the chart and the goal list must outlive it.
//
// Values that are not finite numbers take no part in a statistic: at each
// frequency the minimum, maximum, average and deviation are taken over the
// copies whose value there is finite, and n counts those.
//
// Large selections are computed on several threads inside a call; every call
// returns with its work done, and the chart (with its listener) is touched on
// the calling thread only.
class TStatHelper {
 public:
  TStatHelper(TChart& AChart, TGoals& AGoals);
  // Clear: the chart is left without series.
  ~TStatHelper();
  TStatHelper(const TStatHelper&) = delete;
  TStatHelper& operator=(const TStatHelper&) = delete;

  TChart& Chart() const { return FChart; }
  // The window of the report series, in the unit of the copied frequencies.
  TLimits& Limits() { return FLimits; }
  const TLimits& Limits() const { return FLimits; }
  TStatisticReports Reports() const { return FReports; }
  void SetReports(TStatisticReports AValue) { FReports = AValue; }
  // The unit goal series are placed in; fuHz at creation. Codes outside
  // fuHz..fuTHz are refused (false, nothing changes).
  int Units() const { return FUnits; }
  bool SetUnits(int AValue);
  // Decimal separator of the numbers in report point labels.
  char DecimalSeparator() const { return FDecimalSeparator; }
  void SetDecimalSeparator(char AValue) { FDecimalSeparator = AValue; }
  // Raised at the start of every ShowReports.
  TOnBeforeShowReports OnBeforeShowReports;

  // Copies a graph trace: its title and, in point order, every point whose
  // frequency (X) is a finite number. A trace left without records is not
  // copied: false. The grid is not rebuilt.
  bool AddDataFromLineSerie(const TChartSeries& ASerie);
  // The grid: the ascending union of all copies' frequencies, equal only when
  // exactly equal; trace 0's frequencies as often as they occur there, the
  // others' once.
  void CollectFrequencies();
  const std::vector<double>& Frequencies() const { return FRealFrequency; }
  // Index of a grid element exactly equal to AFrequency; -1 when none.
  int IndexOf(double AFrequency) const;
  // Puts AFreq into the ascending grid after every element not above it. A
  // frequency that is not a number is refused (false).
  bool InsertFreq(double AFreq);

  // The value of copy IndexData at AFreq (TStatisticData::Interpol).
  double Interpol(double AFreq, int IndexData) const;
  // Over the copies' finite values at AFreq: 0 when there is no copy,
  // not-a-number when no copy has a finite value there.
  double MinValue(double AFreq) const;
  double MaxValue(double AFreq) const;
  double Average(double AFreq) const;
  // Population standard deviation about Avg (divisor n).
  double QuadraticMean(double AFreq, double Avg) const;
  // The statistics at every grid frequency from FromFreq to ToFreq (both
  // inclusive), the deviation only when asked for.
  TStatisticTable Table(double FromFreq, double ToFreq, bool WithDeviation) const;

  // Lowest MinFrequency and highest MaxFrequency of the copies; 0 without copies.
  double MinFrequency() const;
  double MaxFrequency() const;
  // Titles of the copies, in order, none of whose values is a finite
  // number: they take part in no statistic.
  std::vector<std::string> TitlesWithoutFiniteValue() const;
  // Index of the first copy titled exactly ATitle; -1 when none.
  int FindTitle(std::string_view ATitle) const;
  int GetCount() const { return int(FSource.size()); }
  // Throws std::out_of_range outside 0..GetCount()-1.
  TStatisticData& GetData(int Index);
  const TStatisticData& GetData(int Index) const;
  // Frees copy Index; the grid stays. Throws std::out_of_range outside the list.
  void Delete(int Index);

  // Removes and destroys every series of the chart (goal series with their
  // tags), frees every copy and empties the grid. Limits, Reports, Units and
  // the event stay.
  void Clear();
  // Raises OnBeforeShowReports, then appends the series of Reports in the
  // order minimum, maximum, average, standard deviation, sigma 3, 2, 1, over
  // the window Limits. Nothing is added without copies.
  void ShowReports();
  void ShowMin();
  void ShowMin(double FromFreq, double ToFreq);
  void ShowMax();
  void ShowMax(double FromFreq, double ToFreq);
  void ShowAverage();
  void ShowAverage(double FromFreq, double ToFreq);
  void ShowQMean();
  void ShowQMean(double FromFreq, double ToFreq);
  void ShowSigmaOne();
  void ShowSigmaTwo();
  void ShowSigmaThree();
  // The band of the average ± Level deviations: two points per frequency,
  // lower first.
  void ShowSigma(double FromFreq, double ToFreq, int Level);

  // Removes every goal series of the chart.
  void ClearGoals();
  // Appends one goal series per active goal, x in Units, then FineGoalSideMarks.
  void ShowGoals();
  // End ticks of every goal series 10 pixels off the limit line in the view shown.
  void FineGoalSideMarks();
  // "View all": releases the extent's bounds and drops any zoom, then re-places
  // the goal side marks; nothing when the chart has no series.
  void AutoFit();

  // "Select graphs" confirmed with these traces, in list order, whose X are
  // in unit AUnits: Clear, copy each, the grid, the window from the copies'
  // span, the reports, then the goals in AUnits. Returns the titles of the
  // traces that were not copied (no point with a finite frequency).
  std::vector<std::string> SelectTraces(std::span<const TChartSeries* const> Traces, int AUnits);

 private:
  enum class ReportValue { Min, Max, Average, Deviation, Band };
  struct Report {
    ReportValue Value;
    int Level = 0;  // of a band
  };
  std::vector<TStatisticTable> Pieces(double FromFreq, double ToFreq, bool WithDeviation) const;
  std::unique_ptr<TLineSeries> NewReport(const Report& What) const;
  static void FillReport(TLineSeries& Series, const Report& What, const std::vector<TStatisticTable>& Pieces);
  // Appends one series per report, in this order, over the window.
  void AddReports(std::span<const Report> Reports, double FromFreq, double ToFreq);

  TLimits FLimits;
  TStatisticReports FReports = DefaultStatisticReports;
  std::vector<std::unique_ptr<TStatisticData>> FSource;
  TChart& FChart;
  TGoals& FGoals;
  int FUnits = 0;
  char FDecimalSeparator = '.';
  std::vector<double> FRealFrequency;
};
