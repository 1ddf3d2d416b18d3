#include "ui/window_fixture.h"

#include "plot/tchart.h"

namespace crvtest {

std::vector<std::string> WindowTest::SeriesTitles(const TChart& chart) {
  std::vector<std::string> titles;
  for (std::size_t i = 0; i < chart.SeriesCount(); ++i) titles.push_back(chart.Series(i).Title());
  return titles;
}

}  // namespace crvtest
