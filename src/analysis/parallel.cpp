#include "analysis/parallel.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {
// More threads than this gain nothing on the memory-bound work they do here.
constexpr std::size_t MaxThreads = 16;
}  // namespace

std::size_t HardwareThreads() {
  const std::size_t n = std::thread::hardware_concurrency();
  return std::clamp<std::size_t>(n, 1, MaxThreads);
}

std::size_t PartsFor(std::size_t Work, std::size_t MinPerPart) {
  const std::size_t parts = MinPerPart == 0 ? Work : Work / MinPerPart;
  return std::clamp<std::size_t>(parts, 1, HardwareThreads());
}

void RunParts(std::size_t Parts, std::size_t Threads, const std::function<void(std::size_t)>& Work) {
  Threads = std::min(Threads, Parts);
  if (Threads <= 1) {
    for (std::size_t part = 0; part < Parts; ++part) Work(part);
    return;
  }
  std::atomic<std::size_t> next{0};
  std::mutex failureLock;
  std::exception_ptr failure;
  auto worker = [&] {
    for (std::size_t part = next++; part < Parts; part = next++) {
      try {
        Work(part);
      } catch (...) {
        const std::lock_guard lock(failureLock);
        if (!failure) failure = std::current_exception();
      }
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(Threads - 1);
  try {
    for (std::size_t t = 1; t < Threads; ++t) threads.emplace_back(worker);
  } catch (...) {
    // Fewer threads than asked: those running and this one share the parts.
  }
  worker();
  for (std::thread& thread : threads) thread.join();
  if (failure) std::rethrow_exception(failure);
}
