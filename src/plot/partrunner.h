#pragma once

#include <algorithm>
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

// How many parts Count items make at about PerPart items each: at least one.
inline std::size_t PartsOf(std::size_t Count, std::size_t PerPart) { return std::max<std::size_t>(1, Count / PerPart); }

// Splits the items 0 .. Count - 1 into Parts stretches as even as whole
// items go, and runs Stretch(Part, Begin, End) for each through Run.
inline void RunStretches(const TPartRunner& Run, std::size_t Count, std::size_t Parts,
                         const std::function<void(std::size_t Part, std::size_t Begin, std::size_t End)>& Stretch) {
  Run(Parts, [&](std::size_t part) { Stretch(part, Count * part / Parts, Count * (part + 1) / Parts); });
}
