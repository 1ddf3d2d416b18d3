#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plot/chartmapping.h"
#include "plot/chartnotice.h"
#include "plot/tchartseries.h"
#include "plot/viewgeometry.h"

// Four bounds of the chart's extent, each in force only while its use flag is
// set; a side whose flag is clear (or whose bound is not finite) fits the series.
struct TChartExtent {
  double XMin = 0.0;
  double XMax = 0.0;
  double YMin = 0.0;
  double YMax = 0.0;
  bool UseXMin = false;
  bool UseXMax = false;
  bool UseYMin = false;
  bool UseYMax = false;
  friend bool operator==(const TChartExtent&, const TChartExtent&) = default;
};

// The chart model: an ordered list of owned series, titles, the extent, the
// view and the plot area that give the value/pixel mapping. A series index
// outside the list throws std::out_of_range.
//
// The view: while not zoomed, the chart shows its full extent, which follows
// the series; a zoom or pan fixes a logical extent until ZoomFull or any
// change of the extent bounds.
class TChart {
 public:
  TChart() = default;
  ~TChart();
  TChart(const TChart&) = delete;
  TChart& operator=(const TChart&) = delete;

  // One listener, told synchronously of every change; an empty one removes it.
  void SetListener(ChartListener listener) { FListener = std::move(listener); }
  // Between these, notices are held back; the outermost EndUpdate sends one
  // Reset notice when anything changed.
  void BeginUpdate() { ++FUpdateDepth; }
  void EndUpdate();

  std::size_t SeriesCount() const { return FSeries.size(); }
  TChartSeries& Series(std::size_t index);
  const TChartSeries& Series(std::size_t index) const;
  // Appends the series (the chart takes ownership) and returns it.
  template <typename S>
  S& AddSeries(std::unique_ptr<S> series) {
    return static_cast<S&>(Insert(FSeries.size(), std::move(series)));
  }
  // Inserts the series before position index (index == SeriesCount appends).
  template <typename S>
  S& InsertSeries(std::size_t index, std::unique_ptr<S> series) {
    return static_cast<S&>(Insert(index, std::move(series)));
  }
  // Removes and destroys one series; the others keep their order.
  void DeleteSeries(std::size_t index);
  // Removes and destroys the series with this identity; false when none has it.
  bool DeleteSeriesById(SeriesId id);
  // Moves the series at `from` so that it stands at position `to` afterwards.
  void MoveSeries(std::size_t from, std::size_t to);
  // Removes and destroys every series.
  void ClearSeries();
  TChartSeries* FindSeries(SeriesId id);
  const TChartSeries* FindSeries(SeriesId id) const;
  std::optional<std::size_t> IndexOfSeries(SeriesId id) const;

  const std::string& Title() const { return FTitle; }
  void SetTitle(std::string title);
  const std::string& LeftAxisTitle() const { return FLeftAxisTitle; }
  void SetLeftAxisTitle(std::string title);
  const std::string& BottomAxisTitle() const { return FBottomAxisTitle; }
  void SetBottomAxisTitle(std::string title);
  bool LegendVisible() const { return FLegendVisible; }
  void SetLegendVisible(bool visible);
  bool AxesVisible() const { return FAxesVisible; }
  void SetAxesVisible(bool visible);
  // Equal units per pixel on both axes (circles stay circles).
  bool Proportional() const { return FProportional; }
  void SetProportional(bool proportional);

  const TChartExtent& Extent() const { return FExtent; }
  // Every call to these, changed or not, drops any zoom or pan: the chart
  // shows its full extent at once.
  void SetExtent(const TChartExtent& extent);
  void SetXMin(double value);
  void SetXMax(double value);
  void SetYMin(double value);
  void SetYMax(double value);
  void SetUseXMin(bool use);
  void SetUseXMax(bool use);
  void SetUseYMin(bool use);
  void SetUseYMax(bool use);

  // The bounds of the shown (active) series, from finite points only, with
  // each side replaced by its bound where that bound is in force. With
  // nothing to fit a side is 0. May be reversed, empty or narrow.
  ViewRectangle FittedBounds() const;
  // FittedBounds made usable (ordered, zero spans widened).
  ViewRectangle FullExtent() const;
  // The rectangle the chart was asked to show: the full extent, or the zoomed one.
  ViewRectangle LogicalExtent() const;
  // What is shown: the logical extent, grown on one axis for proportional scaling.
  ViewRectangle CurrentExtent() const;
  bool IsZoomed() const { return FZoomed; }
  // Shows this rectangle (a zoom or pan). Refused, returning false, when the
  // rectangle is not usable.
  bool SetLogicalExtent(const ViewRectangle& view);
  // Drops any zoom or pan ("View all").
  void ZoomFull();

  // The plot area in pixels, as laid out by the view. Setting it sends no notice.
  const PlotArea& GetPlotArea() const { return FPlotArea; }
  void SetPlotArea(const PlotArea& area) { FPlotArea = area; }
  // The mapping of the current extent onto the plot area; none until the plot
  // area has a positive size.
  std::optional<ChartMapping> Mapping() const;

 private:
  friend class TChartSeries;

  TChartSeries& Insert(std::size_t index, std::unique_ptr<TChartSeries> series);
  std::size_t CheckedIndex(std::size_t index) const;
  void SeriesChanged(const TChartSeries& series, ChartChange change);
  void Notify(ChartChange change, SeriesId id = NoSeries);
  void ExtentChanged(bool changed);
  template <typename T>
  void SetExtentField(T TChartExtent::*field, T value);

  std::vector<std::unique_ptr<TChartSeries>> FSeries;
  ChartListener FListener;
  int FUpdateDepth = 0;
  bool FPendingReset = false;

  std::string FTitle;
  std::string FLeftAxisTitle;
  std::string FBottomAxisTitle;
  bool FLegendVisible = true;
  bool FAxesVisible = true;
  bool FProportional = false;

  TChartExtent FExtent;
  bool FZoomed = false;
  ViewRectangle FZoomView;
  PlotArea FPlotArea;
};
