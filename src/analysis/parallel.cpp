#include "analysis/parallel.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {
// More threads than this gain nothing on the memory-bound work they do here.
constexpr std::size_t MaxThreads = 16;

#if defined(__x86_64__) || defined(__i386__)
// Clears the upper halves of the AVX registers. Our code is built for every
// x86-64, so its floating point is in the older SSE form; on processors
// with AVX, while a thread's upper halves hold anything, every such
// instruction waits to merge them, and numeric code (the C library's log10
// and atan2 among it) runs several times slower. The GUI libraries leave
// them so in places (an image filled, the GUI application made), and a new
// thread starts with its maker's. Nothing of ours keeps values there, and
// calls never hand them on, so clearing them at the start of our work is
// safe.
__attribute__((target("avx"))) void ZeroUpperAvx() { _mm256_zeroupper(); }
void ClearUpperVectorState() {
  static const bool avx = __builtin_cpu_supports("avx");
  if (avx) ZeroUpperAvx();
}
#else
void ClearUpperVectorState() {}
#endif

// One call's parts. The caller and the workers that take its invitation each
// claim the next part until none is left.
class Batch {
 public:
  Batch(std::size_t Parts, const std::function<void(std::size_t)>& Work) : FParts(Parts), FWork(Work) {}

  // Runs parts until every part is claimed. A part that throws ends only
  // itself; the first exception is kept for the caller.
  void RunClaimed() {
    ClearUpperVectorState();
    for (std::size_t part = FNext++; part < FParts; part = FNext++) {
      try {
        FWork(part);
      } catch (...) {
        if (!FFailed.exchange(true)) FFailure = std::current_exception();
      }
    }
  }

  // Invitations neither taken back nor yet ended by the worker that took
  // them: the caller returns only once there are none.
  void Expect(std::size_t Invitations) { FOpen = Invitations; }
  // A worker that took an invitation found no part left to claim and has
  // ended those it ran.
  void Leave() {
    // Notified under the lock: once the lock is free the caller may return,
    // and the batch is gone.
    const std::lock_guard lock(FLock);
    if (--FOpen == 0) FNoneOpen.notify_all();
  }
  void WaitForHelpers(std::size_t TakenBack) {
    std::unique_lock lock(FLock);
    FOpen -= TakenBack;
    FNoneOpen.wait(lock, [&] { return FOpen == 0; });
  }

  void RethrowFailure() const {
    if (FFailure) std::rethrow_exception(FFailure);
  }

 private:
  const std::size_t FParts;
  const std::function<void(std::size_t)>& FWork;
  std::atomic<std::size_t> FNext{0};
  std::atomic<bool> FFailed{false};
  std::exception_ptr FFailure;
  std::mutex FLock;
  std::condition_variable FNoneOpen;
  std::size_t FOpen = 0;
};

// A thread that sleeps until it is invited into a batch. Each has its own
// lock, so that workers woken together do not queue for one.
class Worker {
 public:
  // Wakes the worker, to join the batch or, with none, to end.
  void Invite(Batch* batch) {
    {
      const std::lock_guard lock(FLock);
      FBatch = batch;
      FInvited = true;
    }
    FWake.notify_one();
  }
  // Whether the invitation was taken back before the worker woke to it: the
  // worker sleeps on as if never invited.
  bool TakeBack(const Batch* batch) {
    const std::lock_guard lock(FLock);
    if (!FInvited || FBatch != batch) return false;
    FBatch = nullptr;
    FInvited = false;
    return true;
  }
  // Sleeps until invited; the batch, or null to end.
  Batch* Wait() {
    std::unique_lock lock(FLock);
    FWake.wait(lock, [&] { return FInvited; });
    FInvited = false;
    return std::exchange(FBatch, nullptr);
  }

  std::thread Thread;

 private:
  std::mutex FLock;
  std::condition_variable FWake;
  Batch* FBatch = nullptr;
  bool FInvited = false;
};

// Worker threads made on first use and kept until the program ends. A call
// invites the idle ones; a worker is idle again before its call returns.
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

  // Invites up to Count idle workers into the batch, listed in Invited.
  std::size_t Invite(Batch& batch, std::size_t Count, Worker** Invited) {
    std::size_t n = 0;
    {
      const std::lock_guard lock(FLock);
      for (; n < Count && !FIdle.empty(); ++n) {
        Invited[n] = FIdle.back();
        FIdle.pop_back();
      }
    }
    batch.Expect(n);
    for (std::size_t w = 0; w < n; ++w) Invited[w]->Invite(&batch);
    return n;
  }

  // Once every part of the batch is claimed: takes back the invitations not
  // woken to yet (those workers would find nothing left) and waits for the
  // workers in the batch to leave it. Afterwards every part has ended.
  void Withdraw(Batch& batch, std::size_t Count, Worker** Invited) {
    std::size_t takenBack = 0;
    for (std::size_t w = 0; w < Count; ++w)
      if (Invited[w]->TakeBack(&batch)) Invited[takenBack++] = Invited[w];
    for (std::size_t w = 0; w < takenBack; ++w) Idle(*Invited[w]);
    batch.WaitForHelpers(takenBack);
  }

 private:
  explicit WorkerPool(std::size_t Workers) : FOwner(getpid()) {
    try {
      FWorkers.reserve(Workers);
      FIdle.reserve(Workers);
      for (std::size_t w = 0; w < Workers; ++w) {
        Worker& worker = *FWorkers.emplace_back(std::make_unique<Worker>());
        worker.Thread = std::thread([this, &worker] { Serve(worker); });
        Idle(worker);
      }
    } catch (...) {
      // Fewer workers than asked: those made and the callers share the parts.
      if (!FWorkers.empty() && !FWorkers.back()->Thread.joinable()) FWorkers.pop_back();
    }
  }

  // Puts the worker back among the idle; once the pool is closed, wakes it
  // to end instead.
  void Idle(Worker& worker) {
    {
      const std::lock_guard lock(FLock);
      if (!FClosed) {
        FIdle.push_back(&worker);
        return;
      }
    }
    worker.Invite(nullptr);
  }

  void Close() {
    if (getpid() != FOwner) return;  // a forked child: the threads are the parent's
    std::vector<Worker*> idle;
    {
      const std::lock_guard lock(FLock);
      FClosed = true;
      idle.swap(FIdle);
    }
    for (Worker* worker : idle) worker->Invite(nullptr);
    for (const auto& worker : FWorkers) {
      if (worker->Thread.get_id() == std::this_thread::get_id())
        worker->Thread.detach();  // a part ended the program
      else
        worker->Thread.join();
    }
  }

  void Serve(Worker& worker) {
    while (Batch* batch = worker.Wait()) {
      batch->RunClaimed();
      // Idle before leaving: the next call, made once this one returns,
      // finds the worker free.
      Idle(worker);
      batch->Leave();
    }
  }

  const pid_t FOwner;
  std::mutex FLock;  // guards FIdle and FClosed
  std::vector<Worker*> FIdle;
  bool FClosed = false;
  std::vector<std::unique_ptr<Worker>> FWorkers;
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
  Batch batch(Parts, Work);
  const std::size_t threads = std::min({Threads, Parts, MaxThreads});
  WorkerPool* pool = threads > 1 && WorkerPool::Instance().HasWorkers() ? &WorkerPool::Instance() : nullptr;
  Worker* invited[MaxThreads];
  const std::size_t count = pool ? pool->Invite(batch, threads - 1, invited) : 0;
  batch.RunClaimed();
  if (count > 0) pool->Withdraw(batch, count, invited);
  batch.RethrowFailure();
}
