/*
 * Answers and edits which series identities a TargetList holds.
 */
#include "plot/targetlist.h"

#include <algorithm>

bool TargetList::Covers(SeriesId id) const {
  return FAll || std::find(FIds.begin(), FIds.end(), id) != FIds.end();
}

void TargetList::Remove(SeriesId id) { std::erase(FIds, id); }
