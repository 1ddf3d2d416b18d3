/*
 * Draws a series' line as one image. Each draw reads the points from the chart and maps them
 * through the axes into device pixels of the clip rectangle. TTraceRaster then marks the pixels
 * the line covers, and those pixels are painted in the pen's colour. The key and value ranges come
 * from the series' graph bounds, so rescaling the axes takes in the whole trace.
 */
#include "ui/densecurve.h"

#include <QImage>

#include <cmath>

#include "plot/tchart.h"
#include "plot/tchartseries.h"
#include "plot/traceraster.h"

DenseCurve::DenseCurve(QCPAxis* keyAxis, QCPAxis* valueAxis, const TChart& chart, SeriesId series)
    : QCPAbstractPlottable(keyAxis, valueAxis), FChart(chart), FSeries(series) {}

// Returning a negative distance means a click never selects this curve.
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
  // The raster covers the clip rectangle at device resolution: a 200 by 100 area at ratio 1.5
  // gives 300 by 150 pixels.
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
  // A device pixel is value * Scale + Offset, counted from the area's top-left corner. For
  // example, keys 0..10 drawn at pixels 100..300, with the area's left edge at 100 and ratio 2,
  // give ScaleX 40 and OffsetX 0, so key 5 lands on device pixel 200.
  map.ScaleX = (x1 - x0) / (x.upper - x.lower) * ratio;
  map.OffsetX = (x0 - area.left() - x.lower * (x1 - x0) / (x.upper - x.lower)) * ratio;
  map.ScaleY = (y1 - y0) / (y.upper - y.lower) * ratio;
  map.OffsetY = (y0 - area.top() - y.lower * (y1 - y0) / (y.upper - y.lower)) * ratio;

  // The line is at least one device pixel wide: a pen of width 0 counts as 1, and width 1.5 at
  // ratio 2 gives 3.
  const int penWidth = std::max(1, int(std::lround(std::max(linePen.widthF(), 1.0) * ratio)));
  TTraceRaster raster(width, height, penWidth);
  raster.DrawPolyline(series->GraphPoints(), map, FReduced);

  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  const QRgb colour = qPremultiply(linePen.color().rgba());
  const auto& mask = raster.Mask();
  // The mask holds width bytes per row. Each covered pixel gets the premultiplied colour and every
  // other pixel stays transparent.
  for (int row = 0; row < height; ++row) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(row));
    const std::uint8_t* covered = mask.data() + std::size_t(row) * std::size_t(width);
    for (int column = 0; column < width; ++column) line[column] = covered[column] ? colour : 0;
  }
  // With the ratio set, the image fills the area at its logical size.
  image.setDevicePixelRatio(ratio);
  painter->drawImage(area.topLeft(), image);
}

void DenseCurve::drawLegendIcon(QCPPainter* painter, const QRectF& rect) const {
  applyDefaultAntialiasingHint(painter);
  painter->setPen(pen());
  painter->drawLine(QLineF(rect.left(), rect.center().y(), rect.right(), rect.center().y()));
}
