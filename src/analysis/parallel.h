#pragma once

#include <cstddef>
#include <functional>

// Threads worth using for work that splits well: one per hardware thread.
std::size_t HardwareThreads();

// How many parts `Work` items are split into so that each part holds at least
// MinPerPart items: between 1 and HardwareThreads().
std::size_t PartsFor(std::size_t Work, std::size_t MinPerPart);

// Runs Work(0) .. Work(Parts - 1), each once, spread over up to Threads threads
// (the calling one included), and returns once all have ended. With one
// thread the parts run in order on the calling thread. A part that throws
// stops no other: the first exception is thrown again here, after every part
// has ended.
//
// The other threads are workers made on the first call and kept until the
// program ends, shared by every call. Calls may come from several threads at
// once and from within a part: when no worker is free, the caller runs the
// parts itself.
void RunParts(std::size_t Parts, std::size_t Threads, const std::function<void(std::size_t)>& Work);

// RunParts on every hardware thread, as a runner for the model layers.
inline void RunPartsOnThreads(std::size_t Parts, const std::function<void(std::size_t)>& Work) {
  RunParts(Parts, HardwareThreads(), Work);
}
