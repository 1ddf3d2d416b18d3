// What the window tells after an opening: why a file failed (in the message
// box, the status bar and the log), and what the reader did to a file that
// opened (dropped lines, converted parameters, mixed-mode order). Files are
// opened the way a user opens them: File > Open with the dialog answering,
// or the command line.
#include <QFile>
#include <sys/stat.h>

#include <cmath>
#include <complex>

#include "data/usnp.h"
#include "file_access.h"
#include "plot/tchart.h"
#include "ui/window_fixture.h"

namespace crvtest {
namespace {

class OpenMessagesTest : public WindowTest {
 protected:
  QString Path(const std::string& name) const { return QString::fromStdString((Home() / name).string()); }
};

const std::string kTwoPortPoint = " 0.1 0 0.2 0 0.3 0 0.4 0\n";

TEST_F(OpenMessagesTest, AFailureNamesTheFileAndTheReasonOnLinesOfTheirOwn) {
  std::string strayNoiseLine = "# GHz S RI R 50\n";
  for (int f = 1; f <= 10; ++f) strayNoiseLine += std::to_string(f) + kTwoPortPoint + (f == 5 ? "2 0 0 0 0\n" : "");
  struct Case {
    const char* name;
    QString path;
    QString reason;  // "%1" stands for the path
  };
  const ScopedFileAccessChecks checks;
  ASSERT_TRUE(checks.Active()) << "permission checks cannot be enforced here";
  const QString pipe = Path("pipe.s2p");
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
  const QString closed = Path("closed/open.s1p");
  WriteBytes(Home() / "closed" / "open.s1p", "1 0.5 0\n");
  std::filesystem::permissions(Home() / "closed", std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  const Case cases[] = {
      {"network line after the noise block", WriteFile("stray.s2p", strayNoiseLine),
       "Line 8: network data after the noise block that began at line 7"},
      {"unreadable number", WriteFile("comma.s1p", "1 0.5 0\n2 1,5 0\n"), "Line 2: \"1,5\" is not a number"},
      {"FIFO", pipe, "cannot open %1: not a regular file"},
      {"folder that cannot be searched", closed, "cannot open %1: permission denied"},
  };
  auto window = MakeWindow();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dialogs_->messages.clear();
    const QString reason = c.reason.contains("%1") ? c.reason.arg(c.path) : c.reason;
    OpenByMenu(*window, c.path);
    ASSERT_EQ(dialogs_->messages.size(), 1);
    EXPECT_EQ(dialogs_->messages[0].title, "Error");
    EXPECT_EQ(dialogs_->messages[0].text, "File open failed\n" + c.path + "\n" + reason);
    const QString line = "File open failed: " + c.path + " (" + reason + ")";
    EXPECT_EQ(Status(*window), line);
    EXPECT_TRUE(Log(*window).contains(line)) << Log(*window).toStdString();
    EXPECT_EQ(window->SNP().NetworkData.GetCount(), 0);
  }
}

TEST_F(OpenMessagesTest, DroppedLinesAreCountedInTheStatusAndTheLog) {
  auto window = MakeWindow();
  const QString path = WriteFile("falling.s1p", "# GHz S RI R 50\n3 0.5 0\n2 0.25 0\n1 0.125 0\n");
  OpenByMenu(*window, path);
  EXPECT_TRUE(dialogs_->messages.isEmpty());
  EXPECT_EQ(window->SNP().NetworkData.GetCount(), 1);
  const QString status = "Loaded " + path + "; 2 lines dropped whose frequency does not rise, the first at line 3";
  EXPECT_EQ(Status(*window), status);
  EXPECT_TRUE(Log(*window).contains(status)) << Log(*window).toStdString();

  const QString once = WriteFile("repeated.s1p", "1 0.5 0\n1 0.25 0\n2 0.125 0\n");
  OpenByMenu(*window, once);
  EXPECT_EQ(Status(*window), "Loaded " + once + "; 1 line dropped whose frequency does not rise (line 2)");
  // A file without anything to tell gets the plain status, and no log line.
  const QString plain = WriteFile("plain.s1p", "1 0.5 0\n2 0.25 0\n");
  const QString logBefore = Log(*window);
  OpenByMenu(*window, plain);
  EXPECT_EQ(Status(*window), "Loaded " + plain);
  EXPECT_EQ(Log(*window), logBefore);
}

TEST_F(OpenMessagesTest, ConvertedFilesAreToldAndShownAsTrueSParameters) {
  auto window = MakeWindow();
  SetTicked(*window, "cbScienceFormat", false);
  // Z = 0.99 at -4 degrees normalised to 75 ohm: S11 = -0.00503 - 0.03492j.
  const QString path = WriteFile("load.s1p", "# MHz Z MA R 75\n100 0.99 -4\n200 0.99 -4\n");
  OpenByMenu(*window, path);
  ASSERT_TRUE(dialogs_->messages.isEmpty());
  const QString status = "Loaded " + path + "; converted from Z-parameters";
  EXPECT_EQ(Status(*window), status);
  EXPECT_TRUE(Log(*window).contains(status));
  // The automatic trace is titled S and draws |S11| in dB.
  ASSERT_EQ(SeriesTitles(window->GraphChart()), std::vector<std::string>{"DB |S1,1|  load"});
  EXPECT_NEAR(window->GraphChart().Series(0).GetYValue(0), 20 * std::log10(std::abs(std::complex<double>(-0.005031, -0.034919))), 1e-3);
  // The S-matrix shows the real part of the true S11.
  ShowTab(*window, "tsMatrix");
  Choose(*window, "cbDisplay", 3);  // the real part
  EXPECT_EQ(CellText(*window, 1, 1), "-0.00503");
  Choose(*window, "cbDisplay", 4);  // the imaginary part
  EXPECT_EQ(CellText(*window, 1, 1), "-0.03492");
}

TEST_F(OpenMessagesTest, MixedModeFilesNameTheirOrder) {
  auto window = MakeWindow();
  std::string text = "[Version] 2.0\n# GHz S RI R 50\n[Number of Ports] 4\n[Mixed-Mode Order] D1,2 D3,4 C1,2 C3,4\n"
                     "[Network Data]\n1";
  for (int k = 0; k < 16; ++k) text += " 0.1 0";
  const QString path = WriteFile("balanced.s4p", text + "\n");
  OpenByMenu(*window, path);
  ASSERT_TRUE(dialogs_->messages.isEmpty());
  const QString status = "Loaded " + path + "; mixed-mode order: D1,2 D3,4 C1,2 C3,4";
  EXPECT_EQ(Status(*window), status);
  EXPECT_TRUE(Log(*window).contains(status));
}

// A Latin-1 name on the command line is no UTF-8: it opens by its bytes.
TEST_F(OpenMessagesTest, ACommandLineNameThatIsNoUtf8Opens) {
  const QByteArray name = QFile::encodeName(Path("")) + "caf\xE9.s1p";
  WriteBytes(std::filesystem::path(name.toStdString()), "# MHz S RI R 50\n1 0.5 0\n2 0.25 0\n");
  // As the program's entry hands over its arguments.
  auto window = std::make_unique<TfmMain>(QList<QByteArray>{name});
  ShowWindow(*window);
  EXPECT_TRUE(dialogs_->messages.isEmpty());
  EXPECT_EQ(window->SNP().NetworkData.GetCount(), 2);
  EXPECT_EQ(window->SNP().FileName, name.toStdString());
  EXPECT_EQ(Status(*window), "Loaded " + QFile::decodeName(name));
  EXPECT_EQ(SeriesTitles(window->GraphChart()).size(), 1u);
}

}  // namespace
}  // namespace crvtest
