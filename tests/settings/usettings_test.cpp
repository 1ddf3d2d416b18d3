/*
 * Checks how TSettings loads, saves and reports nine boolean preferences kept in a "[main]"
 * section of crv.ini, and how the settings folder is chosen from APPDATA, a provider,
 * XDG_CONFIG_HOME or HOME. Each test runs in a fresh temporary folder, with APPDATA and HOME
 * pointed into it and XDG_CONFIG_HOME unset. Values, kKeys, Read and Apply all use one index
 * order, so a test can build a pattern, write or apply it, and compare it as an array. Writing
 * through one TSettings and reading through a second one is how the tests show that a value really
 * reached the file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "settings/inifile.h"
#include "settings/tempenv.h"
#include "settings/usettings.h"

namespace fs = std::filesystem;

namespace {

// The nine preferences in the order of the file's keys.
using Values = std::array<bool, 9>;

// Index k here is the default for kKeys[k]; the expected file in
// FirstSaveCreatesTheFolderAndNineKeysInOrder pins both the values and the order.
constexpr Values kDefaults = {true, true, false, false, true, true, true, true, false};

// The spellings are the file's keys exactly as Save writes them, so they can be used to build file
// text by hand.
const char* const kKeys[9] = {"useScienceFormat", "checkUpdates", "keepCharts", "showPoints", "showSnn",
                              "showSn1",          "showSnnSmitch", "AddAsPrev", "dontShowAds"};

// Gives the getters in kKeys order, so Read(s)[k] belongs to kKeys[k].
Values Read(const TSettings& s) {
  return {s.UseScienceFormat(), s.CheckForUpdates(), s.KeepCharts(), s.ShowPoints(), s.ShowSnn(),
          s.ShowSn1(),          s.ShowSnnSmith(),    s.AddAsPrevious(), s.DontShowAds()};
}

// Sets index k through the setter for kKeys[k], the inverse of Read.
void Apply(TSettings& s, const Values& v) {
  s.SetUseScienceFormat(v[0]);
  s.SetCheckForUpdates(v[1]);
  s.SetKeepCharts(v[2]);
  s.SetShowPoints(v[3]);
  s.SetShowSnn(v[4]);
  s.SetShowSn1(v[5]);
  s.SetShowSnnSmith(v[6]);
  s.SetAddAsPrevious(v[7]);
  s.SetDontShowAds(v[8]);
}

// One digit per preference in kKeys order, for failure messages: only useScienceFormat set gives
// "100000000".
std::string Describe(const Values& v) {
  std::string s;
  for (bool b : v) s += b ? '1' : '0';
  return s;
}

using crvtest::FolderEntries;
using crvtest::ReadBytes;
using crvtest::WriteBytes;

// temp_ is declared before the ScopedEnv members, so it exists when their initializers call
// AppData() and Home().
class SettingsTest : public ::testing::Test {
 public:
  fs::path AppData() const { return temp_.path() / "AppData"; }
  fs::path Home() const { return temp_.path() / "home"; }
  fs::path Folder() const { return AppData() / "crv"; }
  fs::path File() const { return Folder() / "crv.ini"; }

 protected:
  void SetUp() override {
    fs::create_directory(AppData());
    fs::create_directory(Home());
  }
  // Cases that install a config-folder provider would otherwise leave it in place for later tests.
  void TearDown() override { SetConfigFolderProvider(nullptr); }

  crvtest::TempFolder temp_;
  crvtest::ScopedEnv appdata_{"APPDATA", AppData().string()};
  crvtest::ScopedEnv home_{"HOME", Home().string()};
  crvtest::ScopedEnv xdg_{"XDG_CONFIG_HOME", std::nullopt};
};

// The defaults come only from Load; a freshly made object holds all false and has no change
// handler.
TEST_F(SettingsTest, NewObjectHasEverythingFalseAndNoHandler) {
  TSettings s;
  EXPECT_EQ(Read(s), Values{});
  EXPECT_FALSE(s.OnSettingsChanged());
}

// A missing file, an empty one, keys in another section, keys outside any section and an empty
// "[main]" all give the defaults; Load must neither change the file nor create the folder.
TEST_F(SettingsTest, MissingFileOrSectionGivesDefaultsAndCreatesNothing) {
  const std::optional<std::string> files[] = {
      std::nullopt,
      "",
      "[other]\nuseScienceFormat=0\ncheckUpdates=0\n",
      "useScienceFormat=0\nkeepCharts=1\n",
      "[main]\n",
  };
  for (const auto& content : files) {
    fs::remove_all(Folder());
    if (content) WriteBytes(File(), *content);
    TSettings s;
    std::string error;
    EXPECT_TRUE(s.Load(&error)) << error;
    EXPECT_EQ(Read(s), kDefaults) << content.value_or("(no file)");
    if (content) EXPECT_EQ(ReadBytes(File()), *content) << "reading changed the file";
    else EXPECT_FALSE(fs::exists(Folder())) << "reading created the folder";
  }
}

// Save writes the nine keys in kKeys order under "[main]" even for an all-default object, and only
// crv.ini may be left in the folder afterwards.
TEST_F(SettingsTest, FirstSaveCreatesTheFolderAndNineKeysInOrder) {
  TSettings s;
  ASSERT_TRUE(s.Load());
  std::string error;
  ASSERT_TRUE(s.Save(&error)) << error;
  EXPECT_EQ(ReadBytes(File()),
            "[main]\n"
            "useScienceFormat=1\n"
            "checkUpdates=1\n"
            "keepCharts=0\n"
            "showPoints=0\n"
            "showSnn=1\n"
            "showSn1=1\n"
            "showSnnSmitch=1\n"
            "AddAsPrev=1\n"
            "dontShowAds=0\n");
  EXPECT_EQ(FolderEntries(Folder()), std::vector<std::string>{"crv.ini"}) << "a temporary file was left";
}

// Twenty patterns: all false, all true, and for each key that key alone true and that key alone
// false, so two keys swapped in Save or Load would show.
TEST_F(SettingsTest, EveryPreferenceRoundTrips) {
  std::vector<Values> patterns = {Values{}, {true, true, true, true, true, true, true, true, true}};
  for (std::size_t i = 0; i < 9; ++i) {
    Values one{};
    one[i] = true;
    patterns.push_back(one);
    Values allButOne = {true, true, true, true, true, true, true, true, true};
    allButOne[i] = false;
    patterns.push_back(allButOne);
  }
  for (const Values& v : patterns) {
    TSettings writer;
    Apply(writer, v);
    std::string error;
    ASSERT_TRUE(writer.Save(&error)) << error;
    TSettings reader;
    ASSERT_TRUE(reader.Load(&error)) << error;
    EXPECT_EQ(Read(reader), v) << Describe(v);
  }
  EXPECT_EQ(FolderEntries(Folder()), std::vector<std::string>{"crv.ini"});
}

// Only the first character after trimming counts: "10" and "1abc" are true, " 1 " is true, while
// "01", "-1", "2", "true" and "TRUE" are false; each case changes one key, so the other eight must
// keep their defaults.
TEST_F(SettingsTest, ValuesAreTrueWhenTheyBeginWithOne) {
  struct Case { int key; const char* text; bool expected; } cases[] = {
      {0, "1", true},    {0, "0", false},     {2, "10", true},   {2, "1abc", true}, {1, "true", false},
      {1, "yes", false}, {2, "-1", false},    {3, " 1 ", true},  {8, "1", true},    {4, "01", false},
      {5, "TRUE", false}, {7, "0", false},    {6, "2", false},
  };
  for (const auto& c : cases) {
    WriteBytes(File(), std::string("[main]\n") + kKeys[c.key] + "=" + c.text + "\n");
    TSettings s;
    ASSERT_TRUE(s.Load());
    Values expected = kDefaults;
    expected[std::size_t(c.key)] = c.expected;
    EXPECT_EQ(Read(s), expected) << kKeys[c.key] << "=" << c.text;
  }
}

TEST_F(SettingsTest, EmptyValueGivesTheDefault) {
  // The opposite of every default, then each key emptied in turn.
  for (int emptied = 0; emptied < 9; ++emptied) {
    std::string text = "[main]\n";
    for (int k = 0; k < 9; ++k)
      text += std::string(kKeys[k]) + "=" + (k == emptied ? "" : (kDefaults[std::size_t(k)] ? "0" : "1")) + "\n";
    WriteBytes(File(), text);
    TSettings s;
    ASSERT_TRUE(s.Load());
    Values expected;
    for (std::size_t k = 0; k < 9; ++k) expected[k] = int(k) == emptied ? kDefaults[k] : !kDefaults[k];
    EXPECT_EQ(Read(s), expected) << kKeys[emptied];
  }
}

// The file has CRLF line ends, a comment, other sections, "[Main]" in another case, an unknown key
// and "KEEPCHARTS = yes", which reads as false.
TEST_F(SettingsTest, SaveKeepsEverythingElseAndRewritesOddValues) {
  WriteBytes(File(),
             "; written by hand\r\n"
             "[window]\r\n"
             "left = 10\r\n"
             "\r\n"
             "[Main]\r\n"
             "KEEPCHARTS = yes\r\n"
             "extra=kept\r\n"
             "showPoints=1\r\n"
             "\r\n"
             "[recent]\r\n"
             "file1=C:\\data\\a.s2p\r\n");
  TSettings s;
  ASSERT_TRUE(s.Load());
  EXPECT_FALSE(s.KeepCharts());
  EXPECT_TRUE(s.ShowPoints());
  std::string error;
  ASSERT_TRUE(s.Save(&error)) << error;
  // Save keeps every other line and the CRLF ends, matches the section and key names without
  // regard to case, rewrites the odd keepCharts line with its own spelling, and adds the seven
  // missing keys after the section's last key, before its blank line.
  EXPECT_EQ(ReadBytes(File()),
            "; written by hand\r\n"
            "[window]\r\n"
            "left = 10\r\n"
            "\r\n"
            "[Main]\r\n"
            "keepCharts=0\r\n"
            "extra=kept\r\n"
            "showPoints=1\r\n"
            "useScienceFormat=1\r\n"
            "checkUpdates=1\r\n"
            "showSnn=1\r\n"
            "showSn1=1\r\n"
            "showSnnSmitch=1\r\n"
            "AddAsPrev=1\r\n"
            "dontShowAds=0\r\n"
            "\r\n"
            "[recent]\r\n"
            "file1=C:\\data\\a.s2p\r\n");
}

// A setter changes only the object; the file still holds the old value until Save, and a new
// object sees the new value only afterwards.
TEST_F(SettingsTest, ShowNewsFollowsDontShowAds) {
  WriteBytes(File(), "[main]\ndontShowAds=1\n");
  TSettings s;
  ASSERT_TRUE(s.Load());
  EXPECT_TRUE(s.DontShowAds());
  // The change lives in the object only until Save.
  s.SetDontShowAds(false);
  EXPECT_EQ(ReadBytes(File()), "[main]\ndontShowAds=1\n");
  ASSERT_TRUE(s.Save());
  TSettings again;
  ASSERT_TRUE(again.Load());
  EXPECT_FALSE(again.DontShowAds());
}

// The settings folder is the same with or without a trailing separator on APPDATA, and a save and
// load work in both cases.
TEST_F(SettingsTest, AppDataWithOrWithoutTrailingSeparator) {
  const std::string base = AppData().string();
  for (const std::string& appdata : {base, base + "/"}) {
    crvtest::ScopedEnv env("APPDATA", appdata);
    EXPECT_EQ(GetSettingsFolder(), base + "/crv") << appdata;
    EXPECT_EQ(GetSettingsFileName(), base + "/crv/crv.ini") << appdata;
    fs::remove_all(Folder());
    TSettings s;
    s.SetKeepCharts(true);
    ASSERT_TRUE(s.Save());
    TSettings back;
    ASSERT_TRUE(back.Load());
    EXPECT_TRUE(back.KeepCharts()) << appdata;
    EXPECT_TRUE(fs::exists(File())) << appdata;
  }
}

// The cases show the order: a non-empty APPDATA wins, then a provider that returns a non-empty
// path, then an absolute XDG_CONFIG_HOME, then HOME/.config; an empty APPDATA or provider result
// and a relative XDG_CONFIG_HOME are passed over.
TEST_F(SettingsTest, WithoutAppDataTheConfigFolderHoldsTheFile) {
  const fs::path xdg = temp_.path() / "xdg";
  const fs::path provided = temp_.path() / "provided";
  struct Case {
    const char* what;
    std::optional<std::string> appdata, xdgHome;
    std::function<std::string()> provider;
    fs::path expectedFolder;
  } cases[] = {
      {"HOME/.config", std::nullopt, std::nullopt, nullptr, Home() / ".config" / "crv"},
      {"empty APPDATA", "", std::nullopt, nullptr, Home() / ".config" / "crv"},
      {"XDG_CONFIG_HOME", std::nullopt, xdg.string(), nullptr, xdg / "crv"},
      {"relative XDG_CONFIG_HOME", std::nullopt, "rel/cfg", nullptr, Home() / ".config" / "crv"},
      {"provider", std::nullopt, xdg.string(), [&] { return provided.string(); }, provided / "crv"},
      {"empty provider", std::nullopt, xdg.string(), [] { return std::string(); }, xdg / "crv"},
      {"APPDATA wins", AppData().string(), xdg.string(), [&] { return provided.string(); }, Folder()},
  };
  for (const auto& c : cases) {
    crvtest::ScopedEnv appdata("APPDATA", c.appdata);
    crvtest::ScopedEnv xdgHome("XDG_CONFIG_HOME", c.xdgHome);
    SetConfigFolderProvider(c.provider);
    EXPECT_EQ(GetSettingsFolder(), c.expectedFolder.string()) << c.what;
    EXPECT_EQ(GetSettingsFileName(), (c.expectedFolder / "crv.ini").string()) << c.what;

    // The config folder itself may not exist yet on a fresh account.
    TSettings s;
    s.SetShowPoints(true);
    std::string error;
    ASSERT_TRUE(s.Save(&error)) << c.what << ": " << error;
    TSettings back;
    ASSERT_TRUE(back.Load());
    EXPECT_TRUE(back.ShowPoints()) << c.what;
    // Removing the folder's parent can remove AppData itself (in the "APPDATA wins" case), so the
    // fixture's two folders are made again for the next case.
    fs::remove_all(c.expectedFolder.parent_path());
    fs::create_directory(Home());
    fs::create_directory(AppData());
  }
}

// The homes cover unset, empty, the root in two spellings, relative, missing, and a path that is a
// file; none of them gives a settings file name.
TEST_F(SettingsTest, NoFolderAtAllGivesDefaultsAndAFailedSave) {
  // A home that is not set, relative, missing or the root is no place for
  // the user's files: nothing may turn up at "/.config".
  const std::optional<std::string> homes[] = {std::nullopt, "", "/", "//", "relative/home",
                                              (temp_.path() / "absent").string(), File().string()};
  for (const auto& value : homes) {
    SCOPED_TRACE(value.value_or("(not set)"));
    crvtest::ScopedEnv appdata("APPDATA", std::nullopt);
    crvtest::ScopedEnv home("HOME", value);
    EXPECT_EQ(GetSettingsFileName(), "");
    TSettings s;
    EXPECT_EQ(s.SaveProblem(), "neither APPDATA nor a usable HOME is set");
    EXPECT_TRUE(s.Load());
    EXPECT_EQ(Read(s), kDefaults);
    std::string error;
    EXPECT_FALSE(s.Save(&error));
    EXPECT_EQ(error, "neither APPDATA nor a usable HOME is set");
    // With no settings folder there are no leftover temporaries to remove.
    EXPECT_EQ(TSettings::RemoveStaleTemporaries(), 0);
  }
}

// SaveProblem answers before any save: no file or a writable one is no problem, while a file with
// only owner read rights is named as read-only.
TEST_F(SettingsTest, SaveProblemNamesAReadOnlyFileBeforeTheSave) {
  TSettings s;
  EXPECT_EQ(s.SaveProblem(), "");  // no file yet: a save creates it
  WriteBytes(File(), "[main]\nkeepCharts=1\n");
  EXPECT_EQ(s.SaveProblem(), "");
  fs::permissions(File(), fs::perms::owner_read);
  EXPECT_EQ(s.SaveProblem(), File().string() + " is read-only");
  // A read-only file still loads, and the refused save leaves its bytes unchanged.
  ASSERT_TRUE(s.Load());
  EXPECT_TRUE(s.KeepCharts());
  s.SetKeepCharts(false);
  std::string error;
  EXPECT_FALSE(s.Save(&error));
  EXPECT_EQ(error, File().string() + " is read-only");
  EXPECT_EQ(ReadBytes(File()), "[main]\nkeepCharts=1\n");
}

// A save that would make the file larger than start-up reads is refused
// and keeps the old file: otherwise every later start would fall back to
// the defaults and every later save fail on reading the file first.
TEST_F(SettingsTest, SaveNeverWritesAFileThatStartUpWouldRefuse) {
  // Eight of the nine keys as Save writes them, then a comment that fills
  // the file: a save adds the ninth key and its line end.
  std::string keys = "[main]\n";
  // These eight lines are byte for byte what Save writes for the defaults, so Save changes no
  // length here except by adding the ninth key.
  for (std::size_t k = 0; k < 8; ++k) keys += std::string(kKeys[k]) + "=" + (kDefaults[k] ? "1" : "0") + "\n";
  const std::uintmax_t added = std::string("dontShowAds=0\n").size();
  for (const std::uintmax_t saved : {IniFile::MaxFileSize, IniFile::MaxFileSize + 1}) {
    SCOPED_TRACE(saved);
    // The comment fills the file to saved - added bytes: keys, ";" plus the x's and "\n" add up to
    // keys.size() + 1 + (saved - added - keys.size() - 2) + 1; the save then adds the added bytes,
    // giving exactly saved.
    const std::string before = keys + ";" + std::string(saved - added - keys.size() - 2, 'x') + "\n";
    WriteBytes(File(), before);
    TSettings s;
    std::string error;
    ASSERT_TRUE(s.Load(&error)) << error;
    const std::string refusal =
        saved > IniFile::MaxFileSize
            ? File().string() + " would not be read back: too large (4194305 bytes, at most 4194304)"
            : "";
    EXPECT_EQ(s.SaveProblem(), refusal);
    // Changing showPoints from 0 to 1 keeps the line's length, so the saved size stays as computed
    // above.
    s.SetShowPoints(true);
    EXPECT_EQ(s.Save(&error), refusal.empty());
    EXPECT_EQ(error, refusal);
    // A refused save keeps the value in the object and the old file on disk; the next load shows
    // which of the two happened.
    EXPECT_TRUE(s.ShowPoints());
    EXPECT_EQ(FolderEntries(Folder()), std::vector<std::string>{"crv.ini"});
    if (refusal.empty()) EXPECT_EQ(fs::file_size(File()), saved);
    else EXPECT_EQ(ReadBytes(File()), before);
    TSettings back;
    ASSERT_TRUE(back.Load(&error)) << error;
    EXPECT_EQ(back.ShowPoints(), refusal.empty());
  }
}

// A temporary 61 seconds old is removed and one just written is kept, so the count is 1 and
// crv.ini stays.
TEST_F(SettingsTest, LeftoversOfKilledSavesGoAtStartUp) {
  WriteBytes(File(), "[main]\n");
  const fs::path stale = Folder() / "crv.ini.00000000abcd.tmp";
  const fs::path fresh = Folder() / "crv.ini.00000000abce.tmp";
  WriteBytes(stale, "x");
  WriteBytes(fresh, "x");
  fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::seconds(61));
  EXPECT_EQ(TSettings::RemoveStaleTemporaries(), 1);
  EXPECT_EQ(FolderEntries(Folder()), (std::vector<std::string>{"crv.ini", "crv.ini.00000000abce.tmp"}));
}

// Each case makes the folder path, the file path or the file's content unusable, and then expects
// a failed save with a message, unchanged values in the object, the prepared file's content intact
// and no temporary left beside crv.ini.
TEST_F(SettingsTest, FailedSaveIsReportedAndKeepsFileAndValues) {
  struct Case {
    const char* what;
    std::function<void(const SettingsTest&)> prepare;
    fs::path untouched;  // a file whose content must survive, if any
  } cases[] = {
      {"APPDATA is a file",
       [](const SettingsTest& t) {
         fs::remove_all(t.AppData());
         WriteBytes(t.AppData(), "not a folder");
       },
       AppData()},
      {"crv is a file", [](const SettingsTest& t) { WriteBytes(t.Folder(), "not a folder"); }, Folder()},
      {"crv.ini is a folder",
       [](const SettingsTest& t) { WriteBytes(t.File() / "inside", "kept"); }, File() / "inside"},
      {"crv.ini is UTF-16",
       [](const SettingsTest& t) { WriteBytes(t.File(), std::string("\xFF\xFE[\0m\0]\0", 8)); }, File()},
  };
  for (const auto& c : cases) {
    fs::remove_all(AppData());
    fs::create_directory(AppData());
    c.prepare(*this);
    // untouched is always a regular file: AppData or Folder when made into one, or the file inside
    // a crv.ini that is a folder.
    const std::string before = ReadBytes(c.untouched);

    TSettings s;
    Apply(s, {false, true, false, true, false, true, false, true, false});
    const Values values = Read(s);
    std::string error;
    EXPECT_FALSE(s.Save(&error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_EQ(Read(s), values) << c.what;
    EXPECT_EQ(ReadBytes(c.untouched), before) << c.what;
    if (fs::is_directory(Folder())) {
      for (const auto& name : FolderEntries(Folder())) EXPECT_EQ(name, "crv.ini") << c.what;
    }
  }
}

TEST_F(SettingsTest, FailedSaveInAReadOnlyFolder) {
  WriteBytes(File(), "[main]\nkeepCharts=0\n");
  // The folder may be read and entered but not written, so a temporary cannot be made inside it.
  fs::permissions(Folder(), fs::perms::owner_read | fs::perms::owner_exec);
  {
    // A process whose rights ignore folder permissions could write here, and then the failure this
    // test expects cannot be arranged.
    std::ofstream probe(Folder() / "probe");
    if (probe.good()) {
      probe.close();
      fs::remove(Folder() / "probe");
      GTEST_SKIP() << "running with rights that ignore folder permissions";
    }
  }
  TSettings s;
  ASSERT_TRUE(s.Load());
  s.SetKeepCharts(true);
  std::string error;
  EXPECT_FALSE(s.Save(&error));
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(s.KeepCharts());
  EXPECT_EQ(ReadBytes(File()), "[main]\nkeepCharts=0\n");
  EXPECT_EQ(FolderEntries(Folder()), std::vector<std::string>{"crv.ini"});
}

// crv.ini is a folder, so Load fails; it still resets every value to its default, replacing the
// all-false values applied before.
TEST_F(SettingsTest, UnreadableFileGivesDefaultsAndAFailedLoad) {
  fs::create_directories(File());
  TSettings s;
  Apply(s, Values{});
  std::string error;
  EXPECT_FALSE(s.Load(&error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(Read(s), kDefaults);
}

// Each setter is called with the same value, then the opposite, then the original again; only the
// last two may raise the event, and the handler must already see the new value stored.
TEST_F(SettingsTest, SettersRaiseTheEventOnlyOnChange) {
  using Setter = void (TSettings::*)(bool);
  const Setter setters[9] = {&TSettings::SetUseScienceFormat, &TSettings::SetCheckForUpdates,
                             &TSettings::SetKeepCharts,       &TSettings::SetShowPoints,
                             &TSettings::SetShowSnn,          &TSettings::SetShowSn1,
                             &TSettings::SetShowSnnSmith,     &TSettings::SetAddAsPrevious,
                             &TSettings::SetDontShowAds};
  TSettings s;
  int events = 0;
  Values seen{};
  s.SetOnSettingsChanged([&] {
    ++events;
    seen = Read(s);
  });
  ASSERT_TRUE(s.Load());
  EXPECT_EQ(events, 0) << "Load must not raise the event";

  for (std::size_t i = 0; i < 9; ++i) {
    const Values before = Read(s);
    (s.*setters[i])(before[i]);
    EXPECT_EQ(events, 0) << kKeys[i] << ": equal value";

    (s.*setters[i])(!before[i]);
    EXPECT_EQ(events, 1) << kKeys[i];
    Values after = before;
    after[i] = !before[i];
    EXPECT_EQ(Read(s), after) << kKeys[i];
    EXPECT_EQ(seen, after) << kKeys[i] << ": the event comes after the store";

    (s.*setters[i])(before[i]);
    EXPECT_EQ(events, 2) << kKeys[i];
    events = 0;
  }
  // Setters never write: without a Load of an existing file and without Save, the settings folder
  // must not appear.
  EXPECT_FALSE(fs::exists(Folder())) << "a setter touched the disk";
}

}  // namespace
