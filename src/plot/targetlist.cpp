#include "plot/targetlist.h"

#include <algorithm>

bool TargetList::Covers(SeriesId id) const {
  return FIds.empty() || std::find(FIds.begin(), FIds.end(), id) != FIds.end();
}
