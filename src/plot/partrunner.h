#pragma once

#include <cstddef>
#include <functional>

// Runs Part(0) .. Part(Parts - 1), each once, in any order and on any
// thread. The model layers keep no threads of their own: work that splits
// into independent parts takes a runner from the program, which shares the
// parts among its threads.
using TPartRunner = std::function<void(std::size_t Parts, const std::function<void(std::size_t)>& Part)>;

// The parts one after another on the calling thread.
inline void RunPartsInTurn(std::size_t Parts, const std::function<void(std::size_t)>& Part) {
  for (std::size_t part = 0; part < Parts; ++part) Part(part);
}
