// Chart export: images of each format through the save dialog, the guard
// that never overwrites the data file, atomic writes, the clipboard, and
// the Smith traces as CSV files in both layouts.
#include <sys/resource.h>

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QUrl>
#include <csignal>
#include <cstdlib>

#include "charts/usmithgrid.h"
#include "plot/tchart.h"
#include "ui/chartview/chartcolor.h"
#include "ui/chartview/chartview.h"
#include "ui/image_probe.h"
#include "ui/window_fixture.h"

namespace crvtest {
namespace {

namespace fs = std::filesystem;
using ExportTest = WindowTest;

// Turns a path into the file URL string that the fake dialogs record in openedUrls, so each
// expected opening is compared in the same form.
QString Url(const fs::path& path) { return QUrl::fromLocalFile(QString::fromStdString(path.string())).toString(); }

// Writes beyond `bytes` fail for the life of the object, as on a full disk.
class FileSizeLimit {
 public:
  // Lowers only the soft limit and keeps the hard one, so the destructor can raise it back.
  // SIGXFSZ is ignored first: with its default action a write past the limit ends the whole test
  // process, while ignored it makes the write fail with an error the program can report.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The limit is restored before the handler, so no write between the two steps can meet the low
  // limit with SIGXFSZ back at its default action.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldHandler_);
  }

 private:
  // Both the soft and hard limits in force at construction; the constructor copies them so only
  // rlim_cur changes.
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

// A two-port file whose S1,1 and S2,2 give the number forms of both layouts:
// |G| = 0.5 at -90 degrees (z = 30 - j40 Ohm) and |G| = 2e-8 at 0 degrees.
const char* const kTwoPort =
    "# GHz S MA R 50\n"
    "0.5 0.5 -90 0 0 0 0 2e-8 0\n"
    "1 2e-8 0 0 0 0 0 0.5 -90\n";

// PNG and BMP are lossless, so the trace colour must appear exactly; JPEG is lossy, so a tolerance
// of 40 lets its compression shift the colour. The reader reports "jpeg" for a file with the "jpg"
// extension.
TEST_F(ExportTest, ImagesOfEachFormatDecodeAtTheChartSizeWithATrace) {
  auto window = MakeWindow();
  OpenByMenu(*window, Example("bandpass.s2p"));
  ChartView* graph = window->GraphView();
  const QColor trace = ToQColor(window->GraphChart().Series(0).SeriesColor());
  const struct {
    const char* item;
    const char* extension;
    const char* decoded;
    int tolerance;
  } cases[] = {{"miAsPNG", "png", "png", 0}, {"miAsBMP", "bmp", "bmp", 0}, {"miAsJPG", "jpg", "jpeg", 40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    // A name typed without a suffix gets the format's own.
    dialogs_->saveNames.push_back(QString::fromStdString((Home() / "graph").string()));
    // Each save pops one queued name from saveNames. Here the name is "graph" with no suffix, and
    // the file is expected at graph.png, graph.bmp or graph.jpg.
    ChooseMenuPath(*window, "miFile", {"miSave", c.item});
    const fs::path saved = Home() / (std::string("graph.") + c.extension);
    ASSERT_TRUE(fs::exists(saved)) << Status(*window).toStdString();
    QImageReader reader(QString::fromStdString(saved.string()));
    EXPECT_EQ(reader.format(), c.decoded);
    const QImage image = reader.read();
    EXPECT_EQ(image.size(), graph->size());
    EXPECT_TRUE(HasColour(image, trace, c.tolerance));
    // The default suffix the program gave the save dialog for this format.
    EXPECT_EQ(dialogs_->saveSuffixes.last(), c.extension);
    // After a successful save, the file is handed to the desktop to open, and the fake records its
    // URL.
    EXPECT_EQ(dialogs_->openedUrls.last(), Url(saved));
  }
  // Entry 0 is the filter from the open dialog used by OpenByMenu; each of the three saves then
  // adds one filter, in case order.
  EXPECT_EQ(dialogs_->dialogFilters.mid(1),  // after the open dialog's
            (QStringList{"PNG files (*.png)", "BMP files (*.bmp)", "JPEG files (*.jpg *.jpeg)"}));

  // The Smith chart from its pop-up, at its own size.
  ShowTab(*window, "tsSmith");
  ChartView* smith = window->SmithView();
  dialogs_->saveNames.push_back(QString::fromStdString((Home() / "smith.png").string()));
  ASSERT_TRUE(ChoosePopupPath(smith, window->SmithPopup(), {"miSmithSavePNG", "miSaveSmithAsPNG"}));
  const QImage image(QString::fromStdString((Home() / "smith.png").string()));
  EXPECT_EQ(image.size(), smith->size());
  // The grid takes the first SmithGridSeriesCount series, so this index is the first data trace.
  EXPECT_TRUE(HasColour(image, ToQColor(window->SmithChart().Series(SmithGridSeriesCount).SeriesColor()), 0));
}

// Three spellings of the one data file: the file itself, a symlink to it, and a path through "..".
// Whichever is chosen, the image must go to that name plus ".png" and never into the data file.
TEST_F(ExportTest, TheDataFileIsNeverOverwrittenWhateverPathNamesIt) {
  const fs::path data = Home() / "data" / "amp.s2p";
  WriteBytes(data, ReadBytes(Example("bandpass.s2p").toStdString()));
  fs::create_symlink(data, Home() / "link.s2p");
  auto window = MakeWindow();
  OpenByMenu(*window, QString::fromStdString(data.string()));
  const std::string original = ReadBytes(data);
  for (const fs::path& chosen : {data, Home() / "link.s2p", Home() / "data" / ".." / "data" / "amp.s2p"}) {
    SCOPED_TRACE(chosen.string());
    dialogs_->saveNames.push_back(QString::fromStdString(chosen.string()));
    ChooseMenuPath(*window, "miFile", {"miSave", "miAsPNG"});
    EXPECT_EQ(ReadBytes(data), original);
    // For example, Home/link.s2p gives Home/link.s2p.png, a new regular file beside the link.
    // Home/data/../data/amp.s2p gives the same file as the first case, so each image is removed;
    // otherwise the next case would meet an existing file.
    const fs::path image = chosen.string() + ".png";
    ASSERT_TRUE(fs::is_regular_file(image));
    EXPECT_FALSE(QImage(QString::fromStdString(image.string())).isNull());
    fs::remove(image);
  }
  // The link is still a link: nothing was written through it or in its place.
  EXPECT_TRUE(fs::is_symlink(Home() / "link.s2p"));
}

TEST_F(ExportTest, AnotherExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
  auto window = MakeWindow();
  OpenByMenu(*window, Example("bandpass.s2p"));
  const fs::path existing = Home() / "x.jpg";
  // Chosen with the suffix (the save dialog asks nothing) or without it.
  for (const char* chosen : {"x.jpg", "x"}) {
    SCOPED_TRACE(chosen);
    // Rewritten for each name, so the second name also meets an existing file rather than the JPEG
    // written for the first.
    WriteBytes(existing, "old");
    dialogs_->openedUrls.clear();
    // No comes first, so the file is checked unchanged before Yes replaces it. Each answer must
    // come with exactly one question.
    for (Dialogs::Answer answer : {Dialogs::Answer::No, Dialogs::Answer::Yes}) {
      dialogs_->messages.clear();
      dialogs_->answers.push_back(answer);
      dialogs_->saveNames.push_back(QString::fromStdString((Home() / chosen).string()));
      ChooseMenuPath(*window, "miFile", {"miSave", "miAsJPG"});
      ASSERT_EQ(dialogs_->messages.size(), 1);
      EXPECT_EQ(dialogs_->messages[0].text, "x.jpg already exists. Replace it?");
      if (answer == Dialogs::Answer::No) EXPECT_EQ(ReadBytes(existing), "old");
    }
    EXPECT_EQ(QImageReader(QString::fromStdString(existing.string())).format(), "jpeg");
    // Only the save answered Yes opens the file, because openedUrls is cleared for each name.
    EXPECT_EQ(dialogs_->openedUrls, QStringList{Url(existing)});
  }
}

// The save dialog itself, worked through its widgets: choosing the data
// file's own name there must not bring up a question about the data file,
// since the image goes to that name with the format's suffix appended.
TEST_F(ExportTest, TheSaveDialogLeavesTheReplaceQuestionToTheProgram) {
  const fs::path data = Home() / "amp.s2p";
  WriteBytes(data, ReadBytes(Example("bandpass.s2p").toStdString()));
  const fs::path image = Home() / "amp.s2p.png";
  WriteBytes(image, "old");
  auto window = MakeWindow();
  OpenByMenu(*window, QString::fromStdString(data.string()));
  const std::string original = ReadBytes(data);

  // The save name goes through the real desktop file dialog, driven by the handler below. The
  // queued Yes answers the program's own question.
  dialogs_->saveThrough = MakeDesktopDialogs();
  dialogs_->answers.push_back(Dialogs::Answer::Yes);
  auto modal = WhenModal<QFileDialog>([&](QFileDialog& d) {
    // Its own question would stop here, on the name chosen: the dialog is
    // then left open and the test fails.
    ASSERT_TRUE(d.testOption(QFileDialog::DontConfirmOverwrite));
    // The data file's own path is typed. The program appends ".png", giving amp.s2p.png, which
    // already exists, so the program asks once about that name.
    Type(d.findChild<QLineEdit*>("fileNameEdit"), QString::fromStdString(data.string()));
  });
  ChooseMenuPath(*window, "miFile", {"miSave", "miAsPNG"});
  EXPECT_TRUE(modal->Done());
  ASSERT_EQ(dialogs_->messages.size(), 1);
  EXPECT_EQ(dialogs_->messages[0].text, "amp.s2p.png already exists. Replace it?");
  EXPECT_EQ(ReadBytes(data), original);
  EXPECT_EQ(QImageReader(QString::fromStdString(image.string())).format(), "png");
  EXPECT_EQ(dialogs_->openedUrls, QStringList{Url(image)});
}

TEST_F(ExportTest, AFailedWriteKeepsTheEarlierFileAndSaysSo) {
  auto window = MakeWindow();
  OpenByMenu(*window, Example("bandpass.s2p"));
  const fs::path earlier = Home() / "out" / "graph.png";
  WriteBytes(earlier, "earlier");
  dialogs_->saveNames.push_back(QString::fromStdString(earlier.string()));
  {
    // 64 bytes is smaller than any PNG of the chart, so the write fails. The block ends the limit
    // before the checks read any files.
    FileSizeLimit full(64);
    ChooseMenuPath(*window, "miFile", {"miSave", "miAsPNG"});
  }
  EXPECT_EQ(ReadBytes(earlier), "earlier");
  // The folder holds only the earlier file, so no partly written or temporary file is left beside
  // it.
  EXPECT_EQ(FolderEntries(earlier.parent_path()), std::vector<std::string>{"graph.png"});
  EXPECT_TRUE(Status(*window).startsWith("Image not saved: " + QString::fromStdString(earlier.string())))
      << Status(*window).toStdString();
  EXPECT_TRUE(Status(*window).endsWith("could not be written whole (is the disk full?)"));
  EXPECT_TRUE(Log(*window).contains("Image not saved"));
  EXPECT_TRUE(dialogs_->openedUrls.isEmpty());
}

TEST_F(ExportTest, AMissingDesktopHandlerIsOnlyLogged) {
  auto window = MakeWindow();
  OpenByMenu(*window, Example("bandpass.s2p"));
  const QString status = Status(*window);
  // The fake desktop reports that it cannot open the file. The save itself must still succeed, and
  // only the log mentions the failure.
  dialogs_->openResult = false;
  const fs::path saved = Home() / "graph.bmp";
  dialogs_->saveNames.push_back(QString::fromStdString(saved.string()));
  ChooseMenuPath(*window, "miFile", {"miSave", "miAsBMP"});
  EXPECT_TRUE(fs::exists(saved));
  EXPECT_TRUE(Log(*window).contains("No program opens " + QString::fromStdString(saved.string())));
  EXPECT_EQ(Status(*window), status);
}

TEST_F(ExportTest, CopyPutsEachChartOnTheClipboardAtItsSize) {
  auto window = MakeWindow();
  OpenByMenu(*window, Example("bandpass.s2p"));
  const struct {
    const char* tab;
    ChartView* view;
    QMenu* popup;
    const char* item;
  } cases[] = {
      {"tsGraph", window->GraphView(), window->GraphPopup(), "miCopyToClipboard"},
      {"tsSmith", window->SmithView(), window->SmithPopup(), "miSmithToClipboard"},
      {"tsStatistic", window->StatView(), window->StatsPopup(), "miStatsToClipboard"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item);
    ShowTab(*window, c.tab);
    QGuiApplication::clipboard()->clear();
    ASSERT_TRUE(ChoosePopupPath(c.view, c.popup, {c.item}));
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), c.view->size());
  }
  ShowTab(*window, "tsGraph");
  // After the loop the clipboard holds the statistics chart, so the graph is copied again before
  // its trace colour is checked.
  ASSERT_TRUE(ChoosePopupPath(window->GraphView(), window->GraphPopup(), {"miCopyToClipboard"}));
  EXPECT_TRUE(HasColour(QGuiApplication::clipboard()->image(), ToQColor(window->GraphChart().Series(0).SeriesColor()), 0));
}

// kTwoPort at 0.5 GHz has G = 0.5 at -90 degrees, that is -0.5j. Then z = 50(1 - 0.5j)/(1 + 0.5j)
// = 30 - j40, the RI row. The MA rows show 50 times |G|: 0.5 gives 25, and 2e-8 gives 1E-6, with
// the angle in radians.
TEST_F(ExportTest, SmithTracesToCsvInBothLayoutsLineByLine) {
  const QString file = WriteFile("amp.s2p", kTwoPort);
  auto window = MakeWindow();
  OpenByMenu(*window, file);
  ShowTab(*window, "tsSmith");
  Choose(*window, "cbSmithIndex", 1);
  Click(*window, "bbAddSmithChart");
  // Two traces were added beyond the grid; the CSV names below show they are S1,1 and S2,2.
  ASSERT_EQ(window->SmithChart().SeriesCount(), std::size_t(SmithGridSeriesCount + 2));

  const struct {
    std::initializer_list<const char*> path;
    const char* s11;
    const char* s22;
  } cases[] = {
      {{"miSave", "miCSVRI"},
       "Freq, Real, Imaginary\r\n0.5, 30, -40\r\n1, 50, 0\r\n",
       "Freq, Real, Imaginary\r\n0.5, 50, 0\r\n1, 30, -40\r\n"},
      {{"miSave", "miCSVMA"},
       "Freq, Magnitude, Angle\r\n0.5, 25, -1.5707963267949\r\n1, 1E-6, 0\r\n",
       "Freq, Magnitude, Angle\r\n0.5, 1E-6, 0\r\n1, 25, -1.5707963267949\r\n"},
  };
  int n = 0;
  for (const auto& c : cases) {
    const fs::path folder = Home() / ("csv" + std::to_string(++n));
    fs::create_directories(folder);
    dialogs_->folders.push_back(QString::fromStdString(folder.string()));
    ChooseMenuPath(*window, "miFile", c.path);
    // Each file is named from its trace title with the comma made "_", followed by the data file's
    // stem.
    EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"S1_1 amp.csv", "S2_2 amp.csv"}));
    EXPECT_EQ(ReadBytes(folder / "S1_1 amp.csv"), c.s11);
    EXPECT_EQ(ReadBytes(folder / "S2_2 amp.csv"), c.s22);
    EXPECT_EQ(dialogs_->openedUrls.last(), Url(folder));
  }
  // The pop-up's entries write the same.
  const fs::path folder = Home() / "csv3";
  fs::create_directories(folder);
  dialogs_->folders.push_back(QString::fromStdString(folder.string()));
  // The pop-up writes the magnitude/angle layout, and its S1,1 file must match the menu's byte for
  // byte.
  ASSERT_TRUE(ChoosePopupPath(window->SmithView(), window->SmithPopup(), {"miSaveSmithData", "mSaveSmithAsCSVMA"}));
  EXPECT_EQ(ReadBytes(folder / "S1_1 amp.csv"), cases[1].s11);
}

TEST_F(ExportTest, CsvWithoutASmithTraceAsksForNoFolder) {
  auto window = MakeWindow();
  ShowTab(*window, "tsSmith");
  // Only the grid series are present, so there is no trace to write, and neither a folder dialog
  // nor an opening should follow.
  ASSERT_EQ(window->SmithChart().SeriesCount(), std::size_t(SmithGridSeriesCount));
  ChooseMenuPath(*window, "miFile", {"miSave", "miCSVRI"});
  EXPECT_TRUE(dialogs_->dialogTitles.isEmpty());
  EXPECT_TRUE(dialogs_->openedUrls.isEmpty());
}

TEST_F(ExportTest, HostileTitlesStayInsideTheFolderAndNeverMeet) {
  auto window = MakeWindow();
  NoAutomaticTraces(*window);
  // With keeping ticked, each opening's trace stays on the chart, so four traces are added, one
  // per file.
  SetTicked(*window, "cbKeepCharts", true);
  for (const char* name : {"a:b*c\"d<e>f|g\th.s2p", "x?y.s2p", "x*y.s2p", "x,y.s2p"}) {
    OpenByMenu(*window, WriteFile(name, kTwoPort));
    ShowTab(*window, "tsSmith");
    Choose(*window, "cbSmithIndex", 0);
    Click(*window, "bbAddSmithChart");
  }
  TChart& chart = window->SmithChart();
  ASSERT_EQ(chart.SeriesCount(), std::size_t(SmithGridSeriesCount + 4));
  // No file name of this system holds "/" or "\", so no opening makes such
  // a title; the chart's title is set to one directly.
  chart.Series(SmithGridSeriesCount + 3).SetTitle("S1,1 ../..\\escape");

  const fs::path folder = Home() / "out" / "csv";
  fs::create_directories(folder);
  dialogs_->folders.push_back(QString::fromStdString(folder.string()));
  ASSERT_TRUE(ChoosePopupPath(window->SmithView(), window->SmithPopup(), {"miSaveSmithData", "miSaveSmithAsCSVRI"}));
  // Every character that cannot be used in a file name becomes "_". x?y and x*y both reduce to
  // x_y, so the second gets "_2" rather than overwriting the first. The tab and the slashes are
  // replaced the same way.
  EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"S1_1 .._.._escape.csv", "S1_1 a_b_c_d_e_f_g_h.csv",
                                                             "S1_1 x_y.csv", "S1_1 x_y_2.csv"}));
  // Nothing, not even the "../.." title, reached the parent folder.
  EXPECT_EQ(FolderEntries(Home() / "out"), std::vector<std::string>{"csv"});
  EXPECT_EQ(ReadBytes(folder / "S1_1 x_y_2.csv"), "Freq, Real, Imaginary\r\n0.5, 30, -40\r\n1, 50, 0\r\n");
}

TEST_F(ExportTest, AFailedCsvWriteKeepsTheEarlierFileAndSaysSo) {
  const QString file = WriteFile("amp.s2p", kTwoPort);
  auto window = MakeWindow();
  OpenByMenu(*window, file);
  const fs::path folder = Home() / "csv";
  WriteBytes(folder / "S1_1 amp.csv", "earlier");
  dialogs_->folders.push_back(QString::fromStdString(folder.string()));
  ShowTab(*window, "tsSmith");
  {
    // The 23-byte header line alone is more than 8 bytes, so the first write fails.
    FileSizeLimit full(8);
    ChooseMenuPath(*window, "miFile", {"miSave", "miCSVRI"});
  }
  EXPECT_EQ(ReadBytes(folder / "S1_1 amp.csv"), "earlier");
  // No temporary file is left, and the earlier CSV keeps its contents.
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"S1_1 amp.csv"});
  EXPECT_TRUE(Status(*window).startsWith("CSV not saved: ")) << Status(*window).toStdString();
  EXPECT_TRUE(Status(*window).endsWith("could not be written whole (is the disk full?)"));
  EXPECT_TRUE(Log(*window).contains("CSV not saved"));
  EXPECT_TRUE(dialogs_->openedUrls.isEmpty());
}

}  // namespace
}  // namespace crvtest
