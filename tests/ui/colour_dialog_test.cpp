// The trace colour dialog's colour choice as the user meets it: a trace's
// colour cell opens the desktop's colour dialog at black, with the
// program's presets as its custom colours.
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "plot/tchart.h"
#include "support/whenshown.h"
#include "ui/chartview/chartview.h"
#include "ui/window_fixture.h"

namespace crvtest {
namespace {

using ColourDialogTest = WindowTest;

// The desktop's own dialogs while the object lives; fakes again after.
class DesktopDialogsInUse {
 public:
  explicit DesktopDialogsInUse(ScopedFakeDialogs& fakes) : fakes_(fakes) { SetAppDialogs(nullptr); }
  ~DesktopDialogsInUse() {
    auto fake = std::make_unique<FakeDialogs>();
    fakes_.dialogs = fake.get();
    SetAppDialogs(std::move(fake));
  }

 private:
  ScopedFakeDialogs& fakes_;
};

// The colours of a grid of colour cells as drawn, row by row: the middle
// pixel of each cell.
std::vector<QStringList> CellColours(QWidget* cells, int rows, int columns) {
  const QImage image = cells->grab().toImage();
  const int width = cells->width() / columns;
  const int height = cells->height() / rows;
  std::vector<QStringList> shown(static_cast<std::size_t>(rows));
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      shown[std::size_t(r)] << image.pixelColor(c * width + width / 2, r * height + height / 2).name();
  return shown;
}

// The cells under a caption of the dialog: the caption's buddy.
QWidget* CellsUnder(QDialog* dialog, const QString& caption) {
  for (QLabel* label : dialog->findChildren<QLabel*>())
    if (label->text().remove('&') == caption) return label->buddy();
  return nullptr;
}

TEST_F(ColourDialogTest, ATracesColourCellOpensAtBlackWithThePresetCustomColours) {
  auto window = MakeWindow();
  OpenByMenu(*window, Example("bandpass.s2p"));
  const TChartSeries& trace = window->GraphChart().Series(0);
  const TColor before = trace.SeriesColor();

  std::vector<QStringList> custom;
  QColor startedAt;
  ModalHandler traces([&](QDialog* dialog) {
    QWidget* colourCell = dialog->findChild<QTableWidget*>("sgColors")->cellWidget(0, 2);
    ASSERT_NE(colourCell, nullptr);
    DesktopDialogsInUse desktop(dialogs_);
    WhenShown picker([&](QDialog* shown) {
      auto* colours = qobject_cast<QColorDialog*>(shown);
      if (!colours) return;
      startedAt = colours->currentColor();
      QWidget* cells = CellsUnder(shown, "Custom colors");
      EXPECT_NE(cells, nullptr);
      if (cells) custom = CellColours(cells, 2, 8);
      ClickOn(shown->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel));
    });
    ClickOn(colourCell);
    ClickOn(dialog->findChild<QPushButton*>("bOK"));
  });
  ASSERT_TRUE(RightClickPath(window->GraphView(), window->GraphPopup(), {"miTraces"}));
  ASSERT_TRUE(traces.Done());

  // The first sixteen presets, which is as many as the dialog holds, filled
  // in column by column.
  EXPECT_EQ(custom, (std::vector<QStringList>{
                        {"#000000", "#008000", "#000080", "#008080", "#c0c0c0", "#00ff00", "#0000ff", "#00ffff"},
                        {"#800000", "#808000", "#800080", "#808080", "#ff0000", "#ffff00", "#ff00ff", "#ffffff"},
                    }));
  EXPECT_EQ(startedAt, QColor(Qt::black));
  EXPECT_EQ(trace.SeriesColor(), before);  // cancelled
}

}  // namespace
}  // namespace crvtest
