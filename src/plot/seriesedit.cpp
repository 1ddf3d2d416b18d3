/*
 * Edits a series' values in place: shifts X or Y by a constant, and smooths Y with a running
 * window. Each edit brackets its per-point setters with BeginUpdate and EndUpdate.
 */
#include "plot/seriesedit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

bool StaysFinite(const std::vector<double>& values, double Delta) {
  // Non-finite values pass as they are, since NaN and the infinities stay what they are when Delta
  // is added. Only a finite value that becomes infinite fails.
  return std::all_of(values.begin(), values.end(),
                     [Delta](double v) { return !std::isfinite(v) || std::isfinite(v + Delta); });
}

}  // namespace

bool ShiftX(TChartSeries& Series, double Delta) {
  if (!StaysFinite(Series.XValues(), Delta)) return false;
  Series.BeginUpdate();
  for (std::size_t i = 0; i < Series.Count(); ++i) Series.SetXValue(i, Series.GetXValue(i) + Delta);
  Series.EndUpdate();
  return true;
}

bool ShiftY(TChartSeries& Series, double Delta) {
  if (!StaysFinite(Series.YValues(), Delta)) return false;
  Series.BeginUpdate();
  for (std::size_t i = 0; i < Series.Count(); ++i) Series.SetYValue(i, Series.GetYValue(i) + Delta);
  Series.EndUpdate();
  return true;
}

bool SmoothY(TChartSeries& Series, int HalfSize, SmoothWindow Window) {
  if (HalfSize < 1) return false;
  // Worked on a copy written back as it goes, so the left neighbours are
  // the values already smoothed and the right ones those not yet touched.
  std::vector<double> y = Series.YValues();
  const long n = long(y.size());
  Series.BeginUpdate();
  for (long i = 0; i < n; ++i) {
    double sum = y[std::size_t(i)];
    double weight = 1;
    // At j = 0 both neighbours are i itself, which adds the centre twice more. For example,
    // HalfSize 1, Rectangular, y = {3, 6} at i = 0: 3, +3+3, +6 gives 15/4 = 3.75.
    for (long j = 0; j <= HalfSize; ++j) {
      // Under Triangle the outermost neighbours, at j = HalfSize, get weight 0 and add nothing.
      const double c = Window == SmoothWindow::Rectangular ? 1.0 : double(HalfSize - j) / double(HalfSize);
      const bool hasLeft = i - j >= 0;
      if (hasLeft) {
        sum += c * y[std::size_t(i - j)];
        weight += c;
      }
      if (i + j < n) {
        sum += c * y[std::size_t(i + j)];
        weight += c;
      } else if (hasLeft) {
        sum += c * y[std::size_t(i - j)];
        weight += c;
      }
    }
    y[std::size_t(i)] = sum / weight;
    Series.SetYValue(std::size_t(i), y[std::size_t(i)]);
  }
  Series.EndUpdate();
  return true;
}
