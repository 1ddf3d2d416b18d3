#pragma once

#include <QPen>
#include <qcustomplot.h>

#include "plot/seriesstyle.h"

class TChartSeries;

// How a point marker style is drawn: a shape of the plot library, or our own
// outline (in units of a 6-pixel marker, centred on the point) where the
// library has none of that form.
struct PointerShape {
  QCPScatterStyle::ScatterShape Shape = QCPScatterStyle::ssNone;
  QPainterPath Path;  // for ssCustom
  bool Filled = true;  // open outlines (brackets, bars) take no brush
};
PointerShape PointerShapeFor(TSeriesPointerStyle style);

// The marker of a series' points; `fill` replaces the brush colour (a point
// with a colour of its own). No marker while the pointer is hidden.
QCPScatterStyle ScatterStyleFor(const TSeriesPointer& pointer, TColor seriesColor,
                                TColor fill = clTAColor);

// The pen of a series' line: its colour, width and dash pattern.
QPen SeriesPen(const TChartSeries& series);
