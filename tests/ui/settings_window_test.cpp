// The Settings tab's check boxes and the settings file: first run, round
// trip through File > Exit, other sections kept, "Show news" reaching the
// object at once, and a failed save that reaches the status bar.
#include <fstream>
#include <sstream>

#include "settings/usettings.h"
#include "ui/window_fixture.h"

namespace crvtest {
namespace {

using SettingsWindowTest = WindowTest;

// The nine check boxes in a fixed order. Ticks reports them in this order, so each expected vector
// below matches these names position by position. The first-run file lists its nine keys in the
// same order.
const char* const kBoxes[] = {"cbScienceFormat", "cbCheckForUpdates", "cbKeepCharts", "cbShowPoints", "cbAddSnn",
                              "cbAddSn1",        "cbSmithSnn",        "cbAddAsPrevious", "cbShowNews"};

// Builds the vector by looking each name up as a QCheckBox child of the window and reading its
// checked state. The result always has nine entries, one per name in kBoxes.
std::vector<bool> Ticks(const TfmMain& window) {
  std::vector<bool> ticks;
  for (const char* name : kBoxes) ticks.push_back(WindowTest::Child<QCheckBox>(window, name)->isChecked());
  return ticks;
}

// On first run, seven boxes start ticked; only Keep charts and Show points start clear. The
// settings folder does not exist yet, so starting the program writes nothing until the exit.
TEST_F(SettingsWindowTest, FirstRunTicksTheDefaultsAndWritesTheFileOnlyAtTheEnd) {
  auto window = MakeWindow();
  EXPECT_EQ(Ticks(*window), (std::vector<bool>{true, true, false, false, true, true, true, true, true}));
  // Checks the parent folder, not just the file: starting must not even create the folder.
  EXPECT_FALSE(std::filesystem::exists(SettingsFile().parent_path()));

  ChooseMenuItem(*window, "miFile", "miExit");
  EXPECT_FALSE(window->isVisible());
  ASSERT_TRUE(std::filesystem::exists(SettingsFile()));
  // Show news is ticked but its key reads dontShowAds=0. The key stores the opposite of the box.
  EXPECT_EQ(ReadBytes(SettingsFile()),
            "[main]\nuseScienceFormat=1\ncheckUpdates=1\nkeepCharts=0\nshowPoints=0\nshowSnn=1\nshowSn1=1\n"
            "showSnnSmitch=1\nAddAsPrev=1\ndontShowAds=0\n");
}

// Clicking each of the nine boxes flips every default. The vector expected after the restart is
// therefore the first-run vector with each value negated.
TEST_F(SettingsWindowTest, BoxesClickedOnTheSettingsTabComeBackAtTheNextStart) {
  auto window = MakeWindow();
  ShowTab(*window, "tsSettings");
  for (const char* name : kBoxes) Click(*window, name);
  ChooseMenuItem(*window, "miFile", "miExit");
  // The first window is destroyed before the second is made. The second window then reads the file
  // that the first one's exit wrote.
  window.reset();
  window = MakeWindow();
  EXPECT_EQ(Ticks(*window), (std::vector<bool>{false, false, true, true, false, false, false, false, false}));
}

// The file holds a foreign [window] section, an unknown colour key and two known keys.
// keepCharts=1 ticks its box, and dontShowAds=1 leaves Show news clear, because that key is
// inverted.
TEST_F(SettingsWindowTest, OtherSectionsAndKeysSurviveTheSave) {
  WriteBytes(SettingsFile(), "[window]\nleft=10\n[main]\nkeepCharts=1\ncolour=blue\ndontShowAds=1\n");
  auto window = MakeWindow();
  EXPECT_TRUE(Child<QCheckBox>(*window, "cbKeepCharts")->isChecked());
  EXPECT_FALSE(Child<QCheckBox>(*window, "cbShowNews")->isChecked());
  window.reset();  // closing by destruction saves as well
  // The checks search for substrings rather than comparing the whole file. The save adds the other
  // seven keys, and only the survival of these pieces is under test.
  const std::string text = ReadBytes(SettingsFile());
  EXPECT_NE(text.find("[window]\nleft=10"), std::string::npos) << text;
  EXPECT_NE(text.find("colour=blue"), std::string::npos) << text;
  EXPECT_NE(text.find("keepCharts=1"), std::string::npos) << text;
  EXPECT_NE(text.find("dontShowAds=1"), std::string::npos) << text;
}

// Clicking Show news changes the settings object at once. Clicking Keep charts does not change it
// until the end. The file stays absent throughout, because no exit has happened.
TEST_F(SettingsWindowTest, ShowNewsWritesTheObjectAtOnceOtherBoxesOnlyAtTheEnd) {
  auto window = MakeWindow();
  ShowTab(*window, "tsSettings");
  // DontShowAds starts false, matching the ticked Show news box. The click clears the box and sets
  // it true.
  ASSERT_FALSE(window->Settings().DontShowAds());
  Click(*window, "cbShowNews");
  EXPECT_TRUE(window->Settings().DontShowAds());
  Click(*window, "cbKeepCharts");
  EXPECT_FALSE(window->Settings().KeepCharts());
  EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
}

// With a directory standing at the settings path, the exit's save cannot replace it. The failure
// must appear both in the status bar and in the log.
TEST_F(SettingsWindowTest, AFailedSaveReachesTheStatusBarAndTheWindowStillCloses) {
  // A folder where the settings file should be: the file cannot be written.
  std::filesystem::create_directories(SettingsFile());
  auto window = MakeWindow();
  ChooseMenuItem(*window, "miFile", "miExit");
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(Status(*window), "Settings not saved: Cannot read " + QString::fromStdString(SettingsFile().string()) +
                                 " is not a regular file");
  EXPECT_TRUE(Log(*window).contains("Settings not saved"));
  window.reset();  // saved once only: at closing
  // The path is still a directory after destruction, so neither the exit nor the destructor
  // replaced it.
  EXPECT_TRUE(std::filesystem::is_directory(SettingsFile()));
}

}  // namespace
}  // namespace crvtest
