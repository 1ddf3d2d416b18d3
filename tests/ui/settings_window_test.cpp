// The Settings tab's check boxes and the settings file: first run, round
// trip, other sections kept, and "Show news" reaching the object at once.
#include <fstream>
#include <sstream>

#include "settings/usettings.h"
#include "ui/window_fixture.h"

namespace crvtest {
namespace {

using SettingsWindowTest = WindowTest;

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

const char* const kBoxes[] = {"cbScienceFormat", "cbCheckForUpdates", "cbKeepCharts", "cbShowPoints", "cbAddSnn",
                              "cbAddSn1",        "cbSmithSnn",        "cbAddAsPrevious", "cbShowNews"};

TEST_F(SettingsWindowTest, FirstRunTicksTheDefaultsAndWritesTheFileOnlyAtTheEnd) {
  auto window = MakeWindow();
  const bool expected[] = {true, true, false, false, true, true, true, true, true};
  for (std::size_t i = 0; i < std::size(kBoxes); ++i)
    EXPECT_EQ(Child<QCheckBox>(*window, kBoxes[i])->isChecked(), expected[i]) << kBoxes[i];
  EXPECT_FALSE(std::filesystem::exists(SettingsFile().parent_path()));

  window.reset();
  ASSERT_TRUE(std::filesystem::exists(SettingsFile()));
  const std::string text = ReadText(SettingsFile());
  const char* keys[] = {"useScienceFormat=1", "checkUpdates=1", "keepCharts=0", "showPoints=0", "showSnn=1",
                        "showSn1=1",          "showSnnSmitch=1", "AddAsPrev=1",  "dontShowAds=0"};
  std::size_t at = text.find("[main]");
  ASSERT_NE(at, std::string::npos);
  for (const char* key : keys) {
    const std::size_t next = text.find(key, at);
    ASSERT_NE(next, std::string::npos) << key << " in order in\n" << text;
    at = next;
  }
}

TEST_F(SettingsWindowTest, ChangedBoxesComeBackAtTheNextStart) {
  auto window = MakeWindow();
  for (const char* name : kBoxes) {
    auto* box = Child<QCheckBox>(*window, name);
    box->setChecked(!box->isChecked());
  }
  window.reset();
  window = MakeWindow();
  const bool expected[] = {false, false, true, true, false, false, false, false, false};
  for (std::size_t i = 0; i < std::size(kBoxes); ++i)
    EXPECT_EQ(Child<QCheckBox>(*window, kBoxes[i])->isChecked(), expected[i]) << kBoxes[i];
}

TEST_F(SettingsWindowTest, OtherSectionsAndKeysSurviveTheSave) {
  std::filesystem::create_directories(SettingsFile().parent_path());
  std::ofstream(SettingsFile()) << "[window]\nleft=10\n[main]\nkeepCharts=1\ncolour=blue\ndontShowAds=1\n";
  auto window = MakeWindow();
  EXPECT_TRUE(Child<QCheckBox>(*window, "cbKeepCharts")->isChecked());
  EXPECT_FALSE(Child<QCheckBox>(*window, "cbShowNews")->isChecked());
  window.reset();
  const std::string text = ReadText(SettingsFile());
  EXPECT_NE(text.find("[window]\nleft=10"), std::string::npos) << text;
  EXPECT_NE(text.find("colour=blue"), std::string::npos) << text;
  EXPECT_NE(text.find("keepCharts=1"), std::string::npos) << text;
  EXPECT_NE(text.find("dontShowAds=1"), std::string::npos) << text;
}

TEST_F(SettingsWindowTest, ShowNewsWritesTheObjectAtOnceOtherBoxesOnlyAtTheEnd) {
  auto window = MakeWindow();
  ASSERT_FALSE(window->Settings().DontShowAds());
  Child<QCheckBox>(*window, "cbShowNews")->setChecked(false);
  EXPECT_TRUE(window->Settings().DontShowAds());
  Child<QCheckBox>(*window, "cbKeepCharts")->setChecked(true);
  EXPECT_FALSE(window->Settings().KeepCharts());
  EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
}

TEST_F(SettingsWindowTest, AFailedSaveIsLoggedAndTheWindowStillCloses) {
  // A folder where the settings file should be: the file cannot be written.
  std::filesystem::create_directories(SettingsFile());
  auto window = MakeWindow();
  EXPECT_THROW(window->ApplySettings(), std::runtime_error);
  EXPECT_FALSE(window->Guard([&] { window->ApplySettings(); }));
  EXPECT_TRUE(Child<QPlainTextEdit>(*window, "mLog")->toPlainText().contains("Settings not saved"));
  window.reset();  // shutdown runs the same save under the guard
  EXPECT_TRUE(std::filesystem::is_directory(SettingsFile()));
}

}  // namespace
}  // namespace crvtest
