#pragma once
// What the window benchmarks share: a private home for the run, so the
// window's settings file lands there, and a main that runs the benchmarks
// under an offscreen QApplication.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QString>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "touchstone_gen.h"
#include "ui/main/platformfolders.h"

class BenchHome {
 public:
  explicit BenchHome(const std::string& prefix) {
    std::mt19937_64 engine{std::random_device{}()};
    FPath = std::filesystem::temp_directory_path() / (prefix + std::to_string(engine() % 1000000000));
    std::filesystem::create_directories(FPath);
    for (const char* name : {"HOME", "APPDATA", "LOCALAPPDATA", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
      ::setenv(name, FPath.c_str(), 1);
    InstallPlatformFolders();
  }
  ~BenchHome() {
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
  }
  BenchHome(const BenchHome&) = delete;
  const std::filesystem::path& Path() const { return FPath; }
  BenchHome& operator=(const BenchHome&) = delete;

  // The path of `name` in the home, its text made by `make` on first use.
  template <typename Make>
  QString File(const std::string& name, Make make) const {
    const std::filesystem::path path = FPath / name;
    if (!std::filesystem::exists(path)) {
      std::string error;
      if (!crvgen::WriteTextFile(path.string(), make(), error)) std::abort();
    }
    return QString::fromStdString(path.string());
  }
  // The settings a window saved, so the next starts as a first start does.
  void ForgetSettings() const {
    std::error_code ignored;
    std::filesystem::remove_all(FPath / "crv", ignored);
  }

 private:
  std::filesystem::path FPath;
};

// Runs the registered benchmarks under an offscreen QApplication; `prepare`
// runs once the application exists.
template <typename Prepare>
int RunQtBenchmarks(int argc, char** argv, Prepare prepare) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  prepare();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

inline int RunQtBenchmarks(int argc, char** argv) {
  return RunQtBenchmarks(argc, argv, [] {});
}
