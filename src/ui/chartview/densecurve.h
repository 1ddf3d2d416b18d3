#pragma once

#include <QImage>
#include <qcustomplot.h>

#include <cstdint>
#include <optional>

#include "plot/axisscale.h"
#include "plot/chartnotice.h"
#include "plot/traceraster.h"

class TChart;

// Draws a series of far more points than pixels, whose points need not
// ascend (a Smith trace of a large file): its line is worked out on a raster
// of the axis rectangle's device pixels and shown as one image, in the pen's
// colour without smoothing. The points are read from the chart model when
// drawn, never copied. Reduced (the default), the raster leaves out what
// adds no pixel, with the same pixels as a whole drawing. The raster is kept
// until the points, the axes or the pen's width change: a new colour only
// colours it anew.
class DenseCurve : public QCPAbstractPlottable {
  Q_OBJECT

 public:
  DenseCurve(QCPAxis* keyAxis, QCPAxis* valueAxis, const TChart& chart, SeriesId series);

  void setReduced(bool reduced) {
    FReduced = reduced;
    FRaster.reset();
  }
  bool reduced() const { return FReduced; }
  // How the axes hold the values (the points are read as they are).
  void setAxisScales(const AxisScale& x, const AxisScale& y) {
    FScaleX = x;
    FScaleY = y;
  }

  double selectTest(const QPointF& pos, bool onlySelectable, QVariant* details = nullptr) const override;
  QCPRange getKeyRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
  QCPRange getValueRange(bool& foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                         const QCPRange& inKeyRange = QCPRange()) const override;

 protected:
  void draw(QCPPainter* painter) override;
  void drawLegendIcon(QCPPainter* painter, const QRectF& rect) const override;

 private:
  // What the raster was worked out from.
  struct Drawing {
    std::uint64_t Version = 0;
    double Map[4] = {0, 0, 0, 0};
    QRect Area;
    double Ratio = 0;
    int PenWidth = 0;
    bool operator==(const Drawing&) const = default;
  };

  const TChart& FChart;
  SeriesId FSeries;
  bool FReduced = true;
  AxisScale FScaleX, FScaleY;
  Drawing FDrawn;
  std::optional<TTraceRaster> FRaster;
  // The raster in a colour, made when first shown in it.
  QImage FImage;
  QRgb FImageColour = 0;
};
