#pragma once

#include <cstdint>
#include <functional>

// Identity of a series: unique for the whole run and never reused, so a
// list of identities stays right when series are removed or reordered.
using SeriesId = std::uint64_t;
inline constexpr SeriesId NoSeries = 0;

// What changed in a chart, so that a view can follow it change by change.
// Whenever the view is not zoomed, the shown extent follows the series, so
// any series notice may also move the current extent.
enum class ChartChange {
  SeriesAdded,    // Series: the new series, already in the list
  SeriesRemoved,  // Series: the removed series, already destroyed
  SeriesMoved,    // Series: the series that took another place in the list
  SeriesCleared,  // every series removed and destroyed
  SeriesData,     // points, labels or point colours of Series
  SeriesStyle,    // title, colour, pen, pointer, marks, legend or active switch of Series
  ViewChanged,    // extent bounds, zoom state, logical extent or proportional scaling
  Appearance,     // chart title, axis titles, legend or axes switches
  Reset,          // end of a chart-wide update: anything may have changed
};

struct ChartNotice {
  ChartChange Change = ChartChange::Reset;
  SeriesId Series = NoSeries;
  friend bool operator==(const ChartNotice&, const ChartNotice&) = default;
};

using ChartListener = std::function<void(const ChartNotice&)>;
