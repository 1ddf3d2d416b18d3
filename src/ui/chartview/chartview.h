#pragma once

#include <QString>
#include <QTimer>
#include <qcustomplot.h>

#include <cstddef>
#include <optional>
#include <unordered_set>
#include <vector>

#include "plot/axisscale.h"
#include "plot/chartnotice.h"
#include "plot/linereduction.h"
#include "plot/readouttext.h"
#include "plot/toolset.h"

class TChart;
class TChartSeries;
class QCPItemTracer;
class QCPTextElement;

// A widget that draws one chart model and carries its interactive tools.
//
// Every series of the model is mirrored by one plottable: a QCPGraph (with
// adaptive sampling) for a line series whose x values ascend, a DenseCurve
// for a line of thousands of points that need not ascend (the Smith traces
// of large files), a QCPCurve otherwise (goal masks, the Smith grid, small
// polar traces). The model's notices only mark what changed; the plottables
// catch up at the next replot, so filling a trace point by point costs one
// copy, not one per point. A long ascending line is not copied whole: its
// graph holds a reduced drawing while many points share a pixel column, and
// the points near the shown range otherwise (see linereduction.h). A view
// that is not visible only notes that it is stale and is drawn when it is
// shown.
//
// Each layout hands the axis rectangle to the model (TChart::SetPlotArea) and
// then shows the model's current extent, so the model's value/pixel mapping,
// which the tools and the goal side marks use, is the one on screen.
//
// The chart model is not owned and must outlive its binding (setChart(nullptr)
// or the view's destruction); the view takes the model's single listener.
class ChartView : public QCustomPlot {
  Q_OBJECT

 public:
  explicit ChartView(QWidget* parent = nullptr);
  explicit ChartView(TChart& chart, QWidget* parent = nullptr);
  ~ChartView() override;

  // Draws the chart as QCustomPlot::replot does while the view is visible;
  // a view not visible (its tab not shown) only notes that it is stale and
  // is drawn when it is shown. Also the slot that queued drawings call.
  Q_SLOT void replot(QCustomPlot::RefreshPriority refreshPriority = QCustomPlot::rpRefreshHint);

  // Binds the view to another chart model (or to none) and mirrors it anew.
  void setChart(TChart* chart);
  TChart* chart() const { return FChart; }

  // The tools' settings of one of the program's charts (ToolsetFor) and the
  // read-out texts of that chart. The default is the graph's.
  void setToolPreset(ReadoutChart chart);
  ReadoutChart readoutChart() const { return FReadoutChart; }
  void setReadoutChart(ReadoutChart chart) { FReadoutChart = chart; }

  // The tools themselves; their fields may be changed at any time.
  DataPointTool& crosshairTool() { return FTools.Crosshair; }
  DataPointTool& hintTool() { return FTools.Hint; }
  PanDragTool& panTool() { return FTools.Pan; }
  WheelZoomTool& wheelTool() { return FTools.Wheel; }
  const DataPointTool& crosshairTool() const { return FTools.Crosshair; }
  const DataPointTool& hintTool() const { return FTools.Hint; }
  const PanDragTool& panTool() const { return FTools.Pan; }
  const WheelZoomTool& wheelTool() const { return FTools.Wheel; }

  // The series the crosshair and the hint react to (empty list: every series).
  void setCrosshairTargets(const TargetList& targets) { FTools.Crosshair.Targets = targets; }
  void setHintTargets(const TargetList& targets) { FTools.Hint.Targets = targets; }
  // Adds a series to both lists, as a newly added trace is.
  void appendToolTarget(SeriesId id);
  // Both lists back to every series.
  void resetToolTargets();

  // Switches panning by dragging (the resize guard turns it off for a while).
  void setPanEnabled(bool enabled) { FTools.Pan.Enabled = enabled; }
  bool panEnabled() const { return FTools.Pan.Enabled; }

  // Brings the plottables up to date with the model now; a replot does it anyway.
  void syncWithChart();
  // The plottable drawing a series (after the last sync), or null.
  QCPAbstractPlottable* plottableFor(SeriesId id) const;
  // The mirrored series in drawing order (the model's order after a sync).
  std::vector<SeriesId> mirroredSeries() const;

  // Whether dense lines are drawn reduced to what their pixels show (the
  // default); the whole drawing covers the same pixels at far more cost.
  void setReducedDrawing(bool reduced);
  bool reducedDrawing() const { return FReducedDrawing; }

  // A point mark as it is drawn: its text beside its point.
  struct MarkPlacement {
    SeriesId Series = NoSeries;
    std::size_t Index = 0;
    QString Text;
    QPointF Point;  // the point, in widget pixels
    QRectF Box;     // where the text stands
    QColor Font;
    QColor Background;  // invalid: clear
    bool Link = false;  // a line from the point to the text
  };
  // The marks drawn with the current layout: one per point with a mark text
  // whose point lies inside the axis rectangle, `Distance` pixels above the
  // point (below it for negative y, so marks point away from the x axis).
  std::vector<MarkPlacement> visibleMarks() const;

  // The legend stands in a column of its own right of the axis rectangle,
  // so it never covers the plot; entries that do not fit one column wrap
  // into the next. Its row count per column, as laid out last.
  int legendRows() const { return legend->wrap(); }

  // The hint text shown now; empty while no hint is shown.
  QString hintText() const { return FHintText; }
  // Whether the crosshair is drawn now, and at which point.
  bool crosshairVisible() const;
  QPointF crosshairPosition() const;

  // Where a point of the chart is drawn, in widget pixels, as laid out last.
  // The axes hold values scaled by a power of ten when the view lies beyond
  // what they take (AxisScaleFor), so this, not the axes' own coordToPixel,
  // maps chart values.
  QPointF pixelOf(double x, double y) const;

 signals:
  // The crosshair found a point under the mouse (not sent when it found none).
  void crosshairMoved(quint64 series, qulonglong index);
  // The status-bar text for that point (ReadoutStatusText of this chart).
  void readout(const QString& text);
  // The hint tool found a point and shows this text beside the mouse.
  void hintShown(const QString& text);
  // A wheel step has been handled and its zoom is shown: positive steps
  // zoomed in (wheel up), negative out (wheel down).
  void zoomed(double steps);
  // The shown range of the axes differs from the one of the previous replot.
  void extentChanged();
  // The widget changed its size.
  void resized();

 protected:
  void updateLayout() override;
  void draw(QCPPainter* painter) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  enum class PlottableKind { Graph, Curve, Dense };
  struct Mirror {
    SeriesId Id = NoSeries;
    QCPAbstractPlottable* Plottable = nullptr;  // owned by the plot
    PlottableKind Kind = PlottableKind::Curve;
    // Points whose marker has a colour of its own (only while markers show).
    std::vector<std::size_t> OwnColourPoints;
    // A long line is handed to its graph in part (ShowLongLines): the points
    // of its reduced drawing, and what the graph holds now.
    bool Long = false;
    QVector<QCPGraphData> Reduced;  // shared with the graph while it shows it
    bool ReducedReady = false;      // made by PrepareLongLines for this sync
    std::optional<LineSlice> Shown;
  };

  void Notice(const ChartNotice& notice);
  void ApplyPending();
  void ReconcileSeries();
  void SyncData(Mirror& mirror, const TChartSeries& series);
  void SyncStyle(Mirror& mirror, const TChartSeries& series);
  void CollectOwnColours(Mirror& mirror, const TChartSeries& series);
  // Summarizes the long lines about to be synced and reduces them, one
  // thread per line.
  void PrepareLongLines();
  // Gives each long line's graph the points the shown x range needs.
  void ShowLongLines();
  void RestackPlottables();
  void RebuildLegend();
  // Puts the legend beside the axis rectangle while it has entries to show
  // and takes its column away otherwise.
  void PlaceLegend();
  void WrapLegend();
  void SyncAppearance();
  static PlottableKind KindFor(const TChartSeries& series);
  QCPAbstractPlottable* NewPlottable(PlottableKind kind, SeriesId id);
  // Draws at the next turn of the event loop, or marks the view stale.
  void RequestReplot();
  void RemoveMirrors();
  Mirror* FindMirror(SeriesId id);
  const Mirror* FindMirror(SeriesId id) const;

  // Hands the axis rectangle to the model and shows its current extent;
  // true when the area or the ranges changed.
  bool FitViewToAxisRect();
  void ReserveRoomForMarks();
  void ChooseAntialiasing();
  void SetAxisRanges(const QCPRange& x, const QCPRange& y);
  // A point of a line series as its graph holds it, in the axes' scale.
  QCPGraphData AxisData(double x, double y) const;
  void AfterReplot();

  void UpdateReadouts(const QPointF& position);
  void HideReadouts();
  void ShowNextZoomFrame();
  void FinishZoomAnimation();

  void DrawDecorations(QCPPainter* painter);

  TChart* FChart = nullptr;
  ChartToolset FTools;
  ReadoutChart FReadoutChart = ReadoutChart::Graph;

  std::vector<Mirror> FMirrors;
  std::unordered_set<SeriesId> FDataDirty;
  std::unordered_set<SeriesId> FStyleDirty;
  bool FStructureDirty = false;
  bool FLegendDirty = false;
  bool FAppearanceDirty = false;
  bool FApplying = false;
  bool FStale = false;  // changed while not visible or amid a zoom, or resized
  bool FReplotting = false;
  bool FReducedDrawing = true;

  QCPLayerable* FDecorations = nullptr;
  QCPItemTracer* FCrosshair = nullptr;
  QCPTextElement* FTitle = nullptr;
  QCPLayoutGrid* FLegendColumn = nullptr;  // owned by the plot layout while placed
  QString FHintText;

  // How the axes hold values now (their tickers label with these).
  AxisScale FAxisX;
  AxisScale FAxisY;

  // What the axes showed at the end of the last replot, to tell extent changes.
  QCPRange FShownX;
  QCPRange FShownY;
  AxisScale FShownScaleX;
  AxisScale FShownScaleY;
  bool FExtentKnown = false;
  bool FInLayout = false;

  // The frames of a wheel zoom still to be shown, and its step count.
  std::vector<ViewRectangle> FZoomFrames;
  double FZoomSteps = 0;
  QTimer FZoomTimer;
};
