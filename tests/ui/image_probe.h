#pragma once

// What window tests read from pictures: whether a colour is drawn, and a
// colour that tells one chart apart from the others.
#include <QColor>
#include <QImage>
#include <cstdlib>
#include <vector>

#include "plot/tchart.h"
#include "ui/chartview/chartcolor.h"
#include "ui/chartview/chartview.h"
#include "ui/window_fixture.h"

namespace crvtest {

// A pixel within `tolerance` of the colour in every channel.
inline bool HasColour(const QImage& image, const QColor& colour, int tolerance) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x)
      if (std::abs(qRed(line[x]) - colour.red()) <= tolerance &&
          std::abs(qGreen(line[x]) - colour.green()) <= tolerance &&
          std::abs(qBlue(line[x]) - colour.blue()) <= tolerance)
        return true;
  }
  return false;
}

// A chart of the window, on its tab; its traces are its series from
// `firstTrace` on.
struct ChartOnTab {
  const char* tab;
  ChartView* view;
  std::size_t firstTrace = 0;
};

// For each chart, a colour that one of its traces is drawn in on screen and
// that no other of the charts shows, not even within `tolerance`: what tells
// a picture of one chart from a picture of another. Shows each tab in turn.
inline std::vector<QColor> OwnColours(const TfmMain& window, const std::vector<ChartOnTab>& charts, int tolerance) {
  std::vector<QImage> shown;
  for (const ChartOnTab& c : charts) {
    WindowTest::ShowTab(window, c.tab);
    shown.push_back(c.view->grab().toImage());
  }
  std::vector<QColor> own;
  for (std::size_t i = 0; i < charts.size(); ++i) {
    const TChart& chart = *charts[i].view->chart();
    QColor found;
    for (std::size_t s = charts[i].firstTrace; s < chart.SeriesCount() && !found.isValid(); ++s) {
      const QColor colour = ToQColor(chart.Series(s).SeriesColor());
      bool alone = HasColour(shown[i], colour, 0);
      for (std::size_t j = 0; j < charts.size(); ++j)
        if (j != i) alone = alone && !HasColour(shown[j], colour, tolerance);
      if (alone) found = colour;
    }
    EXPECT_TRUE(found.isValid()) << charts[i].tab << ": no trace colour of its own";
    own.push_back(found);
  }
  return own;
}

}  // namespace crvtest
