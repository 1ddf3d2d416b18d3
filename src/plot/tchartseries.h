#pragma once

#include <any>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <string>
#include <vector>

#include "data/types.h"
#include "plot/chartnotice.h"
#include "plot/partrunner.h"
#include "plot/pointindex.h"
#include "plot/seriesstyle.h"
#include "plot/viewgeometry.h"

class TChart;

enum class SeriesKind { Line, Polar };

// Makes the label of point `index` from its stored x and y. Series of
// millions of points (graph and Smith traces, the statistics reports) keep
// no text per point: their labels are written only when something shows
// one, and read as if they had been written when the point was.
using TPointLabeler = std::function<std::string(std::size_t index, double x, double y)>;

// A series of a chart: its look, an opaque tag for the code that made it, and
// its points (x, y, label, colour) stored contiguously. An index outside
// 0..Count()-1 throws std::out_of_range.
//
// Changes are reported to the owning chart's listener. Bulk changes belong
// between BeginUpdate and EndUpdate, which report once at the end; a series
// filled before it joins a chart reports nothing.
class TChartSeries {
 public:
  virtual ~TChartSeries() = default;
  TChartSeries(const TChartSeries&) = delete;
  TChartSeries& operator=(const TChartSeries&) = delete;

  SeriesId Id() const { return FId; }
  virtual SeriesKind Kind() const = 0;
  // The chart holding this series, or null while it stands alone.
  TChart* Owner() const { return FOwner; }

  const std::string& Title() const { return FTitle; }
  void SetTitle(std::string title);
  // A hidden (inactive) series is not drawn, not hit and takes no part in the full extent.
  bool Active() const { return FActive; }
  void SetActive(bool active);
  bool ShowInLegend() const { return FShowInLegend; }
  void SetShowInLegend(bool show);
  // Colour of the line, and of every point and marker part coloured clTAColor.
  TColor SeriesColor() const { return FSeriesColor; }
  void SetSeriesColor(TColor color);
  int LineWidth() const { return FLineWidth; }
  void SetLineWidth(int width);
  TPenStyle LineStyle() const { return FLineStyle; }
  void SetLineStyle(TPenStyle style);
  const TSeriesPointer& Pointer() const { return FPointer; }
  void SetPointer(const TSeriesPointer& pointer);
  void SetPointerVisible(bool visible);
  void SetPointerStyle(TSeriesPointerStyle style);
  void SetPointerBrushColor(TColor color);
  void SetPointerPenColor(TColor color);
  const TChartMarks& Marks() const { return FMarks; }
  void SetMarks(const TChartMarks& marks);
  // clTAColor stands for the series colour; any other value is itself.
  TColor ResolveColor(TColor color) const { return color == clTAColor ? FSeriesColor : color; }

  // The tag: empty for a plain data trace; whatever object its maker keeps
  // here is owned by the series and destroyed with it.
  bool HasTag() const { return FTag.has_value(); }
  const std::any& Tag() const { return FTag; }
  void SetTag(std::any tag) { FTag = std::move(tag); }
  template <typename T>
  T* TagAs() { return std::any_cast<T>(&FTag); }
  template <typename T>
  const T* TagAs() const { return std::any_cast<T>(&FTag); }

  std::size_t Count() const { return FX.size(); }
  bool IsEmpty() const { return FX.empty(); }
  void Reserve(std::size_t count);
  // Appends a point and returns its index.
  std::size_t AddXY(double x, double y, std::string label = {}, TColor color = clTAColor);
  // Appends the points (xs[i], ys[i]) in order, each with an empty label and
  // the series colour; the shorter of the two decides how many.
  void AddPoints(std::span<const double> xs, std::span<const double> ys);
  // Removes every point.
  void Clear();

  double GetXValue(std::size_t index) const { return FX.at(index); }
  double GetYValue(std::size_t index) const { return FY.at(index); }
  // The stored label, or the labeler's text for the point.
  std::string GetLabel(std::size_t index) const;
  TColor GetColor(std::size_t index) const;
  // A point keeps its label when its values change: on a series with a
  // labeler, the label as it reads before the change is stored first.
  void SetXValue(std::size_t index, double x);
  void SetYValue(std::size_t index, double y);
  // Rewrites the x values of every series in Series at once; unlike
  // SetXValue this stores no label: the labeler (the caller's to replace)
  // sees the new values. Map rewrites them in place, given in pieces that
  // Run shares out among its threads (Map must be safe to call on several
  // pieces at a time). Each series reports one change, on the calling
  // thread.
  static void MapXValues(std::span<TChartSeries* const> Series,
                         const std::function<void(std::span<double>)>& Map, const TPartRunner& Run);
  // On a series with a labeler, the label is stored for this point alone.
  void SetLabel(std::size_t index, std::string label);
  void SetColor(std::size_t index, TColor color);
  // The colour a point is drawn in.
  TColor PointColor(std::size_t index) const { return ResolveColor(GetColor(index)); }

  const std::vector<double>& XValues() const { return FX; }
  const std::vector<double>& YValues() const { return FY; }
  // One colour per point, or none at all while no point has a colour of its
  // own (every point is then drawn in the series colour).
  const std::vector<TColor>& Colors() const { return FColors; }

  // While a labeler is set, labels are made by it and none is stored but
  // those set or kept by the calls above: the label given to AddXY is
  // dropped. A labeler in place of another keeps those; one in place of
  // stored labels drops them. Removing the labeler (an empty one) stores
  // every label as it reads at that moment.
  bool HasLabeler() const { return bool(FLabeler); }
  void SetLabeler(TPointLabeler labeler);
  const TPointLabeler& Labeler() const { return FLabeler; }
  // The points of a series with a labeler whose labels are stored, in order.
  std::vector<std::size_t> StoredLabelIndices() const;

  // (lowest, highest) of the stored x and of the stored y, each over its
  // finite values only; none when there is no finite value.
  std::optional<TDoublePoint> XSpan() const;
  std::optional<TDoublePoint> YSpan() const;
  // Every x finite and none smaller than the one before: the points can be
  // searched by x and drawn as a function of x.
  bool XAscending() const;

  // Where point index stands in chart coordinates.
  virtual TDoublePoint GraphPoint(std::size_t index) const = 0;
  // Where every point stands, worked out once per change of the points (a
  // polar series needs a sine and a cosine for each); equal to GraphPoint.
  const std::vector<TDoublePoint>& GraphPoints() const;
  // The points by where they stand, built on first use after a change.
  const TPointIndex& PointIndex() const;
  // Counts the changes of the points' values, so that what is worked out
  // from them can be kept until they change.
  std::uint64_t DataVersion() const { return FDataVersion; }
  // Bounds of the points whose chart coordinates are both finite; none when
  // there is no such point.
  std::optional<ViewRectangle> GraphBounds() const;

  // The text of the mark of point index; empty: no mark.
  std::string MarkText(std::size_t index) const;

  void BeginUpdate();
  void EndUpdate();
  bool IsUpdating() const { return FUpdateDepth > 0; }

 protected:
  TChartSeries();

 private:
  friend class TChart;

  void Changed(ChartChange change);
  void DataChanged();
  void StyleChanged() { Changed(ChartChange::SeriesStyle); }
  void CheckIndex(std::size_t index) const;
  void Summarize() const;
  void StoreLabels();
  // Stores the label of point `index` as the labeler writes it now.
  void KeepLabel(std::size_t index);

  SeriesId FId;
  TChart* FOwner = nullptr;

  std::string FTitle;
  bool FActive = true;
  bool FShowInLegend = true;
  TColor FSeriesColor = clBlack;
  int FLineWidth = 1;
  TPenStyle FLineStyle = TPenStyle::Solid;
  TSeriesPointer FPointer;
  TChartMarks FMarks;
  std::any FTag;

  std::vector<double> FX;
  std::vector<double> FY;
  std::vector<std::string> FLabels;  // empty while FLabeler is set
  std::vector<TColor> FColors;  // empty while every point is clTAColor
  TPointLabeler FLabeler;
  // With a labeler: the labels set or kept for single points.
  std::unordered_map<std::size_t, std::string> FOwnLabels;

  int FUpdateDepth = 0;
  bool FPendingData = false;
  bool FPendingStyle = false;

  // Spans, order and bounds, worked out in one pass when first asked after a change.
  struct Summary {
    bool Valid = false;
    std::optional<TDoublePoint> XSpan;
    std::optional<TDoublePoint> YSpan;
    bool XAscending = true;
    std::optional<ViewRectangle> Bounds;
  };
  mutable Summary FSummary;
  mutable std::optional<std::vector<TDoublePoint>> FGraphPoints;
  mutable std::shared_ptr<const TPointIndex> FPointIndex;
  std::uint64_t FDataVersion = 0;
};
