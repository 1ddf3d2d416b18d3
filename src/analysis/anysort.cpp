/*
 * Sorts an inclusive index range of doubles in place as an introsort. A quicksort partitions
 * around the middle element and falls back to heap sort once its depth budget runs out, which
 * keeps the worst case at O(n log n). AnyQuickSort checks the bounds and sets the budget;
 * SortExtended sorts a whole vector.
 */
#include "analysis/anysort.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace {

void HeapSort(std::span<double> Arr, int IdxL, int IdxH) {
  const auto first = Arr.begin() + IdxL;
  const auto last = Arr.begin() + IdxH + 1;
  std::make_heap(first, last);
  std::sort_heap(first, last);
}

void QuickSort(std::span<double> Arr, int IdxL, int IdxH, int DepthLeft) {
  while (IdxL < IdxH) {
    if (DepthLeft-- == 0) {
      HeapSort(Arr, IdxL, IdxH);
      return;
    }
    const double pivot = Arr[std::size_t(IdxL + (IdxH - IdxL) / 2)];
    int i = IdxL;
    int j = IdxH;
    do {
      while (Arr[std::size_t(i)] < pivot) ++i;
      while (Arr[std::size_t(j)] > pivot) --j;
      if (i <= j) {
        std::swap(Arr[std::size_t(i)], Arr[std::size_t(j)]);
        ++i;
        --j;
      }
    } while (i <= j);
    // The two parts are disjoint, so the order they are sorted in does not
    // change the result: recurse into the smaller, loop on the larger.
    if (j - IdxL < IdxH - i) {
      if (IdxL < j) QuickSort(Arr, IdxL, j, DepthLeft);
      IdxL = i;
    } else {
      if (i < IdxH) QuickSort(Arr, i, IdxH, DepthLeft);
      IdxH = j;
    }
  }
}

}  // namespace

void AnyQuickSort(std::span<double> Arr, int IdxL, int IdxH) {
  // A negative, reversed or out-of-range span is left untouched.
  if (IdxL < 0 || IdxH < IdxL || std::size_t(IdxH) >= Arr.size()) return;
  const auto count = unsigned(IdxH - IdxL + 1);
  // The budget is twice the bit width of the count: 1000 elements give 2 * 10 = 20 partition
  // levels before heap sort takes over.
  QuickSort(Arr, IdxL, IdxH, 2 * std::bit_width(count));
}

void SortExtended(std::vector<double>& Arr) {
  if (Arr.empty()) return;
  AnyQuickSort(Arr, 0, int(Arr.size()) - 1);
}
