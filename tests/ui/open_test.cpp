// Opening files: File > Open, drops and the command line, end to end.
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMimeData>
#include <QUrl>
#include <cmath>

#include "charts/uchartinfo.h"
#include "charts/usmithhelper.h"
#include "data/usnp.h"
#include "plot/tchart.h"
#include "ui/chartview/chartview.h"
#include "ui/window_fixture.h"

namespace crvtest {
namespace {

using OpenTest = WindowTest;

// These are the automatic traces for bandpass, in order: the dB magnitude of S1,1, S2,2 and S2,1,
// each followed by two spaces and the file name.
const std::vector<std::string> kBandpassTraces = {"DB |S1,1|  bandpass", "DB |S2,2|  bandpass",
                                                  "DB |S2,1|  bandpass"};

// Records the status bar text at the moment a message box is asked for.
class StatusAtMessage : public FakeDialogs {
 public:
  // The fake holds a reference to the caller's pointer, so it can be installed before the window
  // exists and see the window once the test sets it.
  explicit StatusAtMessage(const TfmMain*& window) : FWindow(window) {}
  // It records the status bar text first and then delegates, so the base fake still records the
  // message and returns its answer.
  Answer Message(QWidget* parent, const QString& title, const QString& text, Icon icon,
                 const QList<Answer>& buttons) override {
    // A null window records an empty string, so messages before the pointer is set, or after it is
    // reset, never touch a window.
    statusSeen << (FWindow ? WindowTest::Status(*FWindow) : QString());
    return FakeDialogs::Message(parent, title, text, icon, buttons);
  }
  QStringList statusSeen;

 private:
  // This is a reference to the test's pointer variable: that variable must outlive this fake and
  // must be reset to null before the window it points to is destroyed.
  const TfmMain*& FWindow;
};

// Radius of the Smith grid's rim (series 1), from its first point.
double RimRadius(const TChart& chart) {
  // Series 1 is the rim; its first point lies on the circle.
  const TChartSeries& rim = chart.Series(1);
  // The distance of that point from the origin is the radius, which is 50 on the grid for 50 ohm.
  return std::hypot(rim.GetXValue(0), rim.GetYValue(0));
}

TEST_F(OpenTest, WithoutArgumentsTheWindowStartsEmptyWithTheVersionInTheCaption) {
  auto window = MakeWindow();
  // With no file open, the caption ends in two spaces; an opening appends the file name after
  // them.
  EXPECT_EQ(window->windowTitle(), "Corvina v0.1.0 build 0  ");
  EXPECT_EQ(Child<QLabel>(*window, "pVersion")->text(), "v0.1.0 build 0");
  EXPECT_EQ(CurrentTab(*window), "tsGraph");
  EXPECT_EQ(window->GraphChart().SeriesCount(), 0u);
  // With no file, only the 29 grid series exist.
  EXPECT_EQ(window->SmithChart().SeriesCount(), 29u);  // the grid for 50 ohm
  EXPECT_NEAR(RimRadius(window->SmithChart()), 50.0, 1e-9);
  // The empty graph is drawn over a widened span; its edits read "0".
  for (const char* edit : {"edFromFrequency", "edToFrequency", "edYMin", "edYMax"})
    EXPECT_EQ(EditText(*window, edit), "0") << edit;
}

TEST_F(OpenTest, ALongPathFromTheCommandLineShowsElidedWithinTheScreen) {
  // Seventeen folders of 200 characters: a path of some 3,600.
  std::string folder;
  // Each pass adds 201 characters, so the folders alone come to 3,417; the file name and Home()
  // push the path past 3,500.
  for (int i = 0; i < 17; ++i) folder += std::string(200, 'd') + "/";
  const QString path =
      WriteFile(folder + std::string(150, 'f') + ".s2p", ReadBytes(Example("bandpass.s2p").toStdString()));
  ASSERT_GT(path.size(), 3500);
  // chopped(4) drops ".s2p", so the missing path ends in "-missing.s2p" beside the real file.
  const QString missing = path.chopped(4) + "-missing.s2p";
  struct Case {
    QString path;
    QString start;  // the status text starts so
    QString end;    // and ends so
  };
  // The reason of a failure names the path again: the status bar keeps the
  // start and the end of so long a text.
  const Case cases[] = {{path, "Loaded " + path, ".s2p"},
                        {missing, "File open failed: " + missing.left(1000), "-missing.s2p: no such file)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start.left(20).toStdString());
    // The path is handed over as a command-line argument.
    auto window = MakeWindow({c.path});
    EXPECT_TRUE(FitToTheScreen(*window));
    const QString status = Status(*window);
    EXPECT_TRUE(status.startsWith(c.start) && status.endsWith(c.end)) << status.right(200).toStdString();
    // The text is too long for the label, so the label must draw it elided.
    EXPECT_TRUE(DrawsElided(Child<ElidedLabel>(*window, "lStatus")));
    // The shown text keeps at least its first 12 characters, for example "Loaded " plus the first
    // five characters of the path.
    EXPECT_TRUE(ShownStatus(*window).startsWith(c.start.left(12))) << ShownStatus(*window).toStdString();
    EXPECT_TRUE(ShownStatus(*window).endsWith(c.end)) << ShownStatus(*window).toStdString();
  }
  // Only the missing file raises a message box; the good path opens without one.
  EXPECT_EQ(dialogs_->messages.size(), 1);
}

TEST_F(OpenTest, TwoPortFileFromTheMenuEndToEnd) {
  auto window = MakeWindow();
  const QString path = Example("bandpass.s2p");
  OpenByMenu(*window, path);

  // The open dialog is asked for exactly once, with this title.
  EXPECT_EQ(dialogs_->dialogTitles, QStringList{"Open snp file"});
  EXPECT_EQ(dialogs_->dialogFilters.value(0), "All files (*);;SNP files (*.s?p);;TS files (*.ts);;S2P files (*.s2p)");
  EXPECT_TRUE(dialogs_->messages.isEmpty());
  EXPECT_EQ(window->windowTitle(), "Corvina v0.1.0 build 0  bandpass");
  EXPECT_EQ(Status(*window), "Loaded " + path);
  EXPECT_EQ(CurrentTab(*window), "tsGraph");

  // Automatic traces in their order; the "as previous" S1,1 is a duplicate.
  EXPECT_EQ(SeriesTitles(window->GraphChart()), kBandpassTraces);
  // The S2,1 trace has one point per frequency in the file.
  EXPECT_EQ(window->GraphChart().Series(2).Count(), std::size_t(window->SNP().NetworkData.GetCount()));
  EXPECT_EQ(Child<QComboBox>(*window, "cbUnits")->currentText(), "GHz");
  EXPECT_EQ(window->GraphView()->xAxis->label(), "Frequency (GHz)");
  // The graph range spans the file's frequencies, 1 to 3 GHz.
  EXPECT_EQ(EditText(*window, "edFromFrequency"), "1");
  EXPECT_EQ(EditText(*window, "edToFrequency"), "3");

  // The grid shows the first point; the combos know two ports.
  const auto* grid = Child<QTableView>(*window, "SG");
  // The grid has 3 rows and 3 columns: one header row and one header column, plus a row and a
  // column for each of the two ports.
  EXPECT_EQ(grid->model()->rowCount(), 3);
  EXPECT_EQ(grid->model()->columnCount(), 3);
  // Cell (1,0) is the row header for port 1, and cell (0,2) is the column header for port 2.
  EXPECT_EQ(CellText(*window, 1, 0), "1");
  EXPECT_EQ(CellText(*window, 0, 2), "2");
  EXPECT_EQ(EditText(*window, "edCurrentFrequency"), "1");
  // The frequency box shows the unit in upper case.
  EXPECT_EQ(Child<QGroupBox>(*window, "gbFrequency")->title(), "Frequency, GHZ");
  EXPECT_EQ(Child<QLabel>(*window, "lFreqUnits")->text(), "GHZ");
  EXPECT_EQ(Child<QComboBox>(*window, "cbSX")->count(), 2);
  EXPECT_EQ(Child<QComboBox>(*window, "cbSmithIndex")->itemText(1), "S2,2");
  EXPECT_EQ(Child<QLabel>(*window, "lThreshMax")->text(), "0");

  // The Smith chart: grid, then S1,1 at position 29, the only tool target.
  const TChart& smith = window->SmithChart();
  // 30 series: the 29 grid series plus S1,1.
  ASSERT_EQ(smith.SeriesCount(), 30u);
  EXPECT_EQ(smith.Series(29).Title(), "S1,1 bandpass");
  // The crosshair and hint tools target only the trace, never the grid series.
  EXPECT_EQ(window->SmithView()->crosshairTool().Targets.Ids(), std::vector<SeriesId>{smith.Series(29).Id()});
  EXPECT_EQ(window->SmithView()->hintTool().Targets.Ids(), std::vector<SeriesId>{smith.Series(29).Id()});
  EXPECT_EQ(Child<QComboBox>(*window, "cbSmithUnits")->currentText(), "GHz");
  EXPECT_EQ(EditText(*window, "edSmithFrom"), "1");
  EXPECT_EQ(EditText(*window, "edSmithTo"), "3");
}

TEST_F(OpenTest, StatusShowsLoadingWhileTheFileIsRead) {
  // The pointer stays null until the window exists, so any message raised during construction
  // records an empty status.
  const TfmMain* watched = nullptr;
  auto fake = std::make_unique<StatusAtMessage>(watched);
  StatusAtMessage* seen = fake.get();
  // The fake is installed before MakeWindow so that the window uses it.
  SetAppDialogs(std::move(fake));
  auto window = MakeWindow();
  watched = window.get();
  const QString missing = QString::fromStdString((Home() / "absent.s2p").string());
  // The fake open dialog answers with the missing file's path.
  seen->openNames.push_back(missing);
  ChooseMenuItem(*window, "miFile", "miOpen");
  // When the error box is asked for, the status already reads "Loading from …": the status is set
  // before the read, and the error box comes before the failure status.
  EXPECT_EQ(seen->statusSeen, QStringList{"Loading from " + missing});
  // The pointer is reset before the window is destroyed, so the fake never reads a window that is
  // gone.
  watched = nullptr;
}

TEST_F(OpenTest, DropOpensInOrderAndStopsAtTheFirstFailure) {
  auto window = MakeWindow();
  const QString first = Example("rlc_load.s1p");
  const QString missing = QString::fromStdString((Home() / "absent.s2p").string());
  const QString third = Example("bandpass.s2p");

  QMimeData mime;
  // The drop carries three files: a good one, a missing one, and a good one after it.
  mime.setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(missing), QUrl::fromLocalFile(third)});
  // The drag enters first: Qt delivers a drop only to the widget it entered.
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window.get(), &enter);
  // The window accepts a drag carrying URLs.
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window.get(), &drop);

  // The first file is opened; the third is never opened because the missing second file stops the
  // run.
  EXPECT_EQ(window->windowTitle(), "Corvina v0.1.0 build 0  rlc_load");
  EXPECT_EQ(SeriesTitles(window->GraphChart()), std::vector<std::string>{"DB |S1,1|  rlc_load"});
  // The missing file gives exactly one error, named in both the box and the status bar.
  ASSERT_EQ(dialogs_->messages.size(), 1);
  const QString reason = "cannot open " + missing + ": no such file";
  EXPECT_EQ(dialogs_->messages[0].text, "File open failed\n" + missing + "\n" + reason);
  EXPECT_EQ(Status(*window), "File open failed: " + missing + " (" + reason + ")");
}

TEST_F(OpenTest, KeepChartsAddsBesideEarlierTraces) {
  auto window = MakeWindow();
  SetTicked(*window, "cbKeepCharts", true);
  OpenByMenu(*window, Example("bandpass.s2p"));
  // Opening the same file a second time adds no duplicate traces, neither on the graph nor on the
  // Smith chart.
  OpenByMenu(*window, Example("bandpass.s2p"));
  EXPECT_EQ(SeriesTitles(window->GraphChart()), kBandpassTraces);
  EXPECT_EQ(window->SmithChart().SeriesCount(), 30u);

  OpenByMenu(*window, Example("rlc_load.s1p"));
  std::vector<std::string> expected = kBandpassTraces;
  expected.push_back("DB |S1,1|  rlc_load");
  EXPECT_EQ(SeriesTitles(window->GraphChart()), expected);
  // 31 series: the grid, bandpass S1,1 at 29, and rlc_load S1,1 at 30.
  ASSERT_EQ(window->SmithChart().SeriesCount(), 31u);
  EXPECT_EQ(window->SmithChart().Series(30).Title(), "S1,1 rlc_load");
  // rlc_load is in MHz: the earlier traces were rescaled with the graph.
  EXPECT_EQ(Child<QComboBox>(*window, "cbUnits")->currentText(), "MHz");
  // 1 GHz becomes 1000 MHz once the graph is rescaled.
  EXPECT_DOUBLE_EQ(window->GraphChart().Series(0).GetXValue(0), 1000.0);
}

TEST_F(OpenTest, WithoutKeepChartsAnOpeningReplacesTheTraces) {
  auto window = MakeWindow();
  OpenByMenu(*window, Example("bandpass.s2p"));
  OpenByMenu(*window, Example("rlc_load.s1p"));
  // Without Keep charts, only the new file's trace remains.
  EXPECT_EQ(SeriesTitles(window->GraphChart()), std::vector<std::string>{"DB |S1,1|  rlc_load"});
  ASSERT_EQ(window->SmithChart().SeriesCount(), 30u);
  EXPECT_EQ(window->SmithChart().Series(29).Title(), "S1,1 rlc_load");
}

TEST_F(OpenTest, ANewFileFitsTheSmithView) {
  auto window = MakeWindow();
  OpenByMenu(*window, Example("bandpass.s2p"));
  ShowTab(*window, "tsSmith");
  ChartView* view = window->SmithView();
  // Three wheel steps zoom the Smith view in before the next opening.
  for (int i = 0; i < 3; ++i) Wheel(view, PixelOf(view, 40, 0), 1);
  ASSERT_TRUE(window->SmithChart().IsZoomed());

  OpenByMenu(*window, Example("rlc_load.s1p"));
  // The tab is shown again so the view is laid out for the new file.
  ShowTab(*window, "tsSmith");
  const TChart& chart = window->SmithChart();
  EXPECT_FALSE(chart.IsZoomed());
  const ViewRectangle shown = chart.CurrentExtent();
  const TChartSeries& trace = chart.Series(29);
  ASSERT_GT(trace.Count(), 0u);
  // Every point of the new trace must lie inside the shown extent, so the view was refitted and
  // not left at the old zoom.
  for (std::size_t i = 0; i < trace.Count(); ++i) {
    const TDoublePoint p = trace.GraphPoint(i);
    EXPECT_TRUE(shown.XMin <= p.X && p.X <= shown.XMax && shown.YMin <= p.Y && p.Y <= shown.YMax) << i;
  }
}

TEST_F(OpenTest, AnUnusableReferenceResistanceFallsBackToFiftyOhmAndSaysSo) {
  auto window = MakeWindow();
  // Three unusable references: text that is not a number, zero, and a negative value.
  const char* references[] = {"R abc", "R 0", "R -50"};
  int opened = 0;
  for (const char* reference : references) {
    SCOPED_TRACE(reference);
    // S11 = 0.5 + 0.5j at 100 MHz.
    const QString path = WriteFile("odd.s1p", std::string("# MHz S RI ") + reference + "\n100 0.5 0.5\n");
    OpenByMenu(*window, path);
    if (!Status(*window).startsWith("Loaded")) continue;  // a reader that refuses the line is as good
    ++opened;
    // substr(2) drops the leading "R ", leaving the value as written in the file.
    const std::string value = std::string(reference).substr(2);
    EXPECT_EQ(Status(*window), "Loaded " + path + "; the file's reference resistance \"" +
                                   QString::fromStdString(value) + "\" is unusable, the Smith chart uses 50 Ohm");
    EXPECT_TRUE(Log(*window).contains("is unusable"));
    const TChart& smith = window->SmithChart();
    ASSERT_EQ(smith.SeriesCount(), 30u);
    // The grid stays the 50 ohm grid.
    EXPECT_NEAR(RimRadius(smith), 50.0, 1e-9);
    // The trace stands on the same 50 ohm grid: z0 times the reflection.
    const TDoublePoint p = smith.Series(29).GraphPoint(0);
    // 0.5 × 50 = 25 for both coordinates.
    EXPECT_NEAR(p.X, 25.0, 1e-9);
    EXPECT_NEAR(p.Y, 25.0, 1e-9);
    // z = (1+Γ)/(1−Γ) with Γ = 0.5+0.5j gives (1.5+0.5j)/(0.5−0.5j) = 1+2j; times 50 ohm that is
    // 50 ohm real and 100 ohm imaginary.
    EXPECT_EQ(smith.Series(29).GetLabel(0), "Freq: 100 MHz Re: 50 Ohm Im: 100 Ohm");
  }
  // At least one of the three references must have opened for the checks above to count.
  EXPECT_GT(opened, 0);

  // A usable 75 ohm reference gets the plain status, with no note.
  OpenByMenu(*window, Fixture("load75.s1p"));
  EXPECT_EQ(Status(*window), "Loaded " + Fixture("load75.s1p"));
}

TEST_F(OpenTest, FailedOpeningKeepsThePreviousFile) {
  // The three fixtures cover a broken file, a file without data, and a file that does not exist.
  const char* failing[] = {"broken.s2p", "nodata.s2p", "absent.s2p"};
  for (const char* name : failing) {
    SCOPED_TRACE(name);
    auto window = MakeWindow();
    OpenByMenu(*window, Example("bandpass.s2p"));
    const std::vector<std::string> graph = SeriesTitles(window->GraphChart());
    const std::size_t smithSeries = window->SmithChart().SeriesCount();
    // This grid cell is saved so the test can show the grid is left untouched by the failure.
    const QString cell = CellText(*window, 1, 2);
    dialogs_->messages.clear();

    OpenByMenu(*window, Fixture(name));

    ASSERT_EQ(dialogs_->messages.size(), 1);
    EXPECT_EQ(dialogs_->messages[0].title, "Error");
    EXPECT_TRUE(dialogs_->messages[0].text.startsWith("File open failed\n" + Fixture(name) + "\n"));
    EXPECT_EQ(dialogs_->messages[0].icon, Dialogs::Icon::Error);
    // The error box has the Error icon and a Close button only.
    EXPECT_EQ(dialogs_->messages[0].buttons, QList<Dialogs::Answer>{Dialogs::Answer::Close});
    // The caption still names the previous file.
    EXPECT_EQ(window->windowTitle(), "Corvina v0.1.0 build 0  bandpass");
    EXPECT_EQ(SeriesTitles(window->GraphChart()), graph);
    EXPECT_EQ(window->SmithChart().SeriesCount(), smithSeries);
    EXPECT_EQ(CellText(*window, 1, 2), cell);
    EXPECT_EQ(Child<QComboBox>(*window, "cbSX")->count(), 2);
    EXPECT_TRUE(Status(*window).startsWith("File open failed: " + Fixture(name) + " (")) << Status(*window).toStdString();
  }
}

TEST_F(OpenTest, CommandLineOpensTheFirstArgumentOnly) {
  // The second argument is ignored; only rlc_load opens.
  auto window = MakeWindow({Example("rlc_load.s1p"), Example("bandpass.s2p")});
  EXPECT_EQ(window->windowTitle(), "Corvina v0.1.0 build 0  rlc_load");
  EXPECT_EQ(Status(*window), "Loaded " + Example("rlc_load.s1p"));
}

}  // namespace
}  // namespace crvtest
