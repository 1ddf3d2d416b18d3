#include "charts/viewall.h"

bool ViewAll(TChart& chart) {
  if (chart.SeriesCount() == 0) return false;
  TChartExtent extent = chart.Extent();
  extent.UseXMin = extent.UseXMax = extent.UseYMin = extent.UseYMax = false;
  // Setting the extent, changed or not, shows the full extent at once.
  chart.SetExtent(extent);
  return true;
}
