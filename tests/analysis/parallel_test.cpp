#include "analysis/parallel.h"

#include <gtest/gtest.h>
#if defined(__x86_64__)
#include <cpuid.h>
#endif
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <latch>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
namespace {
const pid_t TestProcess = getpid();
}
// The leak check at exit stops the world and takes the allocator's locks. A
// child forked while the parent's workers run may inherit one of those locks
// held by a thread it does not have, and its check would wait for ever: the
// forked children of these tests leave the check to their parent.
extern "C" int __lsan_is_turned_off() { return getpid() != TestProcess; }
#endif

namespace {

// The threads of this process as the system lists them.
std::size_t TaskCount() {
  const std::filesystem::directory_iterator tasks("/proc/self/task");
  return std::size_t(std::distance(begin(tasks), end(tasks)));
}

// Runs Parts parts over Threads threads; tells how often each part ran and
// on which system threads.
struct Tally {
  explicit Tally(std::size_t Parts) : Runs(Parts) {}
  void Run(std::size_t Threads) {
    RunParts(Runs.size(), Threads, [this](std::size_t part) {
      ++Runs[part];
      const std::lock_guard lock(Lock);
      Tids.insert(gettid());
    });
  }
  bool EachOnce() const {
    return std::all_of(Runs.begin(), Runs.end(), [](const std::atomic<int>& n) { return n == 1; });
  }
  std::vector<std::atomic<int>> Runs;
  std::mutex Lock;
  std::set<pid_t> Tids;
};

TEST(RunParts, EveryPartRunsOnceOnAtMostTheThreadsAsked) {
  const std::size_t hw = HardwareThreads();
  const struct {
    std::size_t Parts, Threads;
  } cases[] = {{0, 0}, {0, 4},  {1, 0},          {1, 1},        {1, 8},         {2, 2},   {5, 1},
               {7, 3}, {3, 0},  {hw, hw},        {hw + 1, hw},  {8 * hw + 3, hw}, {100, 1000}, {1000, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Parts) + " parts, " + std::to_string(c.Threads) + " threads");
    Tally tally(c.Parts);
    tally.Run(c.Threads);
    EXPECT_TRUE(tally.EachOnce());
    EXPECT_LE(tally.Tids.size(), std::max<std::size_t>(c.Threads, 1));
  }
}

#if defined(__x86_64__)
// Whether the upper halves of the AVX registers hold anything (the state
// the processor reports in use).
bool UpperHalvesInUse() {
  unsigned low = 0, high = 0;
  asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(1));
  return (low & 4) != 0;
}

// Parts start with the upper halves of the AVX registers clear, however the
// caller left them (as the GUI libraries leave them): older SSE code, ours
// and the C library's numeric functions, runs several times slower
// otherwise.
TEST(RunParts, PartsStartWithTheUpperHalvesOfTheVectorRegistersClear) {
  // Whether the processor tells which state is in use.
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  const bool tells = __builtin_cpu_supports("avx") && __get_cpuid_count(0xD, 1, &eax, &ebx, &ecx, &edx) && (eax & 4);
  if (!tells) GTEST_SKIP() << "no AVX, or no report of the state in use";
  for (std::size_t threads : {std::size_t(1), HardwareThreads()}) {
    std::atomic<int> inUse{0};
    asm volatile("vpcmpeqd %%ymm15, %%ymm15, %%ymm15" ::: "xmm15");
    ASSERT_TRUE(UpperHalvesInUse());
    RunParts(16, threads, [&](std::size_t) { inUse += UpperHalvesInUse(); });
    EXPECT_EQ(inUse, 0) << threads << " threads";
  }
}
#endif

TEST(RunParts, OneThreadRunsThePartsInOrderOnTheCaller) {
  std::vector<std::size_t> order;
  std::set<std::thread::id> threads;
  RunParts(6, 1, [&](std::size_t part) {
    order.push_back(part);
    threads.insert(std::this_thread::get_id());
  });
  EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(threads, std::set{std::this_thread::get_id()});
}

// Parts 3 and 7 throw; the others take a while, so a call that gave up
// early would return before they end.
TEST(RunParts, ThrowingPartsLetEveryOtherPartEndAndTheFirstIsThrownAgain) {
  for (const std::size_t threads : {std::size_t(1), std::size_t(2), HardwareThreads()}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    constexpr std::size_t parts = 12;
    std::vector<std::atomic<int>> ended(parts);
    std::string caught;
    try {
      RunParts(parts, threads, [&](std::size_t part) {
        if (part == 3 || part == 7) {
          ++ended[part];
          throw std::runtime_error("part " + std::to_string(part));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ++ended[part];
      });
    } catch (const std::runtime_error& e) {
      caught = e.what();
    }
    for (std::size_t part = 0; part < parts; ++part) EXPECT_EQ(ended[part], 1) << "part " << part;
    if (threads == 1)
      EXPECT_EQ(caught, "part 3");
    else
      EXPECT_TRUE(caught == "part 3" || caught == "part 7") << caught;
  }
}

// Every worker holds an outer part (each outer part waits until all are
// running) when the outer parts call in again, two levels deep: the inner
// calls have no free worker and must end all the same.
TEST(RunParts, NestedCallsEndWhileEveryWorkerIsBusy) {
  const std::size_t outer = HardwareThreads();
  constexpr std::size_t inner = 16, innermost = 3;
  std::vector<std::atomic<int>> runs(outer * inner * innermost);
  std::latch allRunning{std::ptrdiff_t(outer)};
  RunParts(outer, outer, [&](std::size_t o) {
    allRunning.arrive_and_wait();
    RunParts(inner, HardwareThreads(), [&](std::size_t i) {
      RunParts(innermost, HardwareThreads(), [&](std::size_t k) { ++runs[(o * inner + i) * innermost + k]; });
    });
  });
  for (std::size_t n = 0; n < runs.size(); ++n) EXPECT_EQ(runs[n], 1) << "part " << n;
}

// Another thread's call holds every worker until this thread's call has
// ended: this call's parts can only run on this thread.
TEST(RunParts, TheCallerRunsThePartsWhenEveryWorkerIsBusy) {
  const std::size_t hw = HardwareThreads();
  std::latch allRunning{std::ptrdiff_t(hw)};
  std::latch release(1);
  std::thread other([&] {
    RunParts(hw, hw, [&](std::size_t) {
      allRunning.count_down();
      release.wait();
    });
  });
  allRunning.wait();
  Tally tally(20);
  tally.Run(hw);
  release.count_down();
  other.join();
  EXPECT_TRUE(tally.EachOnce());
  EXPECT_EQ(tally.Tids, std::set{gettid()});
}

TEST(RunParts, CallersOnSeveralThreadsAtOnce) {
  constexpr int callers = 4, calls = 100;
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int c = 0; c < callers; ++c)
    threads.emplace_back([&, c] {
      for (int call = 0; call < calls; ++call) {
        Tally tally(std::size_t(1 + (call * 7 + c) % 40));
        tally.Run(HardwareThreads());
        if (!tally.EachOnce()) ++wrong;
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong, 0);
}

// The parts of many calls run on no more system threads than one call may
// use, and the process has as many threads after them as after the first.
TEST(RunParts, ManyCallsKeepOneSetOfThreads) {
  const std::size_t hw = HardwareThreads();
  Tally first(hw);
  first.Run(hw);
  const std::size_t tasks = TaskCount();
  std::set<pid_t> tids;
  for (int call = 0; call < 300; ++call) {
    Tally tally(std::size_t(2 + call % (3 * hw)));
    tally.Run(hw);
    ASSERT_TRUE(tally.EachOnce());
    tids.insert(tally.Tids.begin(), tally.Tids.end());
  }
  EXPECT_LE(tids.size(), hw);
  EXPECT_EQ(TaskCount(), tasks);
}

// A forked child has none of its parent's workers: its calls run on its
// one thread, and it ends without waiting for them.
TEST(RunParts, AForkedChildRunsItsPartsAndEnds) {
  Tally parent(HardwareThreads());
  parent.Run(HardwareThreads());
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    alarm(60);  // a hang ends the child by a signal
    Tally tally(50);
    tally.Run(HardwareThreads());
    std::exit(tally.EachOnce() ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "child ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The workers seen by the call made before exit.
std::vector<pid_t> Workers;

// Called at exit, after the workers' closing (registered before their first
// use): the workers are gone and a call still runs every part.
void CallAfterTheWorkersClosed() {
  for (const pid_t tid : Workers)
    if (std::filesystem::exists("/proc/self/task/" + std::to_string(tid))) std::_Exit(3);
  Tally tally(10);
  tally.Run(HardwareThreads());
  std::_Exit(tally.EachOnce() ? 0 : 4);
}

TEST(RunParts, ExitJoinsTheWorkersAndLaterCallsRunOnTheCaller) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::size_t hw = HardwareThreads();
  if (hw < 2) GTEST_SKIP() << "no workers on one hardware thread";
  EXPECT_EXIT(
      {
        alarm(60);
        std::atexit(CallAfterTheWorkersClosed);
        // Every part waits for all: each worker runs one.
        std::latch allRunning{std::ptrdiff_t(hw)};
        std::mutex lock;
        RunParts(hw, hw, [&](std::size_t) {
          {
            const std::lock_guard guard(lock);
            if (gettid() != getpid()) Workers.push_back(gettid());
          }
          allRunning.arrive_and_wait();
        });
        std::exit(Workers.size() == hw - 1 ? 0 : 2);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
