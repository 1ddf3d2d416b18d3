#include "ui/chartview/densecurve.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "analysis/parallel.h"
#include "plot/tchart.h"
#include "plot/tchartseries.h"

namespace {
// Fewer segments than this are not worth a stretch of their own; more are
// cut into a few stretches a thread, taken in turn, so that a thread held
// up by other work on its core looks at fewer of them.
constexpr std::size_t MinPointsPerPart = 1 << 13;
constexpr std::size_t StretchesPerThread = 4;
// Points drawn first, band by band: the segments after them are looked at
// against what they cover. Twice as many bands as threads, taken in turn.
constexpr std::size_t LeadPoints = 1 << 15;
constexpr std::size_t BandsPerThread = 2;
// Rows of the image coloured in one part at least.
constexpr std::size_t RowsPerPart = 64;
}  // namespace

DenseCurve::DenseCurve(QCPAxis* keyAxis, QCPAxis* valueAxis, const TChart& chart, SeriesId series)
    : QCPAbstractPlottable(keyAxis, valueAxis), FChart(chart), FSeries(series) {}

double DenseCurve::selectTest(const QPointF&, bool, QVariant*) const { return -1; }

QCPRange DenseCurve::getKeyRange(bool& foundRange, QCP::SignDomain) const {
  const TChartSeries* series = FChart.FindSeries(FSeries);
  const auto bounds = series ? series->GraphBounds() : std::nullopt;
  foundRange = bounds.has_value();
  return bounds ? QCPRange(FScaleX.ToAxis(bounds->XMin), FScaleX.ToAxis(bounds->XMax)) : QCPRange();
}

QCPRange DenseCurve::getValueRange(bool& foundRange, QCP::SignDomain, const QCPRange&) const {
  const TChartSeries* series = FChart.FindSeries(FSeries);
  const auto bounds = series ? series->GraphBounds() : std::nullopt;
  foundRange = bounds.has_value();
  return bounds ? QCPRange(FScaleY.ToAxis(bounds->YMin), FScaleY.ToAxis(bounds->YMax)) : QCPRange();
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

  // The axes' mapping, as device pixels of the raster; the points are
  // values, the axes' coordinates those values scaled.
  TTraceRaster::LinearMap map;
  const QCPRange x = keys->range(), y = values->range();
  const double x0 = keys->coordToPixel(x.lower), x1 = keys->coordToPixel(x.upper);
  const double y0 = values->coordToPixel(y.lower), y1 = values->coordToPixel(y.upper);
  map.ScaleX = FScaleX.ToAxis((x1 - x0) / (x.upper - x.lower)) * ratio;
  map.OffsetX = (x0 - area.left() - x.lower * (x1 - x0) / (x.upper - x.lower)) * ratio;
  map.ScaleY = FScaleY.ToAxis((y1 - y0) / (y.upper - y.lower)) * ratio;
  map.OffsetY = (y0 - area.top() - y.lower * (y1 - y0) / (y.upper - y.lower)) * ratio;

  const int penWidth = std::max(1, int(std::lround(std::max(linePen.widthF(), 1.0) * ratio)));
  const Drawing drawing{series->DataVersion(), {map.ScaleX, map.OffsetX, map.ScaleY, map.OffsetY}, area, ratio,
                        penWidth};
  if (!FRaster || drawing != FDrawn) {
    // Reduced, the line is worked out in parts side by side; drawn whole, it
    // is one raster from end to end, the plain form to compare with.
    const std::span<const TDoublePoint> points(series->GraphPoints());
    FRaster.emplace(width, height, penWidth);
    if (FReduced)
      FRaster->DrawPolylineInParts(
          points, map, LeadPoints,
          std::max(MinPointsPerPart, points.size() / (StretchesPerThread * HardwareThreads()) + 1),
          BandsPerThread * HardwareThreads(), RunPartsOnThreads);
    else
      FRaster->DrawPolyline(points, map, false);
    FDrawn = drawing;
    FImage = QImage();
  }
  const QRgb colour = qPremultiply(linePen.color().rgba());
  if (FImage.isNull() || colour != FImageColour) {
    FImage = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    const std::uint8_t* covered = FRaster->Mask().data();
    uchar* const bits = FImage.bits();
    const std::size_t rows = std::size_t(height), columns = std::size_t(width);
    const std::size_t stride = std::size_t(FImage.bytesPerLine()), parts = PartsFor(rows, RowsPerPart);
    RunPartsOnThreads(parts, [&](std::size_t part) {
      for (std::size_t row = part * rows / parts; row < (part + 1) * rows / parts; ++row) {
        auto* line = reinterpret_cast<QRgb*>(bits + row * stride);
        const std::uint8_t* cells = covered + row * columns;
        for (std::size_t column = 0; column < columns; ++column) line[column] = cells[column] ? colour : 0;
      }
    });
    FImage.setDevicePixelRatio(ratio);
    FImageColour = colour;
  }
  painter->drawImage(area.topLeft(), FImage);
}

void DenseCurve::drawLegendIcon(QCPPainter* painter, const QRectF& rect) const {
  applyDefaultAntialiasingHint(painter);
  painter->setPen(pen());
  painter->drawLine(QLineF(rect.left(), rect.center().y(), rect.right(), rect.center().y()));
}
