// The goals dialog, opened from the graph's and the statistics chart's
// pop-ups and worked through its own widgets: the grid, ticking goals on and
// off, Load, Clear and Edit with the editor replaced by small scripts.
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include "data/ugoals.h"
#include "ui/dialogs/goaleditor.h"
#include "ui/statistic_fixture.h"

namespace crvtest {
namespace {

namespace fs = std::filesystem;

class GoalsDialogTest : public StatisticWindowTest {
 protected:
  static QTableView* Grid(TfmSelectGoals& dialog) { return dialog.findChild<QTableView*>("sgGoals"); }
  static int Rows(TfmSelectGoals& dialog) { return Grid(dialog)->model()->rowCount(); }
  // What the grid shows in a cell.
  static QString Cell(TfmSelectGoals& dialog, int row, int column) {
    return Grid(dialog)->model()->index(row, column).data().toString();
  }
  static QStringList Row(TfmSelectGoals& dialog, int row) {
    QStringList cells;
    for (int c = 1; c < TfmSelectGoals::ColumnCount; ++c) cells << Cell(dialog, row, c);
    return cells;
  }
  static QStringList Names(TfmSelectGoals& dialog) {
    QStringList names;
    for (int r = 0; r < Rows(dialog); ++r) names << Cell(dialog, r, TfmSelectGoals::NameColumn);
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
    for (int c = 0; c < TfmSelectGoals::ColumnCount; ++c)
      titles << Grid(d)->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, QStringList({"", "Select", "Goal Name", "Start", "Stop", "Units", "Value1", "Sloped", "Value 2",
                                   "Less than"}));
    ASSERT_EQ(Rows(d), 2);
    EXPECT_EQ(Row(d, 0), QStringList({"0", "S21 pass", "1900000000", "2100000000", "Hz", "-3", "0", "-3", "0"}));
    EXPECT_EQ(Row(d, 1), QStringList({"1", "S21 skirt", "2300000000", "2600000000", "Hz", "-6", "1", "-24", "1"}));
    Press(d, "bCancel");
  });
}

// At the size it opens with, the grid shows its last column without a
// scroll to the side, also with so many goals that it scrolls down.
TEST_F(GoalsDialogTest, EveryColumnShowsAtTheOpeningSize) {
  std::string goals;
  for (int i = 0; i < 60; ++i) goals += "Return loss S" + std::to_string(i) + ";100GHz;250GHz;-10.5;-12.25;TRUE\n";
  auto window = Start(goals);
  GraphGoals(*window, [](TfmSelectGoals& d) {
    EXPECT_EQ(d.size(), QSize(699, 473));
    QTableView* grid = Grid(d);
    ASSERT_EQ(Rows(d), 60);
    EXPECT_TRUE(grid->verticalScrollBar()->isVisible());
    const int last = TfmSelectGoals::LessThanColumn;
    EXPECT_LE(grid->columnViewportPosition(last) + grid->columnWidth(last), grid->viewport()->width());
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);
    // Every title and every number fits its column.
    for (int c = 1; c < TfmSelectGoals::ColumnCount; ++c) {
      const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
      EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->fontMetrics().horizontalAdvance(title)) << c;
      EXPECT_GE(grid->columnWidth(c), grid->fontMetrics().horizontalAdvance(Cell(d, 0, c))) << c;
    }
    Press(d, "bCancel");
  });
}

// Which cells the user can change, tried on every column as a user tries:
// a double click, F2 and plain typing, each followed by typing and Return,
// and a click. Only "Units" takes text (which nothing reads back), and
// only "Select" ticks on a click.
TEST_F(GoalsDialogTest, OnlyUnitsTakesTextAndOnlySelectTicks) {
  auto window = Start(kTwoGoals);
  struct Case {
    int column;
    QString shown;
    bool takesText;
    QString afterClick;
  };
  using G = TfmSelectGoals;
  const Case cases[] = {
      {G::SelectColumn, "0", false, "1"},        {G::NameColumn, "S21 skirt", false, "S21 skirt"},
      {G::StartColumn, "2300000000", false, "2300000000"}, {G::StopColumn, "2600000000", false, "2600000000"},
      {G::UnitsColumn, "Hz", true, "Hz"},        {G::ValueColumn, "-6", false, "-6"},
      {G::SlopedColumn, "1", false, "1"},        {G::StopValueColumn, "-24", false, "-24"},
      {G::LessThanColumn, "1", false, "1"},
  };
  enum class Way { DoubleClick, F2, Typing };
  const int row = 1;
  for (const Case& c : cases) {
    for (Way way : {Way::DoubleClick, Way::F2, Way::Typing}) {
      SCOPED_TRACE("column " + std::to_string(c.column) + ", way " + std::to_string(int(way)));
      GraphGoals(*window, [&](TfmSelectGoals& d) {
        QTableView* grid = Grid(d);
        const QModelIndex cell = grid->model()->index(row, c.column);
        const QPoint at = grid->visualRect(cell).center();
        ASSERT_EQ(Cell(d, row, c.column), c.shown);
        // The cell made current by keys, so that no click ticks anything.
        ClickCell(grid, row, G::NameColumn);
        for (int step = G::NameColumn; step != c.column; step += step < c.column ? 1 : -1)
          QTest::keyClick(grid, step < c.column ? Qt::Key_Right : Qt::Key_Left);
        ASSERT_EQ(grid->currentIndex(), cell);
        if (way == Way::DoubleClick) {
          if (c.column == G::SelectColumn) return Press(d, "bCancel");  // its clicks tick: tried below
          QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, at);
          QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
          QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
          QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, at);
        } else if (way == Way::F2) {
          QTest::keyClick(grid, Qt::Key_F2);
        }
        for (char key : {'Z', 'z'}) QTest::keyClick(QApplication::focusWidget(), key);
        // Return takes the text typed into an editor; without one it would
        // press OK.
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        const bool editing = editor && editor->parent() == grid->viewport();
        EXPECT_EQ(editing, c.takesText);
        if (editing) QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();  // the editor hands its text over from the event loop
        EXPECT_EQ(Cell(d, row, c.column), c.takesText ? "Zz" : c.shown);
        Press(d, "bCancel");
      });
    }
    SCOPED_TRACE("column " + std::to_string(c.column) + ", a click");
    GraphGoals(*window, [&](TfmSelectGoals& d) {
      ClickCell(Grid(d), row, c.column);
      EXPECT_EQ(Cell(d, row, c.column), c.afterClick);
      Press(d, "bCancel");
    });
  }
  // The typed units changed no goal, and the ticked one is switched on.
  EXPECT_EQ(window->Goals().GetItems(row)->Units, 0);
  EXPECT_TRUE(window->Goals().GetItems(row)->Active);
  EXPECT_FALSE(window->Goals().GetItems(0)->Active);
}

TEST_F(GoalsDialogTest, TicksTakeEffectAtOnceAndOkRedrawsOnlyTheCallingChart) {
  auto window = Start(kTwoGoals);
  SelectGraphs(*window, {0, 1, 2});
  GraphGoals(*window, [&](TfmSelectGoals& d) {
    ClickCell(Grid(d), 0, TfmSelectGoals::SelectColumn);
    EXPECT_EQ(Cell(d, 0, TfmSelectGoals::SelectColumn), "1");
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
    EXPECT_EQ(Rows(d), 0);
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
