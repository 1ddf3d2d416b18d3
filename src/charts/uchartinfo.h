#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "data/types.h"
#include "data/ugoals.h"
#include "data/usnp.h"
#include "data/uutils.h"
#include "plot/partrunner.h"
#include "plot/seriesstyle.h"
#include "plot/tchart.h"
#include "plot/tlineseries.h"

// A set of point marker styles.
class TSeriesPointerStyles {
 public:
  constexpr TSeriesPointerStyles() = default;
  constexpr TSeriesPointerStyles(std::initializer_list<TSeriesPointerStyle> styles) {
    for (TSeriesPointerStyle s : styles) Include(s);
  }
  constexpr bool Contains(TSeriesPointerStyle style) const {
    return style >= 0 && style < SeriesPointerStyleCount && ((FBits >> style) & 1u) != 0;
  }
  constexpr void Include(TSeriesPointerStyle style) {
    if (style >= 0 && style < SeriesPointerStyleCount) FBits |= std::uint32_t{1} << style;
  }
  friend constexpr bool operator==(const TSeriesPointerStyles&, const TSeriesPointerStyles&) = default;

 private:
  std::uint32_t FBits = 0;
};

// The preferred markers of new traces.
inline constexpr TSeriesPointerStyles GoodPointStyles{
    psRectangle, psCircle, psDiamond, psTriangle, psRightTriangle, psDownTriangle, psFullStar};
inline constexpr TSeriesPointerStyles AllPointStyles{
    psNone,         psRectangle,  psCircle,    psCross,         psDiagCross,
    psStar,         psLowBracket, psHighBracket, psLeftBracket, psRightBracket,
    psDiamond,      psTriangle,   psLeftTriangle, psRightTriangle, psVertBar,
    psHorBar,       psPoint,      psDownTriangle, psHexagon,     psFullStar};

using TUnitsChanged = std::function<void()>;

// The graph point label: x, a blank, the unit name, a blank, y, "||" and the
// rest (the trace title); numbers by FloatToStrFine. Read-outs split it at
// the first "||".
std::string GraphPointLabel(double X, std::string_view UnitName, double Y, std::string_view Rest);

// The labeler of a data trace: every point's graph point label, written
// when asked for. A unit change puts in one with the new unit's name.
struct TGraphPointLabeler {
  std::string UnitName;
  std::string Rest;
  std::string operator()(std::size_t, double X, double Y) const { return GraphPointLabel(X, UnitName, Y, Rest); }
};

// Looks after the rectangular frequency graph: the unit of every X on it, the
// axis title, the fixed ranges, new traces' titles and markers, and the goal
// series. Owns nothing; the chart and the goal list must outlive it.
class TChartHelper {
 public:
  TChartHelper(TChart& AChart, TGoals& AGoals);
  TChartHelper(const TChartHelper&) = delete;
  TChartHelper& operator=(const TChartHelper&) = delete;

  TChart& Chart() const { return FChart; }
  // Shares out the points of a new trace, and those a unit change
  // converts, among threads; in turn by default.
  void SetPartRunner(TPartRunner Run) { FRun = std::move(Run); }

  // Destroys every series of the chart, goal series included; Units := fuUndefined.
  void Clear();

  int Units() const { return FUnits; }
  // Changes the unit of every X on the chart: rescales and relabels every
  // point (goal series too), retitles the bottom axis, fixes the ranges
  // afresh and raises OnUnitsChanged. The current unit does nothing (true,
  // no event). A change from fuUndefined (after Clear) moves and relabels no
  // point. Codes outside fuHz..fuTHz, fuUndefined included, are refused:
  // false, and nothing changes.
  bool SetUnits(int AValue);
  // UnitToString(Units): "Hz" for fuHz and for fuUndefined.
  std::string UnitsAsString() const;
  // Raised at the end of a real unit change.
  TUnitsChanged OnUnitsChanged;

  // Number of data traces (series without a tag).
  int GetSeriesCount() const;
  // Bottom axis title := "Frequency (" + UnitsAsString() + ")".
  void UpdateBottomTitle();
  // The trace title for receive port SX, source port SY, display format
  // index Kind and the file's short name.
  static std::string BuildChartTitle(int SX, int SY, int Kind, std::string_view FileName);
  // The marker of a new trace: the first preferred style no series uses,
  // then the first of all styles, else psNone.
  TSeriesPointerStyle NewPointerStyle() const;
  // Shows or hides the markers of every series, goal series included.
  void SetPointsVisibility(bool Visible);

  // (min, max) of the X of all series over finite values; series without a
  // finite value take no part; (0, 0) when none is left.
  TDoublePoint GetFreqMinMax() const;
  // (min, max) of the Y of the series (goal series left out when
  // WithoutGoals), over finite values, always holding 0.
  TDoublePoint GetYMinMax(bool WithoutGoals) const;
  // Store the range and fix that axis of the extent to it (min = X, max = Y);
  // any zoom or pan is dropped.
  void SetXRange(TDoublePoint Range);
  void SetYRange(TDoublePoint Range);
  // The stored range; computed from the series first while it is exactly (0, 0).
  TDoublePoint GetXRange();
  TDoublePoint GetYRange(bool WithoutGoals);
  // SetXRange(GetFreqMinMax()), then SetYRange(GetYMinMax(false)).
  void UpdateRange();
  // "View all": releases all four bounds and drops any zoom, then re-places
  // the goal side marks for the view now shown. A chart without series is
  // left alone. The stored ranges keep their values.
  void AutoFit();

  // Removes every goal series.
  void ClearGoals();
  // Appends one goal series per active goal, then FineGoalSideMarks.
  void ShowGoals();
  // End ticks of every goal series 10 pixels off the limit line in the view
  // shown (see PlaceGoalSideMarks); nothing without a valid mapping.
  void FineGoalSideMarks();

  // Builds the data trace of S(ARow, ACol) (receive port ARow, source port
  // ACol, from 1) in display format Fmt (0..8; other values give y = 0) with
  // X in unit FreqUnits, and appends it to the chart: title BuildChartTitle,
  // labels GraphPointLabel (by a TGraphPointLabeler), legend shown, RandomColor, marker NewPointerStyle
  // filled and outlined in the series colour, markers shown when
  // PointsVisible, line width 2, no tag. A file without points gives a trace
  // without points. When a point lacks the pair, std::out_of_range is thrown
  // and nothing is appended. No check, no refresh: the caller runs
  // UpdateBottomTitle, UpdateRange and FineGoalSideMarks.
  TLineSeries& AddTrace(const TSNP& SNP, int ACol, int ARow, int Fmt, int FreqUnits,
                        bool PointsVisible);

 private:
  // Brings the X values and point labels of every series from OldUnits into NewUnits.
  void Rescale(int OldUnits, int NewUnits);

  TChart& FChart;
  TGoals& FGoals;
  int FUnits = fuHz;
  TDoublePoint FXRange;
  TDoublePoint FYRange;
  TPartRunner FRun = RunPartsInTurn;
};
