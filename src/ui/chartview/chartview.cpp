#include "ui/chartview/chartview.h"

#include <QFontMetricsF>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <unordered_map>

#include "analysis/parallel.h"
#include "plot/lineclip.h"
#include "plot/tchart.h"
#include "plot/tchartseries.h"
#include "ui/chartview/chartcolor.h"
#include "ui/chartview/chartstyle.h"
#include "ui/chartview/densecurve.h"

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Non-finite values are drawn as gaps.
double Drawable(double value) { return std::isfinite(value) ? value : NaN; }

bool DrawsAsGraph(const TChartSeries& series) {
  return series.Kind() == SeriesKind::Line && series.XAscending();
}

// From this many points on, a line whose points need not ascend is drawn on
// a raster of the device pixels, far cheaper than as a polyline and, with so
// many points, drawn without smoothing anyway.
constexpr std::size_t DenseFrom = 4096;

bool DrawsDense(const TChartSeries& series) {
  return series.Count() >= DenseFrom && !series.Pointer().Visible && series.LineStyle() == TPenStyle::Solid;
}

// From this many points on a line is drawn from a reduced copy; below, a
// copy of every point costs less than keeping it in step with the view.
constexpr std::size_t LongLinePoints = 1 << 16;
// Long lines are reduced in pieces of this many points, on several threads.
constexpr std::size_t ReductionPiece = LineBlockSize << 15;

QString ToQString(const std::string& text) { return QString::fromStdString(text); }

TDoublePoint ToPixel(const QPointF& p) { return {p.x(), p.y()}; }

// Where points count as shown: the axes put the upper end of a range one
// pixel above the rectangle, so its edges are taken in with a pixel to spare.
QRectF InsideAxisRect(const QRect& rect) { return QRectF(rect).adjusted(-1.5, -1.5, 1.5, 1.5); }

// Tick labels of an axis that holds its values scaled: each tick is
// labelled with the value it stands for.
class ScaledTicker final : public QCPAxisTicker {
 public:
  explicit ScaledTicker(const AxisScale& scale) : FScale(scale) {}

 protected:
  QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override {
    return QCPAxisTicker::getTickLabel(FScale.FromAxis(tick), locale, formatChar, precision);
  }

 private:
  const AxisScale& FScale;  // the view's, which outlives its axes' use of it
};

// Lines and markers beyond this many pixels outside the axis rectangle are
// cut away before they reach the painter: the drawing engine fills the plot
// when handed a point a thousand million pixels away, as an outlying point of
// a zoomed trace is. Far more than any pen or marker reaches.
constexpr double ClipMarginPixels = 256;

ViewRectangle ClipArea(const QRect& rect) {
  return {rect.left() - ClipMarginPixels, rect.right() + ClipMarginPixels, rect.top() - ClipMarginPixels,
          rect.bottom() + ClipMarginPixels};
}

bool InsideArea(const QPointF& p, const ViewRectangle& area) {
  return p.x() >= area.XMin && p.x() <= area.XMax && p.y() >= area.YMin && p.y() <= area.YMax;
}

// A graph whose lines and markers are cut to the neighbourhood of its axis
// rectangle when drawn.
class ClippedGraph final : public QCPGraph {
 public:
  using QCPGraph::QCPGraph;

 protected:
  void drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const override {
    const ViewRectangle area = ClipArea(clipRect());
    // Gaps (not-a-number points) pass as they are.
    const bool inside = std::all_of(lines.begin(), lines.end(), [&](const QPointF& p) {
      return std::isnan(p.x()) || std::isnan(p.y()) || InsideArea(p, area);
    });
    if (inside) {
      QCPGraph::drawLinePlot(painter, lines);
      return;
    }
    std::vector<TDoublePoint> points(std::size_t(lines.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) points[std::size_t(i)] = {lines[i].x(), lines[i].y()};
    const std::vector<TDoublePoint> cut = ClipPolyline(points, area);
    QVector<QPointF> clipped(qsizetype(cut.size()));
    for (std::size_t i = 0; i < cut.size(); ++i) clipped[qsizetype(i)] = QPointF(cut[i].X, cut[i].Y);
    QCPGraph::drawLinePlot(painter, clipped);
  }
  void drawScatterPlot(QCPPainter* painter, const QVector<QPointF>& scatters,
                       const QCPScatterStyle& style) const override {
    const ViewRectangle area = ClipArea(clipRect());
    QVector<QPointF> near;
    near.reserve(scatters.size());
    for (const QPointF& p : scatters)
      if (InsideArea(p, area)) near.push_back(p);
    QCPGraph::drawScatterPlot(painter, near, style);
  }
};

// Draws what the plottables cannot: marks and markers of points with a
// colour of their own. It sits on its own layer above the plottables.
class ChartDecorations final : public QCPLayerable {
 public:
  ChartDecorations(QCustomPlot* plot, const QString& layer, std::function<void(QCPPainter*)> draw)
      : QCPLayerable(plot, layer), FDraw(std::move(draw)) {}

 protected:
  void applyDefaultAntialiasingHint(QCPPainter* painter) const override {
    applyAntialiasingHint(painter, mAntialiased, QCP::aeItems);
  }
  void draw(QCPPainter* painter) override { FDraw(painter); }

 private:
  std::function<void(QCPPainter*)> FDraw;
};

}  // namespace

ChartView::ChartView(QWidget* parent) : QCustomPlot(parent) {
  setMouseTracking(true);
  setAutoAddPlottableToLegend(false);
  setInteractions(QCP::Interactions());
  setNoAntialiasingOnDrag(true);
  // Large traces: cheap polylines, which matter most for wide pens.
  setPlottingHints(plottingHints() | QCP::phFastPolylines);

  // Hidden until there are entries; then PlaceLegend moves it out of the
  // axis rectangle's inset, where it would cover data.
  legend->setVisible(false);
  legend->setFillOrder(QCPLayoutGrid::foRowsFirst);

  addLayer(QStringLiteral("marks"), layer(QStringLiteral("main")), QCustomPlot::limAbove);
  FDecorations = new ChartDecorations(this, QStringLiteral("marks"),
                                      [this](QCPPainter* painter) { DrawDecorations(painter); });

  xAxis->setTicker(QSharedPointer<QCPAxisTicker>(new ScaledTicker(FAxisX)));
  yAxis->setTicker(QSharedPointer<QCPAxisTicker>(new ScaledTicker(FAxisY)));

  FCrosshair = new QCPItemTracer(this);
  FCrosshair->setLayer(QStringLiteral("overlay"));
  FCrosshair->setStyle(QCPItemTracer::tsCrosshair);
  FCrosshair->setPen(QPen(QColor(Qt::darkGray), 1, Qt::DashLine));
  FCrosshair->setVisible(false);
  // The crosshair moves with the mouse: only its own layer is redrawn then.
  layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmBuffered);

  FZoomTimer.setSingleShot(true);
  connect(&FZoomTimer, &QTimer::timeout, this, [this] { ShowNextZoomFrame(); });
  connect(this, &QCustomPlot::beforeReplot, this, [this] {
    FStale = false;
    FReplotting = true;
  });
  connect(this, &QCustomPlot::afterReplot, this, [this] {
    FReplotting = false;
    AfterReplot();
  });

  setToolPreset(ReadoutChart::Graph);
}

ChartView::ChartView(TChart& chart, QWidget* parent) : ChartView(parent) { setChart(&chart); }

ChartView::~ChartView() {
  if (FChart) FChart->SetListener({});
}

void ChartView::setChart(TChart* chart) {
  if (FChart == chart) return;
  FinishZoomAnimation();
  FTools.Pan.Release();
  HideReadouts();
  if (FChart) FChart->SetListener({});
  RemoveMirrors();
  FChart = chart;
  if (FChart) {
    FChart->SetListener([this](const ChartNotice& notice) { Notice(notice); });
    FStructureDirty = true;
    FAppearanceDirty = true;
  }
  RequestReplot();
}

void ChartView::replot(QCustomPlot::RefreshPriority refreshPriority) {
  if (!isVisible()) {
    FStale = true;
    return;
  }
  QCustomPlot::replot(refreshPriority);
}

void ChartView::RequestReplot() {
  // A chart nobody sees is drawn when it is shown; a zoom on its way is
  // drawn when it arrives (ShowNextZoomFrame).
  if (!isVisible()) {
    FStale = true;
    return;
  }
  if (!FZoomFrames.empty()) return;
  replot(rpQueuedReplot);
}

void ChartView::showEvent(QShowEvent* event) {
  // Shown, the view is painted, and drawn first when stale (paintEvent).
  QCustomPlot::showEvent(event);
  update();
}

void ChartView::paintEvent(QPaintEvent* event) {
  // A view resized, or changed while it was hidden, is drawn once, when it
  // is painted next: the resizes of a window being shown or dragged do not
  // each draw it.
  if (FStale && FChart && FZoomFrames.empty()) replot(rpQueuedRefresh);
  QCustomPlot::paintEvent(event);
}

void ChartView::setReducedDrawing(bool reduced) {
  if (reduced == FReducedDrawing) return;
  FReducedDrawing = reduced;
  for (const Mirror& m : FMirrors)
    if (m.Kind == PlottableKind::Dense) static_cast<DenseCurve*>(m.Plottable)->setReduced(reduced);
  RequestReplot();
}

void ChartView::setToolPreset(ReadoutChart chart) {
  // The target lists belong to the chart's traces, not to the preset.
  const TargetList crosshair = FTools.Crosshair.Targets;
  const TargetList hint = FTools.Hint.Targets;
  FTools = ToolsetFor(chart);
  FTools.Crosshair.Targets = crosshair;
  FTools.Hint.Targets = hint;
  FReadoutChart = chart;
}

void ChartView::appendToolTarget(SeriesId id) {
  FTools.Crosshair.Targets.Append(id);
  FTools.Hint.Targets.Append(id);
}

void ChartView::resetToolTargets() {
  FTools.Crosshair.Targets.Reset();
  FTools.Hint.Targets.Reset();
}

// ---- Mirroring the model

void ChartView::Notice(const ChartNotice& notice) {
  switch (notice.Change) {
    case ChartChange::SeriesAdded:
      FStructureDirty = true;
      FDataDirty.insert(notice.Series);
      FStyleDirty.insert(notice.Series);
      break;
    case ChartChange::SeriesRemoved:
    case ChartChange::SeriesMoved:
    case ChartChange::SeriesCleared:
      FStructureDirty = true;
      break;
    case ChartChange::SeriesData:
      FDataDirty.insert(notice.Series);
      break;
    case ChartChange::SeriesStyle:
      FStyleDirty.insert(notice.Series);
      break;
    case ChartChange::ViewChanged:
      break;  // every layout shows the model's current extent
    case ChartChange::Appearance:
      FAppearanceDirty = true;
      break;
    case ChartChange::Reset:
      // Anything may have changed: every series is taken over anew.
      FStructureDirty = true;
      FAppearanceDirty = true;
      for (std::size_t i = 0; i < FChart->SeriesCount(); ++i) {
        FDataDirty.insert(FChart->Series(i).Id());
        FStyleDirty.insert(FChart->Series(i).Id());
      }
      break;
  }
  // The layout of a drawing hands its plot area to the model: that drawing
  // shows the view it brings.
  if (FReplotting && notice.Change == ChartChange::ViewChanged) return;
  RequestReplot();
}

void ChartView::syncWithChart() { ApplyPending(); }

void ChartView::ApplyPending() {
  if (FApplying) return;
  FApplying = true;
  if (!FChart) {
    RemoveMirrors();
  } else {
    if (FStructureDirty) ReconcileSeries();
    PrepareLongLines();
    for (const SeriesId id : FDataDirty) {
      Mirror* mirror = FindMirror(id);
      const TChartSeries* series = FChart->FindSeries(id);
      if (mirror && series) SyncData(*mirror, *series);
    }
    ShowLongLines();
    for (const SeriesId id : FStyleDirty) {
      Mirror* mirror = FindMirror(id);
      const TChartSeries* series = FChart->FindSeries(id);
      if (mirror && series) SyncStyle(*mirror, *series);
    }
    if (FLegendDirty) RebuildLegend();
    if (FAppearanceDirty) SyncAppearance();
  }
  FDataDirty.clear();
  FStyleDirty.clear();
  FStructureDirty = FLegendDirty = FAppearanceDirty = false;
  FApplying = false;
}

ChartView::PlottableKind ChartView::KindFor(const TChartSeries& series) {
  if (DrawsAsGraph(series)) return PlottableKind::Graph;
  return DrawsDense(series) ? PlottableKind::Dense : PlottableKind::Curve;
}

QCPAbstractPlottable* ChartView::NewPlottable(PlottableKind kind, SeriesId id) {
  switch (kind) {
    case PlottableKind::Graph: {
      auto* g = new ClippedGraph(xAxis, yAxis);
      g->setAdaptiveSampling(true);
      return g;
    }
    case PlottableKind::Dense: {
      auto* d = new DenseCurve(xAxis, yAxis, *FChart, id);
      d->setReduced(FReducedDrawing);
      d->setAxisScales(FAxisX, FAxisY);
      return d;
    }
    case PlottableKind::Curve: break;
  }
  return new QCPCurve(xAxis, yAxis);
}

void ChartView::ReconcileSeries() {
  std::unordered_map<SeriesId, Mirror> old;
  for (Mirror& m : FMirrors) old.emplace(m.Id, std::move(m));
  FMirrors.clear();
  FMirrors.reserve(FChart->SeriesCount());
  for (std::size_t i = 0; i < FChart->SeriesCount(); ++i) {
    const TChartSeries& series = FChart->Series(i);
    const auto found = old.find(series.Id());
    if (found != old.end()) {
      FMirrors.push_back(std::move(found->second));
      old.erase(found);
      continue;
    }
    Mirror m;
    m.Id = series.Id();
    m.Kind = KindFor(series);
    m.Plottable = NewPlottable(m.Kind, m.Id);
    FMirrors.push_back(std::move(m));
    FDataDirty.insert(series.Id());
    FStyleDirty.insert(series.Id());
  }
  for (auto& [id, m] : old) removePlottable(m.Plottable);
  RestackPlottables();
  FLegendDirty = true;
}

void ChartView::RestackPlottables() {
  // Setting the layer again moves a plottable to the top of it, so walking
  // the model's order leaves the last series drawn last.
  QCPLayer* main = layer(QStringLiteral("main"));
  for (const Mirror& m : FMirrors) m.Plottable->setLayer(main);
}

void ChartView::SyncData(Mirror& mirror, const TChartSeries& series) {
  const PlottableKind kind = KindFor(series);
  if (kind != mirror.Kind) {
    // A trace whose x no longer ascends (or now does), or that grew large
    // or small, changes its plottable.
    removePlottable(mirror.Plottable);
    mirror.Plottable = NewPlottable(kind, mirror.Id);
    mirror.Kind = kind;
    SyncStyle(mirror, series);
    RestackPlottables();
    FLegendDirty = true;
  }
  const std::size_t count = series.Count();
  const bool graph = kind == PlottableKind::Graph;
  mirror.Long = graph && mirror.ReducedReady;
  mirror.ReducedReady = false;
  mirror.Shown.reset();
  if (!mirror.Long) mirror.Reduced.clear();
  if (mirror.Long) {
    // ShowLongLines hands the graph its points.
  } else if (kind == PlottableKind::Dense) {
    // Read from the model when drawn.
  } else if (graph) {
    const auto& xs = series.XValues();
    const auto& ys = series.YValues();
    QVector<QCPGraphData> data(static_cast<qsizetype>(count));
    for (std::size_t i = 0; i < count; ++i) data[qsizetype(i)] = AxisData(xs[i], ys[i]);
    static_cast<QCPGraph*>(mirror.Plottable)->data()->set(data, /*alreadySorted=*/true);
  } else {
    // The point index is the curve parameter, so points join in list order.
    QVector<QCPCurveData> data(static_cast<qsizetype>(count));
    for (std::size_t i = 0; i < count; ++i) {
      const TDoublePoint p = series.GraphPoint(i);
      data[qsizetype(i)] = QCPCurveData(double(i), Drawable(FAxisX.ToAxis(p.X)), Drawable(FAxisY.ToAxis(p.Y)));
    }
    static_cast<QCPCurve*>(mirror.Plottable)->data()->set(data, /*alreadySorted=*/true);
  }
  CollectOwnColours(mirror, series);
}

void ChartView::PrepareLongLines() {
  struct Piece {
    Mirror* Line;
    const TChartSeries* Series;
    std::size_t Begin, End;        // points of the series
    std::vector<std::size_t> Kept;  // of them, in the reduced drawing
    QCPGraphData* Out = nullptr;    // where they go in it
  };
  std::vector<Mirror*> lines;
  std::vector<const TChartSeries*> series;
  for (const SeriesId id : FDataDirty) {
    Mirror* mirror = FindMirror(id);
    const TChartSeries* s = FChart->FindSeries(id);
    if (!mirror || !s || s->Kind() != SeriesKind::Line || s->Count() < LongLinePoints) continue;
    lines.push_back(mirror);
    series.push_back(s);
  }
  std::vector<Piece> pieces;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (!series[k]->XAscending()) continue;
    for (std::size_t begin = 0; begin < series[k]->Count(); begin += ReductionPiece)
      pieces.push_back({lines[k], series[k], begin, std::min(series[k]->Count(), begin + ReductionPiece), {}});
  }
  // Pieces start at whole blocks, so together they keep what one pass would.
  RunParts(pieces.size(), HardwareThreads(), [&](std::size_t part) {
    Piece& p = pieces[part];
    p.Kept = ReduceLine(std::span(p.Series->YValues()).subspan(p.Begin, p.End - p.Begin));
  });
  // Each line's drawing in one array, made on its own thread: its memory is
  // first touched there.
  std::vector<std::pair<std::size_t, std::size_t>> runs;  // pieces of one line
  for (std::size_t i = 0; i < pieces.size();) {
    const std::size_t first = i;
    while (i < pieces.size() && pieces[i].Line == pieces[first].Line) ++i;
    runs.emplace_back(first, i);
  }
  RunParts(runs.size(), HardwareThreads(), [&](std::size_t run) {
    const auto [first, end] = runs[run];
    std::size_t total = 0;
    for (std::size_t k = first; k < end; ++k) total += pieces[k].Kept.size();
    Mirror* line = pieces[first].Line;
    line->Reduced = QVector<QCPGraphData>(qsizetype(total));
    line->ReducedReady = true;
    QCPGraphData* out = line->Reduced.data();
    for (std::size_t k = first; k < end; ++k) {
      pieces[k].Out = out;
      out += pieces[k].Kept.size();
    }
  });
  RunParts(pieces.size(), HardwareThreads(), [&](std::size_t part) {
    const Piece& p = pieces[part];
    const auto& xs = p.Series->XValues();
    const auto& ys = p.Series->YValues();
    for (std::size_t k = 0; k < p.Kept.size(); ++k) {
      const std::size_t i = p.Begin + p.Kept[k];
      p.Out[k] = AxisData(xs[i], ys[i]);
    }
  });
}

void ChartView::ShowLongLines() {
  if (!FChart) return;
  const QCPRange shown = xAxis->range();
  const double low = FAxisX.FromAxis(shown.lower), high = FAxisX.FromAxis(shown.upper);
  const double columns = axisRect()->width();
  for (Mirror& m : FMirrors) {
    if (!m.Long) continue;
    const TChartSeries* series = FChart->FindSeries(m.Id);
    if (!series) continue;
    const auto& xs = series->XValues();
    const auto& ys = series->YValues();
    const LineSlice slice = ChooseLineSlice(xs, low, high, columns, m.Shown.value_or(LineSlice{}));
    if (m.Shown && *m.Shown == slice) continue;
    QVector<QCPGraphData> data = m.Reduced;  // shared, not copied
    if (!slice.Reduced) {
      data = QVector<QCPGraphData>(qsizetype(slice.End - slice.Begin));
      for (std::size_t i = slice.Begin; i < slice.End; ++i)
        data[qsizetype(i - slice.Begin)] = AxisData(xs[i], ys[i]);
    }
    static_cast<QCPGraph*>(m.Plottable)->data()->set(data, /*alreadySorted=*/true);
    m.Shown = slice;
  }
}

void ChartView::SyncStyle(Mirror& mirror, const TChartSeries& series) {
  QCPAbstractPlottable* p = mirror.Plottable;
  const QPen pen = SeriesPen(series);
  p->setPen(pen);
  p->setBrush(Qt::NoBrush);
  p->setName(ToQString(series.Title()));
  p->setVisible(series.Active());
  const QCPScatterStyle scatter = ScatterStyleFor(series.Pointer(), series.SeriesColor());
  if (mirror.Kind == PlottableKind::Dense) {
    // A line alone: markers or dashes bring the series back to a curve.
  } else if (mirror.Kind == PlottableKind::Graph) {
    auto* g = static_cast<QCPGraph*>(p);
    g->setScatterStyle(scatter);
    g->setLineStyle(pen.style() == Qt::NoPen ? QCPGraph::lsNone : QCPGraph::lsLine);
  } else {
    auto* c = static_cast<QCPCurve*>(p);
    c->setScatterStyle(scatter);
    c->setLineStyle(pen.style() == Qt::NoPen ? QCPCurve::lsNone : QCPCurve::lsLine);
  }
  CollectOwnColours(mirror, series);
  FLegendDirty = true;
}

void ChartView::CollectOwnColours(Mirror& mirror, const TChartSeries& series) {
  mirror.OwnColourPoints.clear();
  // Like the line, a point's own colour shows in its marker only.
  if (!series.Pointer().Visible) return;
  const auto& colours = series.Colors();
  for (std::size_t i = 0; i < colours.size(); ++i) {
    if (colours[i] != clTAColor) mirror.OwnColourPoints.push_back(i);
  }
}

void ChartView::RebuildLegend() {
  legend->clearItems();
  for (const Mirror& m : FMirrors) {
    const TChartSeries* series = FChart->FindSeries(m.Id);
    if (series && series->Active() && series->ShowInLegend()) m.Plottable->addToLegend(legend);
  }
  PlaceLegend();
}

void ChartView::PlaceLegend() {
  const bool show = FChart && FChart->LegendVisible() && legend->itemCount() > 0;
  legend->setVisible(show);
  if (show == (FLegendColumn != nullptr)) return;
  if (!show) {
    // Back to the inset, hidden: a layout keeps owning it.
    FLegendColumn->take(legend);
    axisRect()->insetLayout()->addElement(legend, Qt::AlignRight | Qt::AlignTop);
    plotLayout()->remove(FLegendColumn);  // deletes the column and its filler
    plotLayout()->simplify();
    FLegendColumn = nullptr;
    return;
  }
  axisRect()->insetLayout()->take(legend);
  int row = 0;
  while (row < plotLayout()->rowCount() && plotLayout()->element(row, 0) != axisRect()) ++row;
  FLegendColumn = new QCPLayoutGrid;
  plotLayout()->addElement(row, 1, FLegendColumn);
  plotLayout()->setColumnStretchFactor(1, 0.001);  // as narrow as the legend allows
  FLegendColumn->setMargins(QMargins(0, 8, 8, 8));
  FLegendColumn->addElement(0, 0, legend);
  // A filler below keeps the legend at its own height, at the top.
  FLegendColumn->addElement(1, 0, new QCPLayoutElement(this));
  FLegendColumn->setRowStretchFactor(0, 0.001);
  FLegendColumn->setRowStretchFactor(1, 1000);
}

void ChartView::WrapLegend() {
  if (!FLegendColumn || legend->elementCount() == 0) return;
  const QCPLayoutElement* first = legend->elementAt(0);
  if (!first) return;
  const int pitch = first->minimumOuterSizeHint().height() + legend->rowSpacing();
  const QMargins around = FLegendColumn->margins() + legend->margins();
  const int room = viewport().height() - around.top() - around.bottom();
  const int rows = std::max(1, pitch > 0 ? (room + legend->rowSpacing()) / pitch : 1);
  if (rows == legend->wrap()) return;
  legend->setWrap(rows);
  legend->setFillOrder(QCPLayoutGrid::foRowsFirst, true);  // refills the columns
}

void ChartView::SyncAppearance() {
  xAxis->setLabel(ToQString(FChart->BottomAxisTitle()));
  yAxis->setLabel(ToQString(FChart->LeftAxisTitle()));
  const bool axes = FChart->AxesVisible();
  for (QCPAxis* axis : {xAxis, yAxis}) {
    axis->setVisible(axes);
    axis->grid()->setVisible(axes);
  }
  const QString title = ToQString(FChart->Title());
  if (title.isEmpty() && FTitle) {
    plotLayout()->remove(FTitle);
    plotLayout()->simplify();
    FTitle = nullptr;
  } else if (!title.isEmpty()) {
    if (!FTitle) {
      plotLayout()->insertRow(0);
      FTitle = new QCPTextElement(this, title);
      plotLayout()->addElement(0, 0, FTitle);
    }
    FTitle->setText(title);
  }
  PlaceLegend();
}

void ChartView::RemoveMirrors() {
  for (const Mirror& m : FMirrors) removePlottable(m.Plottable);
  FMirrors.clear();
  FDataDirty.clear();
  FStyleDirty.clear();
  legend->clearItems();
  PlaceLegend();
}

ChartView::Mirror* ChartView::FindMirror(SeriesId id) {
  for (Mirror& m : FMirrors) {
    if (m.Id == id) return &m;
  }
  return nullptr;
}

const ChartView::Mirror* ChartView::FindMirror(SeriesId id) const {
  for (const Mirror& m : FMirrors) {
    if (m.Id == id) return &m;
  }
  return nullptr;
}

QCPAbstractPlottable* ChartView::plottableFor(SeriesId id) const {
  const Mirror* m = FindMirror(id);
  return m ? m->Plottable : nullptr;
}

std::vector<SeriesId> ChartView::mirroredSeries() const {
  std::vector<SeriesId> ids;
  for (const Mirror& m : FMirrors) ids.push_back(m.Id);
  return ids;
}

// ---- Layout: the model's mapping is the one on screen

void ChartView::updateLayout() {
  if (FReplotting && !isVisible()) {
    // A drawing queued before the view was hidden (or by the plot's own
    // construction) leaves the model's changes for the drawing at showing.
    FStale = true;
    QCustomPlot::updateLayout();
    return;
  }
  ApplyPending();
  WrapLegend();
  ReserveRoomForMarks();
  const bool outer = !FInLayout;
  FInLayout = true;
  QCustomPlot::updateLayout();
  // New ranges bring new tick labels, which may change the margins: lay out
  // once more, then show the extent for the final axis rectangle.
  if (outer && FitViewToAxisRect()) {
    QCustomPlot::updateLayout();
    FitViewToAxisRect();
  }
  if (outer) {
    ShowLongLines();
    ChooseAntialiasing();
    FInLayout = false;
  }
}

void ChartView::ChooseAntialiasing() {
  // Smoothing pays where lines are far apart; a trace with more points on
  // screen than pixel columns draws a dense band where it would cost twice
  // the drawing time and show nothing, so there it is left out.
  const double limit = 2.0 * std::max(axisRect()->width(), 1);
  const QCPRange shown = xAxis->range();
  for (const Mirror& m : FMirrors) {
    double points = 0;
    if (m.Kind == PlottableKind::Dense) {
      m.Plottable->setAntialiased(false);
      continue;
    }
    if (m.Kind == PlottableKind::Graph) {
      const auto data = static_cast<QCPGraph*>(m.Plottable)->data();
      points = double(data->findEnd(shown.upper) - data->findBegin(shown.lower));
    } else {
      points = double(static_cast<QCPCurve*>(m.Plottable)->data()->size());
    }
    m.Plottable->setAntialiased(points <= limit);
  }
}

void ChartView::ReserveRoomForMarks() {
  // Marks stand beside points at the edge of the extent (the Smith chart's
  // rim labels): keep room for them around the axis rectangle. Without
  // marks a little room keeps the last tick label and the line at the edge
  // of the extent in sight.
  int room = 12;
  if (FChart) {
    const int textHeight = QFontMetrics(font()).height();
    for (std::size_t i = 0; i < FChart->SeriesCount(); ++i) {
      const TChartSeries& series = FChart->Series(i);
      if (series.Active() && series.Marks().Visible && !series.IsEmpty()) {
        room = std::max(room, series.Marks().Distance + textHeight + 2);
      }
    }
  }
  axisRect()->setMinimumMargins(QMargins(room, room, room, room));
}

bool ChartView::FitViewToAxisRect() {
  if (!FChart) return false;
  const QRect r = axisRect()->rect();
  // The axes put a value's pixel at left + ... and at rect.bottom() - ...,
  // where QRect's bottom is top + height - 1.
  const PlotArea area{double(r.left()), double(r.top()) - 1.0, double(r.width()),
                      double(r.height())};
  const bool areaChanged = !(FChart->GetPlotArea() == area);
  FChart->SetPlotArea(area);
  const ViewRectangle view = FChart->CurrentExtent();
  const AxisScale scaleX = AxisScaleFor(view.XMin, view.XMax);
  const AxisScale scaleY = AxisScaleFor(view.YMin, view.YMax);
  const bool scalesChanged = !(scaleX == FAxisX) || !(scaleY == FAxisY);
  const QCPRange x(scaleX.ToAxis(view.XMin), scaleX.ToAxis(view.XMax));
  const QCPRange y(scaleY.ToAxis(view.YMin), scaleY.ToAxis(view.YMax));
  const bool rangesChanged = xAxis->range() != x || yAxis->range() != y;
  SetAxisRanges(x, y);
  if (scalesChanged) {
    // Every plottable holds its points in the axes' scale: all of them anew.
    FAxisX = scaleX;
    FAxisY = scaleY;
    for (std::size_t i = 0; i < FChart->SeriesCount(); ++i) FDataDirty.insert(FChart->Series(i).Id());
    for (const Mirror& m : FMirrors)
      if (m.Kind == PlottableKind::Dense) static_cast<DenseCurve*>(m.Plottable)->setAxisScales(FAxisX, FAxisY);
    ApplyPending();
  }
  return areaChanged || rangesChanged || scalesChanged;
}

void ChartView::SetAxisRanges(const QCPRange& x, const QCPRange& y) {
  xAxis->setRange(x);
  yAxis->setRange(y);
}

void ChartView::draw(QCPPainter* painter) {
  // Drawing into an image of another size lays the chart out for that size;
  // the model's plot area and the axes go back to the widget's afterwards.
  const PlotArea widgetArea = FChart ? FChart->GetPlotArea() : PlotArea{};
  const QCPRange x = xAxis->range();
  const QCPRange y = yAxis->range();
  const bool otherSize = viewport() != rect();
  QCustomPlot::draw(painter);
  if (otherSize && FChart) {
    FChart->SetPlotArea(widgetArea);
    SetAxisRanges(x, y);
    RequestReplot();
  }
}

void ChartView::AfterReplot() {
  const QCPRange x = xAxis->range();
  const QCPRange y = yAxis->range();
  if (FExtentKnown && x == FShownX && y == FShownY && FAxisX == FShownScaleX && FAxisY == FShownScaleY) return;
  FShownX = x;
  FShownY = y;
  FShownScaleX = FAxisX;
  FShownScaleY = FAxisY;
  FExtentKnown = true;
  if (FChart) emit extentChanged();
}

// ---- Decorations: point marks and markers of points with their own colour

std::vector<ChartView::MarkPlacement> ChartView::visibleMarks() const {
  std::vector<MarkPlacement> marks;
  if (!FChart) return marks;
  const QRectF plotRect = InsideAxisRect(axisRect()->rect());
  const QFontMetricsF metrics(font());
  for (std::size_t s = 0; s < FChart->SeriesCount(); ++s) {
    const TChartSeries& series = FChart->Series(s);
    const TChartMarks& style = series.Marks();
    if (!series.Active() || !style.Visible) continue;
    const bool byLabel = style.Style == MarksStyle::Label;
    for (std::size_t i = 0; i < series.Count(); ++i) {
      if (byLabel && series.GetLabel(i).empty()) continue;
      const std::string text = series.MarkText(i);
      if (text.empty()) continue;
      const TDoublePoint p = series.GraphPoint(i);
      if (!std::isfinite(p.X) || !std::isfinite(p.Y)) continue;
      const QPointF pixel = pixelOf(p.X, p.Y);
      if (!plotRect.contains(pixel)) continue;
      MarkPlacement mark;
      mark.Series = series.Id();
      mark.Index = i;
      mark.Text = ToQString(text);
      mark.Point = pixel;
      const QSizeF size = metrics.size(Qt::TextSingleLine, mark.Text) + QSizeF(4, 2);
      const double top = p.Y >= 0 ? pixel.y() - style.Distance - size.height()
                                  : pixel.y() + style.Distance;
      mark.Box = QRectF(pixel.x() - size.width() / 2, top, size.width(), size.height());
      mark.Font = ToQColor(series.ResolveColor(style.FontColor));
      if (!style.BackgroundClear && style.BackgroundColor != clNone) {
        mark.Background = ToQColor(series.ResolveColor(style.BackgroundColor));
      }
      mark.Link = style.LinkVisible;
      marks.push_back(std::move(mark));
    }
  }
  return marks;
}

void ChartView::DrawDecorations(QCPPainter* painter) {
  if (!FChart) return;
  const QRectF plotRect = InsideAxisRect(axisRect()->rect());
  for (const Mirror& m : FMirrors) {
    if (m.OwnColourPoints.empty()) continue;
    const TChartSeries* series = FChart->FindSeries(m.Id);
    if (!series || !series->Active()) continue;
    TColor current = clTAColor;
    QCPScatterStyle scatter;
    for (const std::size_t i : m.OwnColourPoints) {
      if (i >= series->Count()) break;
      const TDoublePoint p = series->GraphPoint(i);
      const QPointF pixel = pixelOf(p.X, p.Y);
      if (!plotRect.contains(pixel)) continue;
      const TColor colour = series->GetColor(i);
      if (colour != current) {
        current = colour;
        scatter = ScatterStyleFor(series->Pointer(), series->SeriesColor(), colour);
        scatter.applyTo(painter, scatter.pen());
      }
      scatter.drawShape(painter, pixel);
    }
  }
  for (const MarkPlacement& mark : visibleMarks()) {
    if (mark.Link) {
      painter->setPen(QPen(mark.Font, 1));
      const double edge = mark.Box.bottom() <= mark.Point.y() ? mark.Box.bottom() : mark.Box.top();
      painter->drawLine(mark.Point, QPointF(mark.Point.x(), edge));
    }
    if (mark.Background.isValid()) painter->fillRect(mark.Box, mark.Background);
    painter->setPen(mark.Font);
    painter->drawText(mark.Box, Qt::AlignCenter, mark.Text);
  }
}

// ---- Tools

bool ChartView::crosshairVisible() const { return FCrosshair->visible(); }

QPointF ChartView::crosshairPosition() const {
  const QPointF coords = FCrosshair->position->coords();
  return {FAxisX.FromAxis(coords.x()), FAxisY.FromAxis(coords.y())};
}

QPointF ChartView::pixelOf(double x, double y) const {
  return {xAxis->coordToPixel(FAxisX.ToAxis(x)), yAxis->coordToPixel(FAxisY.ToAxis(y))};
}

QCPGraphData ChartView::AxisData(double x, double y) const {
  return QCPGraphData(FAxisX.ToAxis(x), Drawable(FAxisY.ToAxis(y)));
}

void ChartView::resizeEvent(QResizeEvent* event) {
  // Drawn when painted next (paintEvent), not at every resize.
  Q_UNUSED(event)
  setViewport(rect());
  FStale = true;
  emit resized();
}

void ChartView::mousePressEvent(QMouseEvent* event) {
  // The base sends mousePress first, so a handler may enable panning for this very press.
  QCustomPlot::mousePressEvent(event);
  if (FChart && event->button() == Qt::LeftButton) FTools.Pan.Press(*FChart, ToPixel(event->position()));
}

void ChartView::mouseMoveEvent(QMouseEvent* event) {
  QCustomPlot::mouseMoveEvent(event);
  if (!FChart) return;
  if (FTools.Pan.IsPressed() && (event->buttons() & Qt::LeftButton)) {
    FTools.Pan.Move(*FChart, ToPixel(event->position()));
  }
  if (FTools.Pan.IsPanning()) {
    HideReadouts();
  } else {
    UpdateReadouts(event->position());
  }
}

void ChartView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) FTools.Pan.Release();
  QCustomPlot::mouseReleaseEvent(event);
}

void ChartView::wheelEvent(QWheelEvent* event) {
  QCustomPlot::wheelEvent(event);
  if (!FChart) return;
  const double steps = event->angleDelta().y() / 120.0;
  if (steps == 0) return;
  // A step that arrives during an animation starts from the view it was heading to.
  FinishZoomAnimation();
  FZoomFrames = FTools.Wheel.Frames(*FChart, ToPixel(event->position()), steps);
  if (FZoomFrames.empty()) return;
  FZoomSteps = steps;
  event->accept();
  ShowNextZoomFrame();
}

void ChartView::ShowNextZoomFrame() {
  if (FZoomFrames.empty() || !FChart) return;
  // The views of a step follow one another in the model at the tool's pace,
  // but only the last is drawn: a frame of a few milliseconds is never
  // seen, and drawing it would double the cost of every step.
  const ViewRectangle frame = FZoomFrames.front();
  FZoomFrames.erase(FZoomFrames.begin());
  FChart->SetLogicalExtent(frame);
  if (!FZoomFrames.empty()) {
    FZoomTimer.start(std::max(FTools.Wheel.AnimationIntervalMs, 0));
    return;
  }
  // Laid out for the final view (its tick labels may move the axes), the
  // model's mapping is the one on screen: the listeners place the goal side
  // marks in pixels of the new scale.
  updateLayout();
  RequestReplot();
  emit zoomed(FZoomSteps);
}

void ChartView::FinishZoomAnimation() {
  if (FZoomFrames.empty()) return;
  FZoomTimer.stop();
  const ViewRectangle last = FZoomFrames.back();
  FZoomFrames.assign(1, last);
  ShowNextZoomFrame();
}

void ChartView::UpdateReadouts(const QPointF& position) {
  const TDoublePoint pixel = ToPixel(position);
  // One search serves both tools when they look alike, as they do.
  const auto hit = FTools.Crosshair.FindPoint(*FChart, pixel);
  const auto hintHit = FTools.Hint.SearchesAs(FTools.Crosshair) ? hit : FTools.Hint.FindPoint(*FChart, pixel);
  const TChartSeries* series = hit ? FChart->FindSeries(hit->Series) : nullptr;
  if (series) {
    const TDoublePoint p = series->GraphPoint(hit->Index);
    FCrosshair->position->setCoords(FAxisX.ToAxis(p.X), FAxisY.ToAxis(p.Y));
    FCrosshair->setVisible(true);
    layer(QStringLiteral("overlay"))->replot();
    emit crosshairMoved(hit->Series, hit->Index);
    emit readout(ToQString(ReadoutStatusText(FReadoutChart, series->GetLabel(hit->Index))));
  } else if (FCrosshair->visible()) {
    FCrosshair->setVisible(false);
    layer(QStringLiteral("overlay"))->replot();
  }

  const TChartSeries* hintSeries = hintHit ? FChart->FindSeries(hintHit->Series) : nullptr;
  if (hintSeries) {
    FHintText = ToQString(ReadoutHintText(FReadoutChart, hintSeries->GetLabel(hintHit->Index)));
    QToolTip::showText(mapToGlobal(position.toPoint()), FHintText, this);
    emit hintShown(FHintText);
  } else if (!FHintText.isEmpty()) {
    FHintText.clear();
    QToolTip::hideText();
  }
}

void ChartView::HideReadouts() {
  if (FCrosshair && FCrosshair->visible()) {
    FCrosshair->setVisible(false);
    layer(QStringLiteral("overlay"))->replot();
  }
  if (!FHintText.isEmpty()) {
    FHintText.clear();
    QToolTip::hideText();
  }
}

void ChartView::leaveEvent(QEvent* event) {
  QCustomPlot::leaveEvent(event);
  HideReadouts();
}
