// Start-up and the settings file under faults: refused settings and goal
// files, no home, read-only and linked settings files, leftovers of killed
// saves.
#include <sys/stat.h>

#include <chrono>
#include <functional>

#include "data/ugoals.h"
#include "ui/window_fixture.h"

namespace crvtest {
namespace {

namespace fs = std::filesystem;

using StartupTest = WindowTest;

// The first-run ticks, in the same order as the names in Ticks.
const std::vector<bool> kDefaultTicks = {true, true, false, false, true, true, true, true, true};

// Reads the nine boxes in a fixed order. A position in the result matches the same position in
// kDefaultTicks.
std::vector<bool> Ticks(const TfmMain& window) {
  std::vector<bool> ticks;
  for (const char* name : {"cbScienceFormat", "cbCheckForUpdates", "cbKeepCharts", "cbShowPoints", "cbAddSnn",
                           "cbAddSn1", "cbSmithSnn", "cbAddAsPrevious", "cbShowNews"})
    ticks.push_back(WindowTest::Child<QCheckBox>(window, name)->isChecked());
  return ticks;
}

// Ways to put something at a path that a program must not read whole.
struct Unreadable {
  const char* what;
  std::function<void(const fs::path&)> make;
  const char* reason;
};

// `large`: far more than such a file sensibly holds.
std::vector<Unreadable> UnreadableFiles(std::uintmax_t large) {
  return {
      {"a link to a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "is not a regular file"},
      {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "is not a regular file"},
      {"too large",
       [large](const fs::path& p) {
         WriteBytes(p, "[main]\nkeepCharts=1\n");
         fs::resize_file(p, large);  // sparse: costs no disk
       },
       "is too large"},
  };
}

// Uses 64 MiB for the size case. Each round starts from a fresh folder and records the entry's
// type with symlink_status, which does not follow the link. It then checks that the defaults
// stand, that both the load and the exit's save report failure, and that the entry's type is
// unchanged.
TEST_F(StartupTest, ARefusedSettingsFileLeavesTheDefaultsAndIsNotReplaced) {
  for (const Unreadable& c : UnreadableFiles(64u << 20)) {
    SCOPED_TRACE(c.what);
    fs::remove_all(SettingsFile().parent_path());
    fs::create_directories(SettingsFile().parent_path());
    c.make(SettingsFile());
    const fs::file_status before = fs::symlink_status(SettingsFile());
    auto window = MakeWindow();
    EXPECT_EQ(Ticks(*window), kDefaultTicks);
    const QString reason = QString::fromStdString(SettingsFile().string()) + " " + c.reason;
    EXPECT_TRUE(Status(*window).startsWith("Settings not loaded, the defaults stand: Cannot read " + reason))
        << Status(*window).toStdString();
    EXPECT_TRUE(Log(*window).contains("Settings not loaded"));
    ChooseMenuItem(*window, "miFile", "miExit");
    EXPECT_TRUE(Status(*window).startsWith("Settings not saved: ")) << Status(*window).toStdString();
    window.reset();
    EXPECT_EQ(fs::symlink_status(SettingsFile()).type(), before.type());
    // Only crv.ini remains in the folder, so the failed save left no temporary file beside it.
    EXPECT_EQ(FolderEntries(SettingsFile().parent_path()), std::vector<std::string>{"crv.ini"});
  }
}

// The same three cases as the default goals file, with 8 MiB for the size case. Each leaves no
// goals, explains why in the status bar and the log, and keeps the Graph tab current. A real copy
// of example.gls afterwards loads 5 goals with an empty status.
TEST_F(StartupTest, ARefusedDefaultGoalFileLeavesNoGoalsAndSaysWhy) {
  for (const Unreadable& c : UnreadableFiles(8u << 20)) {
    SCOPED_TRACE(c.what);
    fs::remove_all(DefaultGoalFile().parent_path());
    fs::create_directories(DefaultGoalFile().parent_path());
    c.make(DefaultGoalFile());
    auto window = MakeWindow();
    EXPECT_EQ(window->Goals().GetCount(), 0);
    EXPECT_TRUE(Status(*window).startsWith("Default goals not loaded: " +
                                           QString::fromStdString(DefaultGoalFile().string()) + " " + c.reason))
        << Status(*window).toStdString();
    EXPECT_TRUE(Log(*window).contains("Default goals not loaded"));
    EXPECT_EQ(CurrentTab(*window), "tsGraph");
  }
  fs::remove_all(DefaultGoalFile().parent_path());
  fs::create_directories(DefaultGoalFile().parent_path());
  fs::copy_file(std::string(CRV_EXAMPLES) + "/example.gls", DefaultGoalFile());
  auto window = MakeWindow();
  EXPECT_EQ(window->Goals().GetCount(), 5);
  EXPECT_EQ(Status(*window), "");
}

// Skips if / already has Documents or .config, because the test later checks that neither exists
// there. Two rounds run: HOME unset, and HOME set to /, each with APPDATA and both XDG variables
// removed.
TEST_F(StartupTest, WithoutAUsableHomeNothingIsWrittenAndTheStatusBarSaysSo) {
  const fs::path root = fs::path("/");
  for (const char* name : {"Documents", ".config"})
    if (fs::exists(root / name)) GTEST_SKIP() << root / name << " exists already";
  for (const std::optional<std::string>& home : {std::optional<std::string>(), std::optional<std::string>("/")}) {
    SCOPED_TRACE(home.value_or("(not set)"));
    ScopedEnv noHome("HOME", home);
    ScopedEnv noAppData("APPDATA", std::nullopt);
    ScopedEnv noConfig("XDG_CONFIG_HOME", std::nullopt);
    ScopedEnv noDocuments("XDG_DOCUMENTS_DIR", std::nullopt);
    auto window = MakeWindow();
    EXPECT_EQ(Status(*window), "Settings will not be saved: neither APPDATA nor a usable HOME is set");
    OpenByMenu(*window, Example("bandpass.s2p"));
    ChooseMenuItem(*window, "miFile", "miExit");
    EXPECT_EQ(Status(*window), "Settings not saved: neither APPDATA nor a usable HOME is set");
    window.reset();
    // Nothing was created at the root in either round.
    for (const char* name : {"Documents", ".config"}) EXPECT_FALSE(fs::exists(root / name)) << name;
  }
}

// After a full run and exit, Documents under home does not exist while the settings file does.
// Finding the data folder did not create it.
TEST_F(StartupTest, LookingUpTheDataFolderCreatesNothing) {
  auto window = MakeWindow();
  ChooseMenuItem(*window, "miFile", "miExit");
  window.reset();
  EXPECT_FALSE(fs::exists(Home() / "Documents"));
  EXPECT_TRUE(fs::exists(SettingsFile()));
}

// The settings file is made readable only (owner and group read). The status bar warns at start.
// After a box is clicked and the window exits, both the bytes and the permissions are unchanged.
TEST_F(StartupTest, AReadOnlySettingsFileIsKeptAndTheStatusBarSaysSo) {
  WriteBytes(SettingsFile(), "[main]\nkeepCharts=1\n");
  fs::permissions(SettingsFile(), fs::perms::owner_read | fs::perms::group_read);
  auto window = MakeWindow();
  const QString readOnly = QString::fromStdString(SettingsFile().string()) + " is read-only";
  EXPECT_EQ(Status(*window), "Settings will not be saved: " + readOnly);
  EXPECT_TRUE(Child<QCheckBox>(*window, "cbKeepCharts")->isChecked());
  ShowTab(*window, "tsSettings");
  Click(*window, "cbKeepCharts");
  ChooseMenuItem(*window, "miFile", "miExit");
  EXPECT_EQ(Status(*window), "Settings not saved: " + readOnly);
  window.reset();
  EXPECT_EQ(ReadBytes(SettingsFile()), "[main]\nkeepCharts=1\n");
  // Masking with perms::all compares only the permission bits.
  EXPECT_EQ(fs::status(SettingsFile()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::group_read);
}

// Start-up reads a settings file of at most 4 MiB. A file just under that
// which the save at the end would grow past it is kept as it is, and the
// status bar says so from the start, while the user can still see it.
TEST_F(StartupTest, ASettingsFileASaveWouldGrowPastTheLimitIsKeptAndTheStatusBarSaysSo) {
  // A save puts the nine keys, 122 bytes with their line ends, right after
  // the section header, before the comment that fills the file.
  const std::string header = "[main]\n";
  // `saved` is the size the file would reach after a save, and `before` is `keys` bytes shorter.
  // For saved = 4194304, the x run is 4194304 − 122 − 7 − 2 = 4194173, and `before` is 7 + 1 +
  // 4194173 + 1 = 4194182 bytes. The save then grows the file exactly to the limit, which is
  // allowed. One byte more is refused.
  const std::uintmax_t keys = 122, limit = 4u << 20;
  for (const std::uintmax_t saved : {limit, limit + 1}) {
    SCOPED_TRACE(saved);
    const std::string before = header + ";" + std::string(saved - keys - header.size() - 2, 'x') + "\n";
    WriteBytes(SettingsFile(), before);
    auto window = MakeWindow();
    const QString refusal =
        saved > limit ? QString::fromStdString(SettingsFile().string()) +
                            " would not be read back: too large (4194305 bytes, at most 4194304)"
                      : QString();
    EXPECT_EQ(Status(*window), refusal.isEmpty() ? QString() : "Settings will not be saved: " + refusal);
    ShowTab(*window, "tsSettings");
    Click(*window, "cbShowPoints");
    ChooseMenuItem(*window, "miFile", "miExit");
    EXPECT_EQ(Status(*window), refusal.isEmpty() ? QString() : "Settings not saved: " + refusal);
    EXPECT_EQ(Log(*window).contains("Settings not saved"), !refusal.isEmpty());
    window.reset();
    if (refusal.isEmpty()) {
      // The size equals `saved`, which confirms that the save inserted exactly the 122 bytes of
      // keys.
      EXPECT_EQ(fs::file_size(SettingsFile()), saved);
      window = MakeWindow();
      EXPECT_EQ(Status(*window), "");
      EXPECT_TRUE(Child<QCheckBox>(*window, "cbShowPoints")->isChecked());
      continue;
    }
    // When refused, the file keeps its bytes and no temporary file is left beside it.
    EXPECT_EQ(ReadBytes(SettingsFile()), before);
    EXPECT_EQ(FolderEntries(SettingsFile().parent_path()), std::vector<std::string>{"crv.ini"});
  }
}

// The settings path is a symlink to a file that does not yet exist. The save must write through
// the link, creating the target, rather than replace the link with a file.
TEST_F(StartupTest, ALinkToAMissingSettingsFileStaysALink) {
  fs::create_directories(SettingsFile().parent_path());
  fs::create_directories(Home() / "dotfiles");
  fs::create_symlink(Home() / "dotfiles" / "crv.ini", SettingsFile());
  auto window = MakeWindow();
  EXPECT_EQ(Ticks(*window), kDefaultTicks);
  ShowTab(*window, "tsSettings");
  Click(*window, "cbShowPoints");
  ChooseMenuItem(*window, "miFile", "miExit");
  window.reset();
  EXPECT_TRUE(fs::is_symlink(SettingsFile()));
  EXPECT_NE(ReadBytes(Home() / "dotfiles" / "crv.ini").find("showPoints=1"), std::string::npos);
}

// Three temporary files are written, two of them backdated five minutes. Start-up removes only the
// old one named after crv.ini. The recent crv.ini temporary file and the old one with another name
// stay.
TEST_F(StartupTest, LeftoversOfKilledSavesAreRemovedAtStartUp) {
  WriteBytes(SettingsFile(), "[main]\n");
  const fs::path folder = SettingsFile().parent_path();
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
  const std::pair<const char*, bool> files[] = {
      {"crv.ini.0123456789ab.tmp", true}, {"crv.ini.fedcba987654.tmp", false}, {"notes.0123456789ab.tmp", true}};
  for (const auto& [name, isOld] : files) {
    WriteBytes(folder / name, "half");
    if (isOld) fs::last_write_time(folder / name, old);
  }
  auto window = MakeWindow();
  EXPECT_EQ(FolderEntries(folder),
            (std::vector<std::string>{"crv.ini", "crv.ini.fedcba987654.tmp", "notes.0123456789ab.tmp"}));
}

}  // namespace
}  // namespace crvtest
