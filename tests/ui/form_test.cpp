// The form itself: the menu captions as shown, the Open shortcut, and the
// check marks the View menu's copies carry over from the pop-ups.
#include <QMenuBar>
#include <QTest>

#include "ui/chartview/chartview.h"
#include "ui/window_fixture.h"

namespace crvtest {
namespace {

using FormTest = WindowTest;

TEST_F(FormTest, MenuCaptionsAsShown) {
  auto window = MakeWindow();
  QStringList bar;
  // The bar's top-level actions are compared as an ordered list, so a reordered menu fails as well
  // as a renamed one.
  for (const QAction* menu : Child<QMenuBar>(*window, "MM")->actions()) bar << menu->text();
  EXPECT_EQ(bar, (QStringList{"File", "View", "Tools", "Windows", "Help"}));
  const struct {
    const char* menu;
    QStringList items;
  } menus[] = {
      {"MenuItem2", {"Shift X", "Shift Y", "Smooth"}},
      {"miWindows", {"Graph", "Smith chart", "Matrix", "Statistic", "Settings"}},
      {"miHelp", {"Check updates", "Open examples", "Site news", "Send feedback", "Visit site", "About"}},
  };
  for (const auto& m : menus) {
    SCOPED_TRACE(m.menu);
    // An ASSERT inside this loop ends the whole test, so a menu that fails to open leaves the
    // later menus unchecked.
    QMenu* open = OpenMenu(*window, m.menu);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(MenuTexts(open), m.items);
    CloseMenu(open);
  }
}

TEST_F(FormTest, CtrlOOpensAFileThroughTheOpenDialog) {
  auto window = MakeWindow();
  const QString path = Example("bandpass.s2p");
  // The fake open dialog returns this queued path, so Ctrl+O loads the example without a real file
  // dialog.
  dialogs_->openNames.push_back(path);
  QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
  Settle(*window);
  // Every file or folder dialog appends its title here, so this equality proves exactly one open
  // dialog was shown.
  EXPECT_EQ(dialogs_->dialogTitles, QStringList{"Open snp file"});
  EXPECT_EQ(Status(*window), "Loaded " + path);
}

TEST_F(FormTest, ViewMenuCopiesCarryTheCheckMarksOfThePopups) {
  auto window = MakeWindow();
  OpenByMenu(*window, Example("bandpass.s2p"));
  std::vector<ChartPopupItem> items = LimitsItems(*window);
  items.push_back({"tsGraph", window->GraphView(), window->GraphPopup(), "miShowPoints", nullptr});
  for (const auto& c : items) {
    // Each item is set ticked and then unticked, so the copy must follow the pop-up in both
    // directions.
    for (const bool ticked : {true, false}) {
      SCOPED_TRACE(std::string(c.item) + (ticked ? " ticked" : " unticked"));
      ShowTab(*window, c.tab);
      QAction* original = c.popup->findChild<QAction*>(c.item);
      ASSERT_NE(original, nullptr);
      // Marked as a user marks it: the Settings box for the points, the
      // item itself for the panels.
      if (std::string(c.item) == "miShowPoints") {
        SetTicked(*window, "cbShowPoints", ticked);
      } else if (original->isChecked() != ticked) {
        // Choosing the item toggles it, so it is chosen only when its state differs from the one
        // wanted.
        ASSERT_TRUE(ChoosePopupItem(c.view, c.popup, c.item));
      }
      Activate(*window);

      QMenu* view = OpenMenu(*window, "miView");
      ASSERT_NE(view, nullptr);
      QAction* copy = nullptr;
      // The copy is matched by the same object name as the pop-up item; if several match, the last
      // one is kept.
      for (QAction* action : view->actions())
        if (action->objectName() == c.item) copy = action;
      ASSERT_NE(copy, nullptr);
      // The pop-up item is checked too, so a tick that never took is told apart from a copy that
      // did not follow it.
      EXPECT_EQ(original->isChecked(), ticked);
      EXPECT_TRUE(copy->isCheckable());
      EXPECT_EQ(copy->isChecked(), ticked);
      CloseMenu(view);
    }
  }
}

}  // namespace
}  // namespace crvtest
