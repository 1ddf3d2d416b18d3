/*
 * Turns the model's series style values into plot-library drawing objects. PointerShapeFor maps a
 * marker style to a built-in scatter shape or a custom path. ScatterStyleFor wraps that shape in a
 * pen, brush and size taken from a series pointer, and SeriesPen builds a line pen. The helpers in
 * the anonymous namespace build the custom paths in pixels around a centre at the origin.
 */
#include "ui/chartview/chartstyle.h"

#include <algorithm>
#include <cmath>

#include "plot/tchartseries.h"
#include "ui/chartview/chartcolor.h"

namespace {

// This is a closed outline: closeSubpath joins the last point back to the first, whereas Polyline
// leaves its path open for brackets and bars.
QPainterPath Polygon(std::initializer_list<QPointF> points) {
  QPainterPath path;
  path.addPolygon(QPolygonF(QList<QPointF>(points)));
  path.closeSubpath();
  return path;
}

QPainterPath Polyline(std::initializer_list<QPointF> points) {
  QPainterPath path;
  path.addPolygon(QPolygonF(QList<QPointF>(points)));
  return path;
}

QPainterPath RegularPolygon(int corners, double outer, double inner) {
  // inner == outer gives a plain polygon; a smaller inner radius a star.
  const bool star = inner < outer;
  const int vertices = star ? corners * 2 : corners;
  QPolygonF polygon;
  for (int i = 0; i < vertices; ++i) {
    // Vertex 0 points straight up at -π/2. For a five-corner star, vertices is 10 and each step
    // turns 36 degrees, with odd vertices taking the inner radius.
    const double angle = -M_PI / 2 + i * 2 * M_PI / vertices;
    const double r = (star && i % 2 == 1) ? inner : outer;
    polygon << QPointF(r * std::cos(angle), r * std::sin(angle));
  }
  QPainterPath path;
  path.addPolygon(polygon);
  path.closeSubpath();
  return path;
}

PointerShape Builtin(QCPScatterStyle::ScatterShape shape, bool filled = true) {
  return {shape, {}, filled};
}

PointerShape Custom(QPainterPath path, bool filled) {
  return {QCPScatterStyle::ssCustom, std::move(path), filled};
}

}  // namespace

PointerShape PointerShapeFor(TSeriesPointerStyle style) {
  // Image y grows downwards: negative y is above the point.
  switch (style) {
    case psNone: return Builtin(QCPScatterStyle::ssNone);
    case psRectangle: return Builtin(QCPScatterStyle::ssSquare);
    case psCircle: return Builtin(QCPScatterStyle::ssCircle);
    // Plus, cross and star are strokes only, so they are built without a brush.
    case psCross: return Builtin(QCPScatterStyle::ssPlus, false);
    case psDiagCross: return Builtin(QCPScatterStyle::ssCross, false);
    case psStar: return Builtin(QCPScatterStyle::ssStar, false);
    case psLowBracket: return Custom(Polyline({{-3, 0}, {-3, 3}, {3, 3}, {3, 0}}), false);
    case psHighBracket: return Custom(Polyline({{-3, 0}, {-3, -3}, {3, -3}, {3, 0}}), false);
    case psLeftBracket: return Custom(Polyline({{0, -3}, {-3, -3}, {-3, 3}, {0, 3}}), false);
    case psRightBracket: return Custom(Polyline({{0, -3}, {3, -3}, {3, 3}, {0, 3}}), false);
    case psDiamond: return Builtin(QCPScatterStyle::ssDiamond);
    case psTriangle: return Builtin(QCPScatterStyle::ssTriangle);
    case psLeftTriangle: return Custom(Polygon({{-3, 0}, {3, -3}, {3, 3}}), true);
    case psRightTriangle: return Custom(Polygon({{3, 0}, {-3, -3}, {-3, 3}}), true);
    case psVertBar: return Custom(Polyline({{0, -3}, {0, 3}}), false);
    case psHorBar: return Custom(Polyline({{-3, 0}, {3, 0}}), false);
    case psPoint: return Builtin(QCPScatterStyle::ssDot, false);
    case psDownTriangle: return Builtin(QCPScatterStyle::ssTriangleInverted);
    case psHexagon: return Custom(RegularPolygon(6, 3, 3), true);
    case psFullStar: return Custom(RegularPolygon(5, 3.4, 1.4), true);
  }
  // This is reached only for a value outside the listed enumerators, and such a style draws no
  // marker.
  return Builtin(QCPScatterStyle::ssNone);
}

QCPScatterStyle ScatterStyleFor(const TSeriesPointer& pointer, TColor seriesColor, TColor fill) {
  if (!pointer.Visible) return QCPScatterStyle(QCPScatterStyle::ssNone);
  auto resolve = [seriesColor](TColor c) { return c == clTAColor ? seriesColor : c; };
  const PointerShape shape = PointerShapeFor(pointer.Style);
  const QPen pen(ToQColor(resolve(pointer.PenColor)), 1);
  // An explicit fill overrides the brush colour. With the default clTAColor the pointer's own
  // brush colour is used, and a clTAColor there falls back to the series colour, as the pen's
  // does.
  const QColor brushColor = ToQColor(fill == clTAColor ? resolve(pointer.BrushColor) : fill);
  const QBrush brush = shape.Filled ? QBrush(brushColor) : QBrush(Qt::NoBrush);
  // The model's sizes are half-widths around the centre pixel.
  const double size = 2.0 * std::max({pointer.HorizSize, pointer.VertSize, 1}) + 1.0;
  if (shape.Shape == QCPScatterStyle::ssCustom) return QCPScatterStyle(shape.Path, pen, brush, size);
  return QCPScatterStyle(shape.Shape, pen, brush, size);
}

QPen SeriesPen(const TChartSeries& series) {
  QPen pen(ToQColor(series.SeriesColor()));
  // A width of zero or less becomes one pixel.
  pen.setWidth(std::max(series.LineWidth(), 1));
  switch (series.LineStyle()) {
    case TPenStyle::Solid: pen.setStyle(Qt::SolidLine); break;
    case TPenStyle::Dash: pen.setStyle(Qt::DashLine); break;
    case TPenStyle::Dot: pen.setStyle(Qt::DotLine); break;
    case TPenStyle::DashDot: pen.setStyle(Qt::DashDotLine); break;
    case TPenStyle::DashDotDot: pen.setStyle(Qt::DashDotDotLine); break;
    case TPenStyle::Clear: pen.setStyle(Qt::NoPen); break;
  }
  return pen;
}
