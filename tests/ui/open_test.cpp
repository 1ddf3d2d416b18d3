// Opening files: File > Open, drops and the command line, end to end.
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QTabWidget>
#include <QUrl>

#include "charts/uchartinfo.h"
#include "charts/usmithhelper.h"
#include "data/usnp.h"
#include "plot/tchart.h"
#include "ui/chartview.h"
#include "ui/window_fixture.h"

namespace crvtest {
namespace {

using OpenTest = WindowTest;

const std::vector<std::string> kBandpassTraces = {"DB |S1,1|  bandpass", "DB |S2,2|  bandpass",
                                                  "DB |S2,1|  bandpass"};

// Records the status bar text at the moment a message box is asked for.
class StatusAtMessage : public FakeDialogs {
 public:
  explicit StatusAtMessage(const TfmMain*& window) : FWindow(window) {}
  Answer Message(QWidget* parent, const QString& title, const QString& text, Icon icon,
                 const QList<Answer>& buttons) override {
    statusSeen << (FWindow ? FWindow->StatusText() : QString());
    return FakeDialogs::Message(parent, title, text, icon, buttons);
  }
  QStringList statusSeen;

 private:
  const TfmMain*& FWindow;
};

TEST_F(OpenTest, TwoPortFileFromTheMenuEndToEnd) {
  auto window = MakeWindow();
  const QString path = Example("bandpass.s2p");
  dialogs_->openNames.push_back(path);
  window->miOpenClick();

  EXPECT_EQ(dialogs_->dialogTitles, QStringList{"Open snp file"});
  EXPECT_EQ(dialogs_->dialogFilters.value(0), TfmMain::OpenDialogFilter());
  EXPECT_TRUE(dialogs_->messages.isEmpty());
  EXPECT_EQ(window->windowTitle(), window->StringVersion().prepend("Corvina ") + "  bandpass");
  EXPECT_EQ(window->StatusText(), "Loaded " + path);
  EXPECT_EQ(Child<QTabWidget>(*window, "PC")->currentWidget()->objectName(), "tsGraph");

  // Automatic traces in their order; the "as previous" S1,1 is a duplicate.
  EXPECT_EQ(SeriesTitles(window->GraphChart()), kBandpassTraces);
  EXPECT_EQ(window->GraphChart().Series(2).Count(), std::size_t(window->SNP().NetworkData.GetCount()));
  EXPECT_EQ(Child<QComboBox>(*window, "cbUnits")->currentIndex(), fuGHz);
  EXPECT_EQ(window->GraphChart().BottomAxisTitle(), "Frequency (GHz)");

  // The grid shows the first point; the combos know two ports.
  const auto* grid = Child<QTableWidget>(*window, "SG");
  EXPECT_EQ(grid->rowCount(), 3);
  EXPECT_EQ(grid->columnCount(), 3);
  EXPECT_EQ(CellText(*window, 1, 0), "1");
  EXPECT_EQ(CellText(*window, 0, 2), "2");
  EXPECT_EQ(Child<QLineEdit>(*window, "edCurrentFrequency")->text(), "1");
  EXPECT_EQ(Child<QGroupBox>(*window, "gbFrequency")->title(), "Frequency, GHZ");
  EXPECT_EQ(Child<QLabel>(*window, "lFreqUnits")->text(), "GHZ");
  EXPECT_EQ(Child<QComboBox>(*window, "cbSX")->count(), 2);
  EXPECT_EQ(Child<QComboBox>(*window, "cbSmithIndex")->itemText(1), "S2,2");

  // The Smith chart: grid, then S1,1 at position 29, the only tool target.
  const TChart& smith = window->SmithChart();
  ASSERT_EQ(smith.SeriesCount(), 30u);
  EXPECT_EQ(smith.Series(29).Title(), "S1,1 bandpass");
  EXPECT_EQ(window->SmithView()->crosshairTool().Targets.Ids(), std::vector<SeriesId>{smith.Series(29).Id()});
  EXPECT_EQ(window->SmithView()->hintTool().Targets.Ids(), std::vector<SeriesId>{smith.Series(29).Id()});
  EXPECT_EQ(window->SmithHelper().DisplayUnits(), fuGHz);

  // The threshold spans the whole file in dB.
  EXPECT_LT(window->MinThreshold, -100.0);
  EXPECT_GT(window->MaxThreshold, -0.001);
  EXPECT_LE(window->MaxThreshold, 0.0);
}

TEST_F(OpenTest, StatusShowsLoadingWhileTheFileIsRead) {
  const TfmMain* watched = nullptr;
  auto fake = std::make_unique<StatusAtMessage>(watched);
  StatusAtMessage* seen = fake.get();
  SetAppDialogs(std::move(fake));
  auto window = MakeWindow();
  watched = window.get();
  const QString missing = WriteFile("x.s2p", "") + ".missing";
  EXPECT_FALSE(window->OpenFile(missing));
  EXPECT_EQ(seen->statusSeen, QStringList{"Loading from " + missing});
  watched = nullptr;
}

TEST_F(OpenTest, DropOpensInOrderAndStopsAtTheFirstFailure) {
  auto window = MakeWindow();
  const QString first = Example("rlc_load.s1p");
  const QString missing = QString::fromStdString((Home() / "absent.s2p").string());
  const QString third = Example("bandpass.s2p");

  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(missing), QUrl::fromLocalFile(third)});
  // The drag enters first: Qt delivers a drop only to the widget it entered.
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window.get(), &drop);

  EXPECT_EQ(window->SNP().GetShortFileName(), "rlc_load");
  EXPECT_EQ(SeriesTitles(window->GraphChart()), std::vector<std::string>{"DB |S1,1|  rlc_load"});
  ASSERT_EQ(dialogs_->messages.size(), 1);
  const QString reason = "cannot open " + missing + ": no such file";
  EXPECT_EQ(dialogs_->messages[0].text, "File open failed\n\r" + missing + "\n\r" + reason);
  EXPECT_EQ(window->StatusText(), "File open failed: " + missing + " (" + reason + ")");
}

TEST_F(OpenTest, DroppedFilesAllOpenWhenEveryOneReads) {
  auto window = MakeWindow();
  EXPECT_TRUE(window->FormDropFiles({Example("rlc_load.s1p"), Example("divider.s3p")}));
  EXPECT_EQ(window->SNP().GetShortFileName(), "divider");
  EXPECT_EQ(SeriesTitles(window->GraphChart()),
            (std::vector<std::string>{"DB |S1,1|  divider", "DB |S2,2|  divider", "DB |S2,1|  divider",
                                      "DB |S3,3|  divider", "DB |S3,1|  divider"}));
}

TEST_F(OpenTest, KeepChartsAddsBesideEarlierTraces) {
  auto window = MakeWindow();
  Child<QCheckBox>(*window, "cbKeepCharts")->setChecked(true);
  ASSERT_TRUE(window->OpenFile(Example("bandpass.s2p")));
  ASSERT_TRUE(window->OpenFile(Example("bandpass.s2p")));
  EXPECT_EQ(SeriesTitles(window->GraphChart()), kBandpassTraces);
  EXPECT_EQ(window->SmithChart().SeriesCount(), 30u);

  ASSERT_TRUE(window->OpenFile(Example("rlc_load.s1p")));
  std::vector<std::string> expected = kBandpassTraces;
  expected.push_back("DB |S1,1|  rlc_load");
  EXPECT_EQ(SeriesTitles(window->GraphChart()), expected);
  ASSERT_EQ(window->SmithChart().SeriesCount(), 31u);
  EXPECT_EQ(window->SmithChart().Series(30).Title(), "S1,1 rlc_load");
  // rlc_load is in MHz: the earlier traces were rescaled with the graph.
  EXPECT_EQ(window->ChartHelper().Units(), fuMHz);
  EXPECT_DOUBLE_EQ(window->GraphChart().Series(0).GetXValue(0), 1000.0);
}

TEST_F(OpenTest, WithoutKeepChartsAnOpeningReplacesTheTraces) {
  auto window = MakeWindow();
  ASSERT_TRUE(window->OpenFile(Example("bandpass.s2p")));
  ASSERT_TRUE(window->OpenFile(Example("rlc_load.s1p")));
  EXPECT_EQ(SeriesTitles(window->GraphChart()), std::vector<std::string>{"DB |S1,1|  rlc_load"});
  ASSERT_EQ(window->SmithChart().SeriesCount(), 30u);
  EXPECT_EQ(window->SmithChart().Series(29).Title(), "S1,1 rlc_load");
}

TEST_F(OpenTest, FailedOpeningKeepsThePreviousFile) {
  const char* failing[] = {"broken.s2p", "nodata.s2p", "absent.s2p"};
  for (const char* name : failing) {
    SCOPED_TRACE(name);
    auto window = MakeWindow();
    ASSERT_TRUE(window->OpenFile(Example("bandpass.s2p")));
    const std::vector<std::string> graph = SeriesTitles(window->GraphChart());
    const std::size_t smithSeries = window->SmithChart().SeriesCount();
    const QString caption = window->windowTitle();
    const QString cell = CellText(*window, 1, 2);
    dialogs_->messages.clear();

    EXPECT_FALSE(window->OpenFile(Fixture(name)));

    ASSERT_EQ(dialogs_->messages.size(), 1);
    EXPECT_EQ(dialogs_->messages[0].title, "Error");
    EXPECT_TRUE(dialogs_->messages[0].text.startsWith("File open failed\n\r" + Fixture(name) + "\n\r"));
    EXPECT_EQ(dialogs_->messages[0].icon, Dialogs::Icon::Error);
    EXPECT_EQ(dialogs_->messages[0].buttons, QList<Dialogs::Answer>{Dialogs::Answer::Close});
    EXPECT_EQ(window->SNP().GetShortFileName(), "bandpass");
    EXPECT_GT(window->SNP().NetworkData.GetCount(), 0);
    EXPECT_EQ(SeriesTitles(window->GraphChart()), graph);
    EXPECT_EQ(window->SmithChart().SeriesCount(), smithSeries);
    EXPECT_EQ(window->windowTitle(), caption);
    EXPECT_EQ(CellText(*window, 1, 2), cell);
    EXPECT_EQ(Child<QComboBox>(*window, "cbSX")->count(), 2);
    EXPECT_TRUE(window->StatusText().startsWith("File open failed: " + Fixture(name) + " ("));
  }
  // The log tells why the reader refused the file.
  auto window = MakeWindow();
  EXPECT_FALSE(window->OpenFile(Fixture("broken.s2p")));
  EXPECT_TRUE(window->StatusText().contains("form no square matrix")) << window->StatusText().toStdString();
}

TEST_F(OpenTest, CommandLineOpensTheFirstArgumentOnly) {
  auto window = MakeWindow({Example("rlc_load.s1p"), Example("bandpass.s2p")});
  EXPECT_EQ(window->SNP().GetShortFileName(), "rlc_load");
  EXPECT_EQ(window->StatusText(), "Loaded " + Example("rlc_load.s1p"));
}

TEST_F(OpenTest, WithoutArgumentsTheWindowStartsEmptyOnTheGraphTab) {
  auto window = MakeWindow();
  EXPECT_EQ(window->windowTitle(), "Corvina " + window->StringVersion() + "  ");
  EXPECT_EQ(window->GraphChart().SeriesCount(), 0u);
  EXPECT_EQ(window->SmithChart().SeriesCount(), 29u);  // the grid for 50 ohm
  EXPECT_EQ(Child<QTabWidget>(*window, "PC")->currentWidget()->objectName(), "tsGraph");
  EXPECT_EQ(window->P_Limit, 20);
}

}  // namespace
}  // namespace crvtest
