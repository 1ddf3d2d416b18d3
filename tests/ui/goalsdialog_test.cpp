// The goals dialog, opened from the graph's and the statistics chart's
// pop-ups and worked through its own widgets: the grid, ticking goals on and
// off, Load, Clear and Edit with the editor replaced by small scripts.
#include <QFile>
#include <QTest>

#include "data/ugoals.h"
#include "ui/goaleditor.h"
#include "ui/statistic_fixture.h"

namespace crvtest {
namespace {

namespace fs = std::filesystem;

class GoalsDialogTest : public StatisticWindowTest {
 protected:
  static QTableWidget* Grid(TfmSelectGoals& dialog) { return dialog.findChild<QTableWidget*>("sgGoals"); }
  static QStringList Row(TfmSelectGoals& dialog, int row) {
    QStringList cells;
    for (int c = 1; c < TfmSelectGoals::ColumnCount; ++c) cells << Grid(dialog)->item(row, c)->text();
    return cells;
  }
  static QStringList Names(TfmSelectGoals& dialog) {
    QStringList names;
    QTableWidget* grid = Grid(dialog);
    for (int r = 0; r < grid->rowCount(); ++r) names << grid->item(r, TfmSelectGoals::NameColumn)->text();
    return names;
  }
  // An executable shell script in the test's home.
  QString Script(const std::string& name, const std::string& body) const {
    const QString path = WriteFile(name, "#!/bin/sh\n" + body);
    fs::permissions(path.toStdString(), fs::perms::owner_all, fs::perm_options::add);
    return path;
  }
  std::string ReadHomeFile(const std::string& name) const {
    QFile file(QString::fromStdString((Home() / name).string()));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("(none)");
  }
};

constexpr const char* kTwoGoals =
    "S21 pass;1.9GHz;2.1GHz;-3;FALSE\n"
    "S21 skirt;2.3GHz;2.6GHz;-6;-24;TRUE\n";

TEST_F(GoalsDialogTest, GridShowsEveryGoalOfTheList) {
  auto window = Start(kTwoGoals);
  window->Goals().GetItems(1)->Active = true;
  GraphGoals(*window, [](TfmSelectGoals& d) {
    EXPECT_EQ(d.windowTitle(), "Goals");
    QStringList titles;
    for (int c = 0; c < TfmSelectGoals::ColumnCount; ++c) titles << Grid(d)->horizontalHeaderItem(c)->text();
    EXPECT_EQ(titles, QStringList({"", "Select", "Goal Name", "Start", "Stop", "Units", "Value1", "Sloped", "Value 2",
                                   "Less than"}));
    ASSERT_EQ(Grid(d)->rowCount(), 2);
    EXPECT_EQ(Row(d, 0), QStringList({"0", "S21 pass", "1900000000", "2100000000", "Hz", "-3", "0", "-3", "0"}));
    EXPECT_EQ(Row(d, 1), QStringList({"1", "S21 skirt", "2300000000", "2600000000", "Hz", "-6", "1", "-24", "1"}));
    Press(d, "bCancel");
  });
}

TEST_F(GoalsDialogTest, TicksTakeEffectAtOnceAndOkRedrawsOnlyTheCallingChart) {
  auto window = Start(kTwoGoals);
  SelectGraphs(*window, {0, 1, 2});
  GraphGoals(*window, [&](TfmSelectGoals& d) {
    ClickCell(Grid(d), 0, TfmSelectGoals::SelectColumn);
    EXPECT_EQ(Grid(d)->item(0, TfmSelectGoals::SelectColumn)->text(), "1");
    EXPECT_TRUE(window->Goals().GetItems(0)->Active);
    ClickCell(Grid(d), 1, TfmSelectGoals::NameColumn);  // only "Select" ticks
    EXPECT_FALSE(window->Goals().GetItems(1)->Active);
    Press(d, "bOK");
  });
  EXPECT_EQ(GoalTitles(window->GraphChart()), std::vector<std::string>{"S21 pass"});
  EXPECT_TRUE(GoalTitles(window->StatChart()).empty());

  // Cancel keeps the new tick in the list but redraws nothing.
  GraphGoals(*window, [](TfmSelectGoals& d) {
    ClickCell(Grid(d), 1, TfmSelectGoals::SelectColumn);
    ClickCell(Grid(d), 0, TfmSelectGoals::SelectColumn);
    Press(d, "bCancel");
  });
  EXPECT_TRUE(window->Goals().GetItems(1)->Active);
  EXPECT_FALSE(window->Goals().GetItems(0)->Active);
  EXPECT_EQ(GoalTitles(window->GraphChart()), std::vector<std::string>{"S21 pass"});

  StatsGoals(*window, [](TfmSelectGoals& d) { Press(d, "bOK"); });
  EXPECT_EQ(GoalTitles(window->StatChart()), std::vector<std::string>{"S21 skirt"});
  EXPECT_EQ(GoalTitles(window->GraphChart()), std::vector<std::string>{"S21 pass"});
  // In the graph's unit, as the statistics hold their traces.
  EXPECT_DOUBLE_EQ(window->StatChart().Series(window->StatChart().SeriesCount() - 1).GetXValue(1), 2.3);
}

TEST_F(GoalsDialogTest, LoadAppendsTheFileUntickedAndSaysWhyAFileCannotBeRead) {
  auto window = Start(kTwoGoals);
  const QString more = WriteFile("more.gls", "# one goal\nFloor;1GHz;3GHz;-40;FALSE\n");
  dialogs_->openNames = {more, more, "", QString::fromStdString(Home().string()),
                         QString::fromStdString((Home() / "missing.gls").string())};
  GraphGoals(*window, [&](TfmSelectGoals& d) {
    Press(d, "bLoad");
    Press(d, "bLoad");
    ASSERT_EQ(Names(d), QStringList({"S21 pass", "S21 skirt", "Floor", "Floor"}));
    EXPECT_EQ(Row(d, 3)[0], "0");
    EXPECT_EQ(window->Goals().LastFile, more.toStdString());
    Press(d, "bLoad");  // cancelled: nothing happens
    EXPECT_EQ(window->Goals().GetCount(), 4);

    // A folder and a missing file: the reason in the status bar, the grid as it was.
    Press(d, "bLoad");
    EXPECT_TRUE(Status(*window).startsWith("Goals not loaded: ")) << Status(*window).toStdString();
    Press(d, "bLoad");
    const QString missing = QString::fromStdString((Home() / "missing.gls").string());
    EXPECT_EQ(Status(*window), "Goals not loaded: cannot open " + missing + ": no such file");
    EXPECT_EQ(Names(d).size(), 4);
    EXPECT_EQ(window->Goals().LastFile, more.toStdString());
    Press(d, "bCancel");
  });
  EXPECT_EQ(dialogs_->dialogFilters.last(), "Goals (*.gls);;All files (*)");
}

TEST_F(GoalsDialogTest, ClearLeavesNoGoalSeriesOnEitherChart) {
  auto window = Start(kTwoGoals);
  StatsGoals(*window, Tick({0, 1}));
  SelectGraphs(*window, {0, 2});
  GraphGoals(*window, [](TfmSelectGoals& d) { Press(d, "bOK"); });
  ASSERT_EQ(GoalTitles(window->GraphChart()).size(), 2u);
  ASSERT_EQ(GoalTitles(window->StatChart()).size(), 2u);

  // Cancelled after Clear: neither chart keeps the freed goals, though
  // neither is redrawn.
  StatsGoals(*window, [&](TfmSelectGoals& d) {
    Press(d, "bClear");
    EXPECT_EQ(Grid(d)->rowCount(), 0);
    EXPECT_TRUE(GoalTitles(window->GraphChart()).empty());
    EXPECT_TRUE(GoalTitles(window->StatChart()).empty());
    Press(d, "bCancel");
  });
  EXPECT_EQ(window->Goals().GetCount(), 0);
  EXPECT_TRUE(GoalTitles(window->GraphChart()).empty());
  EXPECT_TRUE(GoalTitles(window->StatChart()).empty());
  EXPECT_EQ(SeriesTitles(window->StatChart()), (std::vector<std::string>{"Minimum", "Maximum", "Average"}));
  EXPECT_EQ(window->GraphChart().SeriesCount(), 3u);

  // Load after Clear lists only the new file; a ticked goal and OK draw it.
  dialogs_->openNames = {WriteFile("one.gls", "Only;1GHz;2GHz;-1;TRUE\n")};
  GraphGoals(*window, [](TfmSelectGoals& d) {
    Press(d, "bLoad");
    EXPECT_EQ(Names(d), QStringList({"Only"}));
    ClickCell(Grid(d), 0, TfmSelectGoals::SelectColumn);
    Press(d, "bOK");
  });
  EXPECT_EQ(GoalTitles(window->GraphChart()), std::vector<std::string>{"Only"});
}

TEST_F(GoalsDialogTest, EditRunsTheEditorOnTheLastFileAndSaysWhenItFails) {
  auto window = Start(kTwoGoals);
  const QString recorder = Script("editor.sh", "printf '%s|' \"$#\" \"$@\" > \"$HOME/edited\"\nexit 0\n");
  struct Case {
    const char* what;
    QString editor;
    bool loadFirst;
    std::string recorded;
    bool failed;
  };
  const std::string goalFile = (Home() / "edit.gls").string();
  const Case cases[] = {
      {"before any load: one empty argument", recorder, false, "1||", false},
      {"the last file loaded", recorder, true, "1|" + goalFile + "|", false},
      {"a command line with arguments", recorder + " --wait", true, "2|--wait|" + goalFile + "|", false},
      {"a non-zero exit", Script("fails.sh", "exit 3\n"), true, "(none)", true},
      {"no such program", QString::fromStdString((Home() / "no-such-editor").string()), true, "(none)", true},
  };
  WriteFile("edit.gls", "Edited;1GHz;2GHz;-1;TRUE\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(Home() / "edited");
    ScopedEnv editor("CRV_EDITOR", c.editor.toStdString());
    window->Goals().LastFile.clear();
    if (c.loadFirst) dialogs_->openNames = {QString::fromStdString(goalFile)};
    const qsizetype messages = dialogs_->messages.size();
    GraphGoals(*window, [&](TfmSelectGoals& d) {
      if (c.loadFirst) Press(d, "bLoad");
      Press(d, "bEdit");
      EXPECT_TRUE(d.isVisible());  // the dialog stays, nothing is reloaded
      Press(d, "bCancel");
    });
    EXPECT_EQ(ReadHomeFile("edited"), c.recorded);
    ASSERT_EQ(dialogs_->messages.size(), messages + (c.failed ? 1 : 0));
    if (c.failed) EXPECT_EQ(dialogs_->messages.back().text, "Edit failed !");
  }
}

TEST_F(GoalsDialogTest, WithoutCrvEditorTheFirstKnownEditorOnThePathIsUsed) {
  ScopedEnv noChoice("CRV_EDITOR", std::nullopt);
  struct Case {
    std::vector<std::string> present;
    QString program;
    QStringList arguments;
  };
  const Case cases[] = {
      {{"xdg-open", "mousepad", "kate", "gedit"}, "gedit", {"--wait"}},
      {{"xdg-open", "mousepad", "kate"}, "kate", {"--block"}},
      {{"xdg-open", "mousepad"}, "mousepad", {}},
      {{"xdg-open"}, "xdg-open", {}},
      {{}, "", {}},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    const std::string bin = "bin" + std::to_string(i);
    fs::create_directories(Home() / bin);
    for (const std::string& name : c.present) Script(bin + "/" + name, "exit 0\n");
    ScopedEnv path("PATH", (Home() / bin).string());
    const EditorCommand found = FindGoalEditor();
    const QString folder = QString::fromStdString((Home() / bin).string());
    EXPECT_EQ(found.Program, c.program.isEmpty() ? QString() : folder + "/" + c.program);
    EXPECT_EQ(found.Arguments, c.arguments);
  }
  // None found: Edit fails.
  ScopedEnv path("PATH", (Home() / "bin4").string());
  auto window = MakeWindow();
  GraphGoals(*window, [](TfmSelectGoals& d) {
    Press(d, "bEdit");
    Press(d, "bCancel");
  });
  ASSERT_EQ(dialogs_->messages.size(), 1);
  EXPECT_EQ(dialogs_->messages[0].text, "Edit failed !");
}

}  // namespace
}  // namespace crvtest
