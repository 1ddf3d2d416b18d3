#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>

#include "settings/tempenv.h"
#include "settings/unetupdate.h"
#include "support/httpserver.h"
#include "ui/qt_print.h"

namespace crvtest {

// Sets the limits the program's update commands and news start from, for
// the life of the object, then restores the program's own.
class ScopedUpdateLimits {
 public:
  explicit ScopedUpdateLimits(const TUpdateLimits& limits) { SetUpdateLimits(limits); }
  ~ScopedUpdateLimits() { SetUpdateLimits(TUpdateLimits()); }
  ScopedUpdateLimits(const ScopedUpdateLimits&) = delete;
  ScopedUpdateLimits& operator=(const ScopedUpdateLimits&) = delete;
};

// Runs Command from the application's own event loop, as the window's
// handlers run (only there does a request to end the program reach the
// loops that are running), and returns what it returned once that loop has
// ended.
inline bool InMainLoop(const std::function<bool()>& Command) {
  bool result = false;
  QTimer::singleShot(0, [&] {
    result = Command();
    QCoreApplication::quit();
  });
  QApplication::exec();
  return result;
}

// A temporary home with its Documents, application-data and local folders,
// and an update server on 127.0.0.1 that the program is pointed at.
class UpdateTest : public ::testing::Test {
 public:
  std::filesystem::path ServerRoot() const { return temp_.path() / "server"; }
  std::filesystem::path Documents() const { return temp_.path() / "Documents"; }
  // The data folder the update mirrors into.
  std::filesystem::path Data() const { return Documents() / "Corvina"; }
  std::filesystem::path Local() const { return temp_.path() / "Local"; }

  // A file of the update service, below "/apps/crv/".
  void Publish(const std::string& name, const std::string& content) {
    WriteBytes(ServerRoot() / "apps" / "crv" / name, content);
  }
  void PublishNews(const std::string& html) { WriteBytes(ServerRoot() / "apps" / "crv2" / "adv" / "index.html", html); }
  // The address the server answers for a path of the service.
  static QString ServicePath(const QString& name) { return QStringLiteral("/apps/crv/") + name; }

  // Every file below a folder, as paths relative to it, sorted.
  static std::vector<std::string> Tree(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
      names.push_back(std::filesystem::relative(it->path(), folder).generic_string());
    std::sort(names.begin(), names.end());
    return names;
  }

 protected:
  void SetUp() override {
    std::filesystem::create_directories(ServerRoot());
    std::filesystem::create_directories(Local());
  }

  TempFolder temp_;
  TestHttpServer server_{temp_.path() / "server"};
  ScopedEnv home_{"HOME", (temp_.path() / "home").string()};
  ScopedEnv documents_{"XDG_DOCUMENTS_DIR", (temp_.path() / "Documents").string()};
  ScopedEnv appdata_{"APPDATA", (temp_.path() / "AppData").string()};
  ScopedEnv local_{"LOCALAPPDATA", (temp_.path() / "Local").string()};
  ScopedEnv cache_{"XDG_CACHE_HOME", std::nullopt};
  ScopedEnv host_{"CRV_UPDATE_HOST", server_.Host().toStdString()};
};

}  // namespace crvtest
