#include "ui/chartview/densecurve.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "analysis/parallel.h"
#include "plot/tchart.h"
#include "plot/tchartseries.h"
#include "plot/traceraster.h"

namespace {
// Fewer segments than this are not worth a stretch of their own; more are
// cut into a few stretches a thread, taken in turn, so that a thread held
// up by other work on its core draws fewer of them.
constexpr std::size_t MinPointsPerPart = 1 << 13;
constexpr std::size_t StretchesPerThread = 4;
// Points drawn first: the stretches after them start from what they cover.
constexpr std::size_t LeadPoints = 1 << 14;
}  // namespace

DenseCurve::DenseCurve(QCPAxis* keyAxis, QCPAxis* valueAxis, const TChart& chart, SeriesId series)
    : QCPAbstractPlottable(keyAxis, valueAxis), FChart(chart), FSeries(series) {}

double DenseCurve::selectTest(const QPointF&, bool, QVariant*) const { return -1; }

QCPRange DenseCurve::getKeyRange(bool& foundRange, QCP::SignDomain) const {
  const TChartSeries* series = FChart.FindSeries(FSeries);
  const auto bounds = series ? series->GraphBounds() : std::nullopt;
  foundRange = bounds.has_value();
  return bounds ? QCPRange(bounds->XMin, bounds->XMax) : QCPRange();
}

QCPRange DenseCurve::getValueRange(bool& foundRange, QCP::SignDomain, const QCPRange&) const {
  const TChartSeries* series = FChart.FindSeries(FSeries);
  const auto bounds = series ? series->GraphBounds() : std::nullopt;
  foundRange = bounds.has_value();
  return bounds ? QCPRange(bounds->YMin, bounds->YMax) : QCPRange();
}

void DenseCurve::draw(QCPPainter* painter) {
  const TChartSeries* series = FChart.FindSeries(FSeries);
  QCPAxis* keys = keyAxis();
  QCPAxis* values = valueAxis();
  if (!series || series->IsEmpty() || !keys || !values) return;
  const QPen linePen = pen();
  if (linePen.style() == Qt::NoPen || linePen.color().alpha() == 0) return;
  const QRect area = clipRect();
  const double ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
  const int width = int(std::ceil(area.width() * ratio));
  const int height = int(std::ceil(area.height() * ratio));
  if (width <= 0 || height <= 0) return;

  // The axes' mapping, as device pixels of the raster.
  TTraceRaster::LinearMap map;
  const QCPRange x = keys->range(), y = values->range();
  const double x0 = keys->coordToPixel(x.lower), x1 = keys->coordToPixel(x.upper);
  const double y0 = values->coordToPixel(y.lower), y1 = values->coordToPixel(y.upper);
  map.ScaleX = (x1 - x0) / (x.upper - x.lower) * ratio;
  map.OffsetX = (x0 - area.left() - x.lower * (x1 - x0) / (x.upper - x.lower)) * ratio;
  map.ScaleY = (y1 - y0) / (y.upper - y.lower) * ratio;
  map.OffsetY = (y0 - area.top() - y.lower * (y1 - y0) / (y.upper - y.lower)) * ratio;

  const int penWidth = std::max(1, int(std::lround(std::max(linePen.widthF(), 1.0) * ratio)));
  const QRgb colour = qPremultiply(linePen.color().rgba());
  const Drawing drawing{series->DataVersion(), {map.ScaleX, map.OffsetX, map.ScaleY, map.OffsetY}, area, ratio,
                        penWidth, colour};
  if (drawing == FDrawn && !FImage.isNull()) {
    painter->drawImage(area.topLeft(), FImage);
    return;
  }
  // Reduced, stretches of the line are worked out side by side; drawn
  // whole, it is one raster from end to end, the plain form to compare with.
  const std::span<const TDoublePoint> points(series->GraphPoints());
  TTraceRaster raster(width, height, penWidth);
  if (FReduced)
    raster.DrawPolylineInParts(points, map, LeadPoints,
                               std::max(MinPointsPerPart, points.size() / (StretchesPerThread * HardwareThreads()) + 1),
                               HardwareThreads(), RunPartsOnThreads);
  else
    raster.DrawPolyline(points, map, false);

  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  const std::vector<std::uint8_t>& covered = raster.Mask();
  for (int row = 0; row < height; ++row) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
    const std::uint8_t* cells = covered.data() + std::size_t(row) * std::size_t(width);
    for (int column = 0; column < width; ++column) line[column] = cells[column] ? colour : 0;
  }
  image.setDevicePixelRatio(ratio);
  painter->drawImage(area.topLeft(), image);
  FImage = std::move(image);
  FDrawn = drawing;
}

void DenseCurve::drawLegendIcon(QCPPainter* painter, const QRectF& rect) const {
  applyDefaultAntialiasingHint(painter);
  painter->setPen(pen());
  painter->drawLine(QLineF(rect.left(), rect.center().y(), rect.right(), rect.center().y()));
}
