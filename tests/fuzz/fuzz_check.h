#pragma once

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

// A broken invariant is a finding: stop the run so the input is kept.
#define FUZZ_CHECK(condition)                                              \
  do {                                                                     \
    if (!(condition)) {                                                    \
      std::fputs("invariant broken: " #condition "\n", stderr);            \
      std::abort();                                                        \
    }                                                                      \
  } while (0)

template <class Call>
bool ThrowsOutOfRange(Call call) {
  try {
    call();
  } catch (const std::out_of_range&) {
    return true;
  }
  return false;
}
