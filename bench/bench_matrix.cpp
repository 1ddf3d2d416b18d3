// The S-matrix tab's two looks over the values of a file, on generated
// files with no value below 0.0001 (the number form check must see every
// value of the point):
//   the number form check of one point of 4,000 ports (16 M values);
//   the threshold range over a 256-port file of 1,000 points (65 M values),
//   in dB (the file's RI pairs let most values go unconverted) and in angle
//   (every value converted).
// Target: opening a one-point 4,000-port file costs at most 1 s beyond its
// reading (crv_peak window FILE against crv_peak reader FILE).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "data/usnp.h"
#include "touchstone_gen.h"
#include "ui/matrix/umatrixvalues.h"

namespace {

namespace fs = std::filesystem;

constexpr int kDB = 0;
constexpr int kAngle = 2;

// Written to a temporary file, read as the window reads it, and removed.
std::unique_ptr<TSNP> Loaded(int ports, std::size_t points) {
  std::error_code ec;
  const fs::path path = fs::temp_directory_path(ec) / ("crv_bench_matrix_" + std::to_string(::getpid()) + ".snp");
  std::string error;
  auto snp = std::make_unique<TSNP>();
  if (!crvgen::WriteTextFile(path.string(), crvgen::WideMatrixFileWithoutSmallValues(ports, points), error) ||
      !snp->Load(path.string()) || !snp->Parse()) {
    std::fprintf(stderr, "%s%s\n", error.c_str(), snp->LastError().c_str());
    std::abort();
  }
  fs::remove(path, ec);
  return snp;
}

void BM_NumberFormCheckOfOnePoint(benchmark::State& state) {
  static const auto snp = Loaded(4000, 1);
  bool scientific = true;
  for (auto _ : state) {
    scientific = MatrixShowsScientific(*snp, kDB, 0, true);
    benchmark::DoNotOptimize(scientific);
  }
  if (scientific) state.SkipWithError("a small value where the file has none");
  state.counters["values"] = double(snp->NetworkData.GetParameter(0).GetCount());
}
BENCHMARK(BM_NumberFormCheckOfOnePoint)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ThresholdRangeOfManyPoints(benchmark::State& state) {
  static const auto snp = Loaded(256, 1000);
  const int display = int(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(MatrixThresholdRange(*snp, display));
  state.counters["values"] = double(snp->NetworkData.GetCount()) * snp->NetworkData.GetParameter(0).GetCount();
}
BENCHMARK(BM_ThresholdRangeOfManyPoints)
    ->ArgName("display")
    ->Arg(kDB)
    ->Arg(kAngle)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
