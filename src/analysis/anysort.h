#pragma once

#include <span>
#include <vector>

// Sorts the whole array ascending in place with AnyQuickSort; an empty array
// stays empty.
void SortExtended(std::vector<double>& Arr);

// Sorts Arr[IdxL..IdxH] ascending in place: a quicksort around the middle
// element's value. The recursion follows the smaller part only, and a range
// that keeps splitting badly is finished by a heap sort, so neither the stack
// nor the time can run away on unlucky input; the order of equal elements is
// not kept.
void AnyQuickSort(std::span<double> Arr, int IdxL, int IdxH);
