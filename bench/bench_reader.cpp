// Reader throughput and model size on generated Touchstone files, and the
// nine display conversions over a million pairs.
//
// Targets on the reference machine: Load+Parse >= 600 MB/s on one thread on
// RI files of 100 MB with one and with two ports, the loaded model <= 1.0x
// the file size for any port count (wide matrices of short values too),
// each conversion over 10^6 pairs <= 50 ms.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/datapair.h"
#include "data/numread.h"
#include "data/usnp.h"
#include "touchstone_gen.h"

namespace {

namespace fs = std::filesystem;

// The generated inputs live in a temporary folder for the run only.
struct LargeFiles {
  fs::path Folder;
  std::string TwoPort;
  std::string SixteenPort;
  // One point of 4,082 ports on one line of about 100 MB.
  std::string Wide;
  // About 100 MB each, by port count.
  std::string Large[5];
  bool Ok = false;

  LargeFiles() {
    std::error_code ec;
    Folder = fs::temp_directory_path(ec) / ("crv_bench_reader_" + std::to_string(::getpid()));
    fs::create_directories(Folder, ec);
    TwoPort = (Folder / "large_2port.s2p").string();
    SixteenPort = (Folder / "large_16port.s16p").string();
    std::string error;
    Ok = crvgen::WriteTextFile(TwoPort, crvgen::LargeTwoPortFile(), error) &&
         crvgen::WriteTextFile(SixteenPort, crvgen::LargeSixteenPortFile(), error);
    Wide = (Folder / "wide_4082port.s4082p").string();
    Ok = Ok && crvgen::WriteTextFile(Wide, crvgen::WideMatrixFile(4082), error);
    for (int ports : {1, 2, 4}) {
      Large[ports] = (Folder / ("large_100MB.s" + std::to_string(ports) + "p")).string();
      const std::size_t points = crvgen::PointsForSize(ports, std::size_t(100) << 20, false);
      Ok = Ok && crvgen::WriteTextFile(Large[ports], crvgen::LargeFile(ports, points, false), error);
    }
    if (!Ok) std::fputs((error + "\n").c_str(), stderr);
    // Written back now, not while the first files are being read.
    ::sync();
  }
  ~LargeFiles() {
    std::error_code ec;
    fs::remove_all(Folder, ec);
  }
};

LargeFiles* gFiles = nullptr;

// Bytes allocated: small blocks on the heap plus large mapped blocks.
std::size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

void LoadParse(benchmark::State& state, const std::string& path, int ports) {
  if (!gFiles || !gFiles->Ok) {
    state.SkipWithError("the input files could not be generated");
    return;
  }
  const auto fileSize = fs::file_size(path);
  double modelRatio = 0;
  int points = 0;
  for (auto _ : state) {
    const std::size_t before = HeapInUse();
    auto snp = std::make_unique<TSNP>();
    if (!snp->Load(path) || !snp->Parse() || snp->NetworkData.Size != ports) {
      state.SkipWithError("the file did not load");
      return;
    }
    const std::size_t after = HeapInUse();
    modelRatio = double(after - before) / double(fileSize);
    points = snp->NetworkData.GetCount();
    benchmark::DoNotOptimize(snp.get());
    state.PauseTiming();
    snp.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(fileSize));
  // bytes_per_second counts in units of 2^20; this one in 10^6.
  state.counters["MB"] = benchmark::Counter(double(fileSize) * double(state.iterations()) / 1e6,
                                              benchmark::Counter::kIsRate);
  state.counters["file_MB"] = double(fileSize) / 1e6;
  state.counters["model/file"] = modelRatio;
  state.counters["points"] = points;
}

void BM_LoadParseTwoPort(benchmark::State& state) { LoadParse(state, gFiles->TwoPort, 2); }
void BM_LoadParseSixteenPort(benchmark::State& state) { LoadParse(state, gFiles->SixteenPort, 16); }
void BM_LoadParseWide(benchmark::State& state) { LoadParse(state, gFiles->Wide, 4082); }
void BM_LoadParse100MB(benchmark::State& state) {
  const int ports = int(state.range(0));
  LoadParse(state, gFiles->Large[ports], ports);
}

constexpr std::size_t kPairs = 1000000;

// A million pairs spread over magnitudes, phases and signs in each format.
const std::vector<TDataPair>& Pairs(TDataFormat format) {
  static std::vector<TDataPair> ri, ma, db;
  auto fill = [](std::vector<TDataPair>& v, TDataFormat f) {
    v.resize(kPairs);
    for (std::size_t i = 0; i < kPairs; ++i) {
      const double magnitude = 0.001 + double(i % 1000) / 1000.0;
      const double degrees = double(i % 3600) / 10.0 - 180.0;
      const double radians = degrees * 3.141592653589793 / 180.0;
      switch (f) {
        case TDataFormat::RI: v[i] = {magnitude * std::cos(radians), magnitude * std::sin(radians)}; break;
        case TDataFormat::MA: v[i] = {magnitude, degrees}; break;
        default: v[i] = {20.0 * std::log10(magnitude), degrees}; break;
      }
    }
  };
  auto& v = format == TDataFormat::RI ? ri : format == TDataFormat::MA ? ma : db;
  if (v.empty()) fill(v, format);
  return v;
}

void Conversion(benchmark::State& state, int displayFormat, TDataFormat source) {
  const auto& pairs = Pairs(source);
  for (auto _ : state) {
    double sum = 0;
    for (std::size_t i = 0; i < pairs.size(); ++i)
      sum += pairs[i].AsDisplay(displayFormat, source, 1.0 + double(i & 1023));
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(pairs.size()));
}

// The plain number reading alone, on the texts of the two-port file.
void BM_ReadPlainNumber(benchmark::State& state) {
  std::vector<std::string> texts;
  texts.reserve(kPairs);
  for (std::size_t i = 0; i < kPairs; ++i) {
    char buffer[32];
    const double v = (double(i) - 500000.0) * 1.2345678901234e-7;
    auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::scientific, 13);
    texts.emplace_back(buffer, result.ptr);
  }
  std::size_t bytes = 0;
  for (const auto& t : texts) bytes += t.size();
  for (auto _ : state) {
    double sum = 0;
    for (const auto& t : texts) sum += PlainNumberOr0(t);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(std::int64_t(state.iterations()) * std::int64_t(texts.size()));
  state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  LargeFiles files;
  gFiles = &files;

  benchmark::RegisterBenchmark("LoadParse/2port_200k_points", BM_LoadParseTwoPort)
      ->Unit(benchmark::kMillisecond)->MinTime(2.0);
  benchmark::RegisterBenchmark("LoadParse/16port_2k_points", BM_LoadParseSixteenPort)
      ->Unit(benchmark::kMillisecond)->MinTime(2.0);
  benchmark::RegisterBenchmark("LoadParse/4082port_1_point", BM_LoadParseWide)
      ->Unit(benchmark::kMillisecond)->MinTime(2.0);
  benchmark::RegisterBenchmark("LoadParse/100MB", BM_LoadParse100MB)
      ->ArgName("ports")->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->MinTime(2.0);
  benchmark::RegisterBenchmark("ReadPlainNumber/1M_texts", BM_ReadPlainNumber)
      ->Unit(benchmark::kMillisecond);
  const struct { TDataFormat format; const char* name; } sources[] = {
      {TDataFormat::RI, "RI"}, {TDataFormat::MA, "MA"}, {TDataFormat::DB, "DB"}};
  for (const auto& source : sources)
    for (int fmt = 0; fmt < kDisplayFormatCount; ++fmt) {
      // The display name without blanks or brackets, so filters and columns work.
      std::string format;
      for (const char* c = kDisplayFormatNames[fmt]; *c; ++c)
        if (*c == ' ') format += '_';
        else if (*c != '(' && *c != ')') format += *c;
      const std::string name = std::string("Conversion_1M_pairs/") + source.name + "/" + format;
      benchmark::RegisterBenchmark(name.c_str(), [fmt, source](benchmark::State& state) {
        Conversion(state, fmt, source.format);
      })->Unit(benchmark::kMillisecond);
    }

  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  gFiles = nullptr;
  return 0;
}
