#include "analysis/parallel.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {
// More threads than this gain nothing on the memory-bound work they do here.
constexpr std::size_t MaxThreads = 16;

// One call's parts. The caller and the workers it lets in each claim the
// next part until none is left.
class Batch {
 public:
  Batch(std::size_t Parts, std::size_t Helpers, const std::function<void(std::size_t)>& Work)
      : FParts(Parts), FHelpersAllowed(Helpers), FWork(Work) {}

  std::size_t HelpersAllowed() const { return FHelpersAllowed; }
  // Read under the pool's lock.
  bool WantsHelper() const { return Helpers < FHelpersAllowed && FNext.load() < FParts; }

  // Runs parts until every part is claimed. A part that throws ends only
  // itself; the first exception is kept for the caller.
  void RunClaimed() {
    for (std::size_t part = FNext++; part < FParts; part = FNext++) {
      try {
        FWork(part);
      } catch (...) {
        if (!FFailed.exchange(true)) FFailure = std::current_exception();
      }
    }
  }

  void RethrowFailure() const {
    if (FFailure) std::rethrow_exception(FFailure);
  }

  // The workers in this batch, and their leaving: kept under the pool's lock.
  std::size_t Helpers = 0;
  std::condition_variable HelpersLeft;

 private:
  const std::size_t FParts;
  const std::size_t FHelpersAllowed;
  const std::function<void(std::size_t)>& FWork;
  std::atomic<std::size_t> FNext{0};
  std::atomic<bool> FFailed{false};
  std::exception_ptr FFailure;
};

// Worker threads made on first use and kept until the program ends. They
// sleep while no call has parts for them.
class WorkerPool {
 public:
  static WorkerPool& Instance() {
    // Never deleted, so that a call made while statics are destroyed still
    // finds it; its workers are joined when the program ends.
    static WorkerPool& pool = *new WorkerPool(HardwareThreads() - 1);
    static const struct Closer {
      ~Closer() { pool.Close(); }
    } closer;
    return pool;
  }

  // Whether this process has workers: a forked child has none of its
  // parent's threads.
  bool HasWorkers() const { return getpid() == FOwner && !FWorkers.empty(); }

  // Lets workers into the batch while it has parts not yet claimed. After
  // Close() none come.
  void Offer(Batch& batch) {
    {
      const std::lock_guard lock(FLock);
      if (FClosed) return;
      FOffered.push_back(&batch);
    }
    if (batch.HelpersAllowed() >= FWorkers.size()) {
      FWake.notify_all();
    } else {
      for (std::size_t n = 0; n < batch.HelpersAllowed(); ++n) FWake.notify_one();
    }
  }

  // Takes the batch off the offers and waits for the workers in it to leave.
  // Called once the caller found every part claimed: afterwards every part
  // has ended.
  void Withdraw(Batch& batch) {
    std::unique_lock lock(FLock);
    std::erase(FOffered, &batch);
    batch.HelpersLeft.wait(lock, [&] { return batch.Helpers == 0; });
  }

 private:
  explicit WorkerPool(std::size_t Workers) : FOwner(getpid()) {
    try {
      FWorkers.reserve(Workers);
      for (std::size_t w = 0; w < Workers; ++w) FWorkers.emplace_back([this] { Serve(); });
    } catch (...) {
      // Fewer workers than asked: those made and the callers share the parts.
    }
  }

  void Close() {
    if (getpid() != FOwner) return;  // a forked child: the threads are the parent's
    {
      const std::lock_guard lock(FLock);
      FClosed = true;
    }
    FWake.notify_all();
    for (std::thread& worker : FWorkers) {
      if (worker.get_id() == std::this_thread::get_id())
        worker.detach();  // a part ended the program
      else
        worker.join();
    }
  }

  Batch* Open() const {
    for (Batch* batch : FOffered)
      if (batch->WantsHelper()) return batch;
    return nullptr;
  }

  void Serve() {
    std::unique_lock lock(FLock);
    for (;;) {
      Batch* batch = nullptr;
      FWake.wait(lock, [&] { return FClosed || (batch = Open()) != nullptr; });
      if (FClosed) return;
      ++batch->Helpers;
      lock.unlock();
      batch->RunClaimed();
      lock.lock();
      // Notified under the lock: once the lock is free the caller may
      // return, and the batch is gone.
      if (--batch->Helpers == 0) batch->HelpersLeft.notify_all();
    }
  }

  const pid_t FOwner;
  std::mutex FLock;
  std::condition_variable FWake;
  std::vector<Batch*> FOffered;
  bool FClosed = false;
  std::vector<std::thread> FWorkers;
};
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
  const std::size_t threads = std::min(Threads, Parts);
  Batch batch(Parts, threads > 1 ? threads - 1 : 0, Work);
  WorkerPool* pool = nullptr;
  if (batch.HelpersAllowed() > 0 && WorkerPool::Instance().HasWorkers()) pool = &WorkerPool::Instance();
  if (pool) pool->Offer(batch);
  batch.RunClaimed();
  if (pool) pool->Withdraw(batch);
  batch.RethrowFailure();
}
