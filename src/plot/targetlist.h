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
  explicit TargetList(std::vector<SeriesId> ids) : FIds(std::move(ids)) {}

  bool IsAll() const { return FIds.empty(); }
  const std::vector<SeriesId>& Ids() const { return FIds; }
  bool Covers(SeriesId id) const;
  // Adds one series; a list covering every series becomes the list of this one.
  void Append(SeriesId id) { FIds.push_back(id); }
  // Back to every series.
  void Reset() { FIds.clear(); }

  friend bool operator==(const TargetList&, const TargetList&) = default;

 private:
  std::vector<SeriesId> FIds;
};
