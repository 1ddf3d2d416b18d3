/*
 * Checks the goal limits: how TGoals::ParseLine reads semicolon-separated goal lines, the
 * four-point polygon that the TGoal setters draw, and large lists that keep goal addresses stable.
 * The walk over active goals, Clear releasing the list while outside holders keep their goals, and
 * loading from files and from the default file under the documents folder are also covered.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "data/ugoals.h"
#include "data/uutils.h"
#include "settings/tempenv.h"

namespace {

// One goal line with whether it must be added. For added lines, it also gives the expected range
// in hertz, the limit at the start and stop, whether the limit is an upper one, and the title.
struct GoalCase {
  const char* line;
  bool added;
  double from, to, start, stop;
  bool above;
  const char* title;
};

// The cases show that a line needs five or six fields, with one closing ";" allowed. Frequency
// units are case-insensitive, and spaces may group digits. A five-field line uses its one limit
// for both start and stop. The leading blanks of the title are trimmed and its trailing blanks are
// kept. Only a form of "true" marks an upper limit; "yes" and "1" give a lower one.
TEST(GoalFileTest, Lines) {
  const GoalCase cases[] = {
      {"Return loss;1GHz;2GHz;-10;TRUE", true, 1e9, 2e9, -10, -10, true, "Return loss"},
      {"Gain;1500 MHz;2.5 GHz;10;12;false", true, 1.5e9, 2.5e9, 10, 12, false, "Gain"},
      {"A;1.5GHz;2.4ghz;-3;true", true, 1.5e9, 2.4e9, -3, -3, true, "A"},
      {"A;1 000 000;1e9;-3; True ", true, 1e6, 1e9, -3, -3, true, "A"},
      {"A;1kHz;1THz; -10;yes", true, 1e3, 1e12, -10, -10, false, "A"},
      {"A;1kHz;1THz;-10 ;1", true, 1e3, 1e12, -10, -10, false, "A"},
      {"  A b ;1;2;-1;TRUE", true, 1, 2, -1, -1, true, "A b "},
      {"A;1;2;-1;TRUE;", true, 1, 2, -1, -1, true, "A"},    // one closing ";" is fine
      // Refused: comments, wrong field counts, empty fields, unreadable numbers or units.
      {"# comment;1;2;3;TRUE", false},
      {"   # indented comment", false},
      {"", false},
      {"A;1;2;3", false},
      {"A;1;2;3;4;5;TRUE", false},
      {"A;1GHz;2GHz;-3;;TRUE", false},
      {"A;;2GHz;-3;-5;TRUE", false},
      {";A;1;2;3;TRUE", false},
      {"A;1GHz;2GHz;-10dB;TRUE", false},
      {"A;100 Mc;2GHz;-10;TRUE", false},
      {"A;1,5GHz;2GHz;-10;TRUE", false},
      {"A;1GHz;2GHz;abc;TRUE", false},
      {"A;1GHz;2GHz;-3;x;TRUE", false},
      {"A;1GHz;2GHz;-3;  ;TRUE", false},
  };
  for (const auto& c : cases) {
    TGoals goals;
    EXPECT_EQ(goals.ParseLine(c.line), c.added) << c.line;
    ASSERT_EQ(goals.GetCount(), c.added ? 1 : 0) << c.line;
    if (!c.added) continue;
    const auto g = goals.GetItems(0);
    EXPECT_DOUBLE_EQ(g->FromFrequency(), c.from) << c.line;
    EXPECT_DOUBLE_EQ(g->ToFrequency(), c.to) << c.line;
    EXPECT_EQ(g->GoalStart(), c.start) << c.line;
    EXPECT_EQ(g->GoalStop(), c.stop) << c.line;
    EXPECT_EQ(g->FromAbove, c.above) << c.line;
    EXPECT_EQ(g->Title, c.title) << c.line;
    // A goal is sloped exactly when its start and stop limits differ.
    EXPECT_EQ(g->Sloped, c.start != c.stop) << c.line;
    // Parsed goals always start inactive.
    EXPECT_FALSE(g->Active);
  }
}

// Points 1 and 2 lie on the limit line. Points 0 and 3 sit 10 below it for an upper limit and 10
// above it for a lower limit. Any index outside 0 to 3 gives (0, 0).
TEST(GoalTest, DrawingPolygon) {
  TGoals goals;
  const auto upper = goals.Add("U", 1, 2, -10, 0, true);
  EXPECT_TRUE(upper->Sloped);
  EXPECT_EQ(upper->GetPoints(0), (TDoublePoint{1, -20}));
  EXPECT_EQ(upper->GetPoints(1), (TDoublePoint{1, -10}));
  EXPECT_EQ(upper->GetPoints(2), (TDoublePoint{2, 0}));
  EXPECT_EQ(upper->GetPoints(3), (TDoublePoint{2, -10}));
  EXPECT_EQ(upper->GetPoints(4), (TDoublePoint{0, 0}));
  EXPECT_EQ(upper->GetPoints(-1), (TDoublePoint{0, 0}));

  const auto lower = goals.Add("L", 3, 4, 0, 0, false);
  EXPECT_FALSE(lower->Sloped);
  EXPECT_EQ(lower->GetPoints(0), (TDoublePoint{3, 10}));
  EXPECT_EQ(lower->GetPoints(3), (TDoublePoint{4, 10}));

  // The setters redraw on every call.
  lower->SetGoal(5);
  // SetGoal(5) makes a level limit at 5, so the points at 15 lie 10 above it.
  EXPECT_EQ(lower->GetPoints(0), (TDoublePoint{3, 15}));
  EXPECT_EQ(lower->GetPoints(2), (TDoublePoint{4, 5}));
  // SetGoalStop moves only the end points, to 7 and 17.
  lower->SetGoalStop(7);
  EXPECT_EQ(lower->GetPoints(2), (TDoublePoint{4, 7}));
  EXPECT_EQ(lower->GetPoints(3), (TDoublePoint{4, 17}));
  lower->SetToFrequency(9);
  EXPECT_EQ(lower->GetPoints(3).X, 9);
  EXPECT_EQ(lower->GetPoints(2).X, 9);

  // A NaN start and a NaN stop count as sloped, because NaN never equals NaN.
  const auto nan = goals.Add("N", 0, 1, std::nan(""), std::nan(""), true);
  EXPECT_TRUE(nan->Sloped);
}

// The polygon as the setters drew it, called in any order on a new goal:
// SetGoal draws the start and a level end, SetGoalStop the end alone.
TEST(GoalTest, PolygonFollowsTheSettersInTheOrderCalled) {
  // Each call string is applied in order to a fresh upper limit from 1 Hz to 2 Hz. SetGoal(5)
  // levels both ends at 5 with the offset points at -5, which wipes out any earlier stop value.
  // SetGoalStop(7) moves only the end, to 7 with its offset point at -3.
  struct Case {
    const char* calls;  // G: SetGoal(5), S: SetGoalStop(7), on an upper limit from 1 to 2 Hz
    TDoublePoint points[4];
  } cases[] = {
      {"", {{1, 0}, {1, 0}, {2, 0}, {2, 0}}},
      {"G", {{1, -5}, {1, 5}, {2, 5}, {2, -5}}},
      {"S", {{1, 0}, {1, 0}, {2, 7}, {2, -3}}},
      {"GS", {{1, -5}, {1, 5}, {2, 7}, {2, -3}}},
      {"SG", {{1, -5}, {1, 5}, {2, 5}, {2, -5}}},
      {"SS", {{1, 0}, {1, 0}, {2, 7}, {2, -3}}},
      {"GSG", {{1, -5}, {1, 5}, {2, 5}, {2, -5}}},
      {"SGS", {{1, -5}, {1, 5}, {2, 7}, {2, -3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.calls);
    TGoal goal;
    goal.SetFromFrequency(1);
    goal.SetToFrequency(2);
    for (const char* call = c.calls; *call; ++call) *call == 'G' ? goal.SetGoal(5) : goal.SetGoalStop(7);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(goal.GetPoints(i), c.points[i]) << "point " << i;
  }
  TGoal fresh;
  // A goal that has had no setter called gives (0, 0) for every point.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(fresh.GetPoints(i), (TDoublePoint{0, 0}));
}

// Lists long enough to fill several blocks: the goals keep their places as
// more are added, the walk goes from block to block, and a goal held after
// Clear lives on outside the list.
TEST(GoalListTest, ManyGoalsKeepTheirPlacesAndTheWalkCrossesBlocks) {
  TGoals goals;
  const int count = 5000;
  // The address of the first goal must remain the same after 4999 more goals are added.
  const TGoal* first = goals.Add("0", 0, 1, 0, 0, true).get();
  for (int i = 1; i < count; ++i) goals.Add(std::to_string(i), i, i + 1, -i, -i, i % 2 == 0);
  ASSERT_EQ(goals.GetCount(), count);
  EXPECT_EQ(goals.GetItems(0).get(), first);
  // The indices fall on both sides of multiples of 1024, and at the last goal.
  for (int i : {1023, 1024, 1025, 2048, count - 1}) {
    SCOPED_TRACE(i);
    const TGoalPtr goal = goals.GetItems(i);
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(goal->Title, std::to_string(i));
    EXPECT_EQ(goal->FromFrequency(), i);
    EXPECT_EQ(goal->FromAbove, i % 2 == 0);
  }
  const std::vector<int> active = {3, 1023, 1024, 3000, count - 1};
  for (int i : active) goals.GetItems(i)->Active = true;
  std::vector<int> walked;
  // The bound on walked.size() stops a walk that never reaches nullptr after one extra entry.
  for (TGoalPtr g = goals.GetFirst(); g && walked.size() <= active.size(); g = goals.GetNext(g.get()))
    walked.push_back(std::stoi(g->Title));
  EXPECT_EQ(walked, active);

  const TGoalPtr held = goals.GetItems(1500);
  goals.Clear();
  // After Clear, the held goal is no longer in the list, so GetNext returns nullptr. The shared
  // pointer keeps the goal itself alive.
  EXPECT_EQ(goals.GetNext(held.get()), nullptr);
  EXPECT_EQ(held->Title, "1500");
  const TGoalPtr again = goals.Add("new", 0, 1, 0, 0, true);
  again->Active = true;
  // The new active goal is reachable from GetFirst, but not from the goal held before Clear.
  EXPECT_EQ(goals.GetFirst(), again);
  EXPECT_EQ(goals.GetNext(held.get()), nullptr);
  EXPECT_EQ(held->Title, "1500");
}

// GetFirst returns nullptr when no goal is active. GetNext returns the next active goal after the
// given one, even when the given goal is inactive. A goal that is not in the list, or an index out
// of range, gives nullptr. DeactivateAll leaves no active goals.
TEST(GoalListTest, ActiveWalkAndLookups) {
  TGoals goals;
  for (const char* t : {"a", "b", "c", "d"}) goals.Add(t, 0, 1, 0, 0, true);
  EXPECT_EQ(goals.GetFirst(), nullptr);
  goals.GetItems(1)->Active = true;
  goals.GetItems(3)->Active = true;
  EXPECT_EQ(goals.GetFirst(), goals.GetItems(1));
  EXPECT_EQ(goals.GetNext(goals.GetItems(1).get()), goals.GetItems(3));
  EXPECT_EQ(goals.GetNext(goals.GetItems(0).get()), goals.GetItems(1));
  EXPECT_EQ(goals.GetNext(goals.GetItems(3).get()), nullptr);
  TGoal stranger;
  EXPECT_EQ(goals.GetNext(&stranger), nullptr);
  EXPECT_EQ(goals.GetItems(-1), nullptr);
  EXPECT_EQ(goals.GetItems(goals.GetCount()), nullptr);
  goals.DeactivateAll();
  EXPECT_EQ(goals.GetFirst(), nullptr);
}

// Clear empties the list but keeps LastFile.
TEST(GoalListTest, ClearKeepsGoalsThatSeriesStillHold) {
  TGoals goals;
  auto held = goals.Add("held", 0, 1, -3, -3, true);
  goals.LastFile = "x.gls";
  goals.Clear();
  EXPECT_EQ(goals.GetCount(), 0);
  EXPECT_EQ(goals.LastFile, "x.gls");
  EXPECT_EQ(held->Title, "held");  // still alive for whoever holds it
}

class GoalFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each process gets its own folder, named by its process ID, so parallel test runs do not
    // collide.
    dir = std::filesystem::temp_directory_path() / ("crv-goals-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    // Restores the default documents-folder provider so that later tests are not affected.
    SetDocumentsFolderProvider(nullptr);
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
};

TEST_F(GoalFilesTest, LoadAppendsAndRemembersTheFile) {
  const auto file = dir / "a.gls";
  // The file starts with a UTF-8 byte-order mark and mixes CRLF and lone CR line ends. It has no
  // final line end and holds one comment and one bad line: only the two goal lines are read, and
  // the bad line is skipped.
  std::ofstream(file, std::ios::binary)
      << "\xEF\xBB\xBF# goals\r\nS21;1GHz;2GHz;-3;FALSE\r\nbad line\rS11;1GHz;2GHz;-10;TRUE";
  TGoals goals;
  ASSERT_TRUE(goals.Load(file.string()));
  EXPECT_EQ(goals.GetCount(), 2);
  EXPECT_EQ(goals.LastFile, file.string());
  EXPECT_EQ(goals.GetItems(0)->Title, "S21");
  // Loading again appends the same goals instead of replacing them, giving 4.
  ASSERT_TRUE(goals.Load(file.string()));
  EXPECT_EQ(goals.GetCount(), 4);

  std::string why;
  // A failed load gives a reason and leaves both LastFile and the goal count unchanged.
  EXPECT_FALSE(goals.Load((dir / "missing.gls").string(), &why));
  EXPECT_EQ(why, "cannot open " + (dir / "missing.gls").string() + ": no such file");
  EXPECT_EQ(goals.LastFile, file.string());
  EXPECT_FALSE(goals.Load(dir.string(), &why));  // a folder cannot be read
  EXPECT_EQ(why, "cannot open " + dir.string() + ": not a regular file");
  EXPECT_EQ(goals.GetCount(), 4);
}

TEST_F(GoalFilesTest, DefaultFileFromTheDataFolder) {
  SetDocumentsFolderProvider([&] { return (dir / "Documents").string(); });
  TGoals goals;
  std::string reason;
  // A missing default file is not a failure, and no goals are loaded.
  EXPECT_TRUE(goals.LoadDefault(&reason));  // nothing there: nothing happens
  EXPECT_EQ(goals.GetCount(), 0);
  const auto file = dir / "Documents/Corvina/goals/default.gls";
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << "G;1;2;3;TRUE\n";
  EXPECT_TRUE(goals.LoadDefault(&reason));
  EXPECT_EQ(goals.GetCount(), 1);
  EXPECT_EQ(goals.LastFile, file.string());

  // No data folder at all is no failure either.
  SetDocumentsFolderProvider([] { return std::string(); });
  // With an empty provider and neither environment variable set, there is no documents folder.
  // LoadDefault still succeeds and keeps the goal already loaded.
  crvtest::ScopedEnv home("HOME", std::nullopt);
  crvtest::ScopedEnv xdg("XDG_DOCUMENTS_DIR", std::nullopt);
  EXPECT_TRUE(goals.LoadDefault(&reason));
  EXPECT_EQ(goals.GetCount(), 1);
}

// Each case rebuilds the goals folder and puts an unsuitable default.gls there. LoadDefault must
// return false with a reason that begins with the path, and it must load nothing and leave
// LastFile empty.
TEST_F(GoalFilesTest, ADefaultFileThatIsNoSensibleGoalListIsNotRead) {
  SetDocumentsFolderProvider([&] { return (dir / "Documents").string(); });
  const auto file = dir / "Documents/Corvina/goals/default.gls";
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* reason;
  } cases[] = {
      {"a folder", [&] { std::filesystem::create_directories(file); }, "is not a regular file"},
      {"a pipe", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "is not a regular file"},
      {"a link to a device", [&] { std::filesystem::create_symlink("/dev/zero", file); }, "is not a regular file"},
      {"too large", [&] {
         std::ofstream(file) << "G;1;2;3;TRUE\n";
         // Growing the file to one byte over the limit pads it with zero bytes after the valid
         // line.
         std::filesystem::resize_file(file, TGoals::MaxDefaultFileSize + 1);
       }, "is too large"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove_all(file.parent_path());
    std::filesystem::create_directories(file.parent_path());
    c.make();
    TGoals goals;
    std::string reason;
    EXPECT_FALSE(goals.LoadDefault(&reason)) << c.what;
    // An rfind starting at position 0 that returns 0 means the reason begins with the path, a
    // space and the expected cause.
    EXPECT_EQ(reason.rfind(file.string() + " " + c.reason, 0), 0u) << c.what << ": " << reason;
    EXPECT_EQ(goals.GetCount(), 0) << c.what;
    EXPECT_EQ(goals.LastFile, "") << c.what;
  }
}

}  // namespace
