#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QString>
#include <QTableWidget>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/uutils.h"
#include "settings/tempenv.h"
#include "ui/fake_dialogs.h"
#include "ui/platformfolders.h"
#include "ui/umain.h"

namespace crvtest {

// Every window test runs in a home of its own: HOME, APPDATA, LOCALAPPDATA
// and the XDG folders point into a fresh temporary folder, restored after.
class WindowTest : public ::testing::Test {
 public:
  WindowTest()
      : home_(),
        envHome_("HOME", home_.str()),
        envAppData_("APPDATA", (home_.path() / "AppData").string()),
        envLocalAppData_("LOCALAPPDATA", (home_.path() / "LocalAppData").string()),
        envConfig_("XDG_CONFIG_HOME", (home_.path() / ".config").string()),
        envData_("XDG_DATA_HOME", (home_.path() / ".local" / "share").string()),
        envCache_("XDG_CACHE_HOME", (home_.path() / ".cache").string()),
        envDocuments_("XDG_DOCUMENTS_DIR", (home_.path() / "Documents").string()) {
    InstallPlatformFolders();
    ResetRandomColor();
  }

  // A window made the way the program makes it, with optional arguments.
  std::unique_ptr<TfmMain> MakeWindow(const QStringList& arguments = {}) {
    return std::make_unique<TfmMain>(arguments);
  }

  std::filesystem::path Home() const { return home_.path(); }
  std::filesystem::path SettingsFile() const { return home_.path() / "AppData" / "crv" / "crv.ini"; }

  // Writes a file into the temporary home and returns its path.
  QString WriteFile(const std::string& name, const std::string& text) const {
    const std::filesystem::path path = home_.path() / name;
    std::ofstream(path, std::ios::binary) << text;
    return QString::fromStdString(path.string());
  }

  static QString Example(const char* name) { return QString(CRV_EXAMPLES) + "/" + name; }
  static QString Fixture(const char* name) { return QString(CRV_FIXTURES) + "/" + name; }

  template <typename T>
  static T* Child(const TfmMain& window, const char* name) {
    T* child = window.findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  static QAction* PopupItem(QMenu* menu, const char* name) {
    QAction* action = menu->findChild<QAction*>(name);
    EXPECT_NE(action, nullptr) << name;
    return action;
  }
  // Unticks the automatic traces of an opening, so a test adds its own.
  static void NoAutomaticTraces(TfmMain& window) {
    for (const char* name : {"cbAddSnn", "cbAddSn1", "cbSmithSnn", "cbAddAsPrevious"})
      Child<QCheckBox>(window, name)->setChecked(false);
  }
  static std::vector<std::string> SeriesTitles(const TChart& chart);
  static QString CellText(const TfmMain& window, int column, int row) {
    const QTableWidgetItem* item = Child<QTableWidget>(window, "SG")->item(row, column);
    return item ? item->text() : QString();
  }

  TempFolder home_;
  ScopedEnv envHome_, envAppData_, envLocalAppData_, envConfig_, envData_, envCache_, envDocuments_;
  ScopedFakeDialogs dialogs_;
};

}  // namespace crvtest
