#pragma once

#include <vector>

#include "plot/chartnotice.h"

// The series a data-point tool reacts to: every series while the list is
// empty, otherwise only those listed. It holds identities, so removing or
// reordering series never points a tool at the wrong one; a removed
// series' identity simply matches nothing any more.
class TargetList {
 public:
  TargetList() = default;
  // An empty list of identities covers every series.
  explicit TargetList(std::vector<SeriesId> ids) : FIds(std::move(ids)), FAll(FIds.empty()) {}

  bool IsAll() const { return FAll; }
  const std::vector<SeriesId>& Ids() const { return FIds; }
  bool Covers(SeriesId id) const;
  // Adds one series; a list covering every series becomes the list of this one.
  void Append(SeriesId id) {
    FIds.push_back(id);
    FAll = false;
  }
  // Takes a series off an explicit list; a list that loses its last series
  // covers none, never all of them.
  void Remove(SeriesId id);
  // Back to every series.
  void Reset() {
    FIds.clear();
    FAll = true;
  }

  friend bool operator==(const TargetList&, const TargetList&) = default;

 private:
  std::vector<SeriesId> FIds;
  bool FAll = true;
};
