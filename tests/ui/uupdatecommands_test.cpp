/*
 * Drives TUpdateCommands' check (CheckForUpdates2) and update (TestUpdate) against the fixture's
 * local HTTP server. FakeWindow records each window call as an event string, and FakeDialogs or
 * RefusingShell act as the desktop. Each test publishes version.json, files.json and any data
 * files or installer, then builds the commands through Commands() so they carry limits_ and the
 * program file. It runs one command and compares the event order, log, final status, requested
 * paths and the data and local folder trees. Cases cover the numbered check steps, the cut change
 * list, mirroring, installer launch, refused names, links and lengthless bodies, time and size
 * caps, and interruption.
 */
#include <gtest/gtest.h>

#include <QCursor>
#include <QGuiApplication>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "settings/update_fixture.h"
#include "ui/main/uupdatecommands.h"
#include "ui/fake_dialogs.h"

namespace fs = std::filesystem;
using crvtest::ReadBytes;
using crvtest::TestHttpServer;
using crvtest::WriteBytes;

namespace {

// The main window as the update commands see it: records every call in
// order, and keeps the state a test reads back.
class FakeWindow : public TUpdateWindow {
 public:
  // onStatus runs before the text is stored and before the event is pushed. A hook therefore still
  // sees the previous status, and events.back() is the event before this one; the slow-repaint
  // test relies on that to act on the status set right after a fetch.
  void SetStatus(const QString& S) override {
    if (onStatus) onStatus(S);
    status = S;
    events.push_back("status: " + S);
  }
  // Returns the last text set, starting from "Ready". The expected sequences show each "Fetching"
  // status followed by the text shown before it.
  QString StatusText() const override { return status; }
  void Say(const QString& S) override {
    log.push_back(S);
    events.push_back("log: " + S);
  }
  void ClearChanges() override {
    changes.clear();
    events.push_back("changes cleared");
  }
  void AddChange(const QString& S) override {
    changes.push_back(S);
    events.push_back("change: " + S);
  }
  void ShowUpdatesPanel(bool Visible) override {
    panelVisible = Visible;
    events.push_back(Visible ? "panel shown" : "panel hidden");
  }
  void SetNewVersionText(const QString& S) override {
    headline = S;
    events.push_back("headline: " + S);
  }
  void ShowAboutPage() override {
    aboutShown = true;
    events.push_back("about page");
  }
  void Terminate() override {
    terminated = true;
    events.push_back("terminate");
  }

  // The status texts that are not request notices.
  std::vector<QString> Statuses() const {
    // mid(8) strips the eight characters of "status: ". Dropping the Fetching notices leaves only
    // the command's own texts, one of them repeated after each fetch.
    std::vector<QString> result;
    for (const QString& e : events)
      if (e.startsWith("status: ") && !e.startsWith("status: Fetching ")) result.push_back(e.mid(8));
    return result;
  }

  // Start values a test compares against: status stays "Ready" when a start-up check fails, and
  // headline keeps this text unless a check replaces it.
  QString status = "Ready";
  // Runs before each status text is shown, as a slow repaint would.
  std::function<void(const QString&)> onStatus;
  std::vector<QString> events, log, changes;
  QString headline = "New version available !";
  bool panelVisible = false;
  bool aboutShown = false;
  bool terminated = false;
};

// A desktop that cannot open the installer.
class RefusingShell : public FakeDialogs {
 public:
  // Records the URL through the base class, so openedUrls still shows the attempt, and then
  // reports failure.
  bool OpenUrl(const QString& url) override {
    FakeDialogs::OpenUrl(url);
    return false;
  }
};

class UpdateCommandsTest : public crvtest::UpdateTest {
 protected:
  // Puts a file at program/crv, the path Commands() passes as the program file. The installer test
  // checks it is the only entry left in that folder.
  void SetUp() override {
    UpdateTest::SetUp();
    WriteBytes(temp_.path() / "program" / "crv", "program");
  }

  TUpdateCommands Commands(Dialogs& shell, const char* running = "2.0.16.5") {
    TUpdateCommands commands(window_, shell, TVersion(running));
    commands.SetLimits(limits_);
    commands.SetProgramFile(QString::fromStdString((temp_.path() / "program" / "crv").string()));
    return commands;
  }

  // The data folder holds what files.json lists.
  void DataPresent() {
    // The JSON text goals\\default.gls is the path goals\default.gls. The check finds it as
    // goals/default.gls and reports nothing missing, so a backslash acts as a folder separator.
    Publish("files.json", R"({"folders":["goals"],"files":["goals\\default.gls"]})");
    WriteBytes(Data() / "goals" / "default.gls", "# goals");
  }

  QString Url(const QString& name) const { return UrlUpdateBase() + name; }

  // Every file below a folder with its size, so that a file left behind
  // shows how much of it came.
  static std::vector<std::string> Sizes(const fs::path& folder) {
    std::vector<std::string> files;
    // Tree gives names relative to folder, folders included. Only regular files are listed, so a
    // folder left behind is not counted but a partial or empty file shows with its size.
    for (const std::string& name : Tree(folder))
      if (fs::is_regular_file(folder / name))
        files.push_back(name + " " + std::to_string(fs::file_size(folder / name)));
    return files;
  }

  FakeWindow window_;
  FakeDialogs shell_;
  TUpdateLimits limits_;
};

// A matching version skips steps #3 and #5, so the log shows only #1, #2, #4 and #6. The panel is
// hidden before the version is compared and is never shown again.
TEST_F(UpdateCommandsTest, CheckWithNothingNewSaysUpToDate) {
  Publish("version.json", R"({"major":"2","minor":"0","revision":"16","build":"5","changes":["Old"]})");
  DataPresent();
  EXPECT_TRUE(Commands(shell_).CheckForUpdates2());
  const std::vector<QString> expected = {
      "changes cleared",
      "log: checkForUpdates #1",
      "status: Fetching " + Url("version.json"),
      "status: Ready",
      "panel hidden",
      "log: checkForUpdates #2",
      "status: Program version is up to date",
      "log: checkForUpdates #4",
      "status: Fetching " + Url("files.json"),
      "status: Program version is up to date",
      "log: checkForUpdates #6",
  };
  EXPECT_EQ(window_.events, expected);
  EXPECT_FALSE(window_.panelVisible);
  EXPECT_FALSE(window_.aboutShown);
  EXPECT_TRUE(window_.changes.empty());
  EXPECT_TRUE(shell_.messages.isEmpty());
}

// Without "changes" nothing is added after the clear, not even the "Changes:" header. The headline
// joins major.minor.revision with the build.
TEST_F(UpdateCommandsTest, CheckFindsANewerVersionWithoutChangeLines) {
  Publish("version.json", R"({"major":"2","minor":"1","revision":"0","build":"3"})");
  DataPresent();
  EXPECT_TRUE(Commands(shell_).CheckForUpdates2());
  const std::vector<QString> expected = {
      "changes cleared",
      "log: checkForUpdates #1",
      "status: Fetching " + Url("version.json"),
      "status: Ready",
      "panel hidden",
      "log: checkForUpdates #2",
      "log: checkForUpdates #3",
      "panel shown",
      "about page",
      "headline: New version 2.1.0 build 3 available !",
      "status: New version 2.1.0 build 3 available !",
      "log: checkForUpdates #4",
      "status: Fetching " + Url("files.json"),
      "status: New version 2.1.0 build 3 available !",
      "log: checkForUpdates #6",
  };
  EXPECT_EQ(window_.events, expected);
  EXPECT_TRUE(window_.changes.empty());
}

TEST_F(UpdateCommandsTest, TheChangeListShowsABoundedNumberOfCutLines) {
  // Each case checks the header, the first shown line and the last line. Every line must stay
  // within kChangeLineChars plus three for the "..." marker.
  const int lines = TUpdateCommands::kChangeLines;
  const qsizetype chars = TUpdateCommands::kChangeLineChars;
  struct Case {
    const char* what;
    int count;               // change lines published
    std::string first;       // the first of them; the others are short
    QString shownFirst;      // what the list shows after "Changes:"
    QString last;            // its last line
  };
  // A surrogate pair at the cut is left out whole.
  const std::string pair = "\xF0\x9D\x84\x9E";
  // A line exactly kChangeLineChars long is shown as is, while a longer one is cut to that length
  // and gets "...". With lines + 50 published, lines are shown and a final line counts the 50 left
  // out. In the pair case the pair starts at index chars - 1, so the shown line keeps chars - 1
  // letters, and with one change it is also the last line.
  const Case cases[] = {
      {"all of them", lines, std::string(size_t(chars), 'a'), QString(chars, 'a'), "line " + QString::number(lines)},
      {"a long line and more lines than are shown", lines + 50, std::string(100000, 'a'),
       QString(chars, 'a') + "...", "(50 more changes not shown)"},
      {"a pair at the cut", 1, std::string(size_t(chars) - 1, 'a') + pair + "b", QString(chars - 1, 'a') + "...",
       QString(chars - 1, 'a') + "..."},
  };
  DataPresent();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string document = R"({"major":"3","changes":[")" + c.first + R"(")";
    for (int i = 2; i <= c.count; ++i) document += ",\"line " + std::to_string(i) + "\"";
    Publish("version.json", document + "]}");
    // A fresh window per case, so events and changes from the previous case do not leak in.
    window_ = FakeWindow();
    EXPECT_TRUE(Commands(shell_).CheckForUpdates2());
    // Worked counts: for lines + 50 the list is the header, the shown lines and one overflow line,
    // which makes lines + 2 entries. A single change gives 2 entries.
    ASSERT_EQ(window_.changes.size(), size_t(std::min(c.count, lines) + 1 + (c.count > lines ? 1 : 0)));
    EXPECT_EQ(window_.changes[0], "Changes:");
    EXPECT_EQ(window_.changes[1], c.shownFirst);
    EXPECT_EQ(window_.changes.back(), c.last);
    for (const QString& line : window_.changes) EXPECT_LE(line.size(), chars + 3);
  }
}

TEST_F(UpdateCommandsTest, CheckFindsANewerVersionAndMissingDataFiles) {
  Publish("version.json", R"({"major":"2","minor":"0","revision":"17","build":"0","changes":["Faster","Fixed"]})");
  Publish("files.json", R"({"folders":["goals"],"files":["goals\\default.gls","examples\\a.s2p"]})");
  WriteBytes(Data() / "goals" / "default.gls", "# goals");
  // This stale entry must vanish, because the check clears the list before filling it.
  window_.changes = {"left from before"};
  EXPECT_TRUE(Commands(shell_).CheckForUpdates2());
  EXPECT_EQ(window_.log, (std::vector<QString>{"checkForUpdates #1", "checkForUpdates #2", "checkForUpdates #3",
                                               "checkForUpdates #4", "checkForUpdates #5", "checkForUpdates #6"}));
  // The version's change lines come first and the data notice is appended. The notice also
  // replaces the version headline and status.
  EXPECT_EQ(window_.changes, (std::vector<QString>{"Changes:", "Faster", "Fixed", "Some data files needs update"}));
  EXPECT_EQ(window_.headline, "Some data files needs update");
  EXPECT_EQ(window_.status, "Some data files needs update");
  EXPECT_TRUE(window_.panelVisible);
  // The last seven events show the order of step #5: status, change line, panel, headline, about
  // page.
  const std::vector<QString> tail(window_.events.end() - 7, window_.events.end());
  EXPECT_EQ(tail, (std::vector<QString>{"log: checkForUpdates #5", "status: Some data files needs update",
                                        "change: Some data files needs update", "panel shown",
                                        "headline: Some data files needs update", "about page",
                                        "log: checkForUpdates #6"}));
  // The check fetches nothing but the two documents and creates nothing.
  EXPECT_EQ(server_.Paths(), (QStringList{"/apps/crv/version.json", "/apps/crv/files.json"}));
  // The missing examples folder is only reported; the check creates nothing.
  EXPECT_FALSE(fs::exists(Data() / "examples"));
}

TEST_F(UpdateCommandsTest, DeletedDataFolderIsReportedAndRebuilt) {
  Publish("version.json", R"({"major":"2","minor":"0","revision":"16","build":"5"})");
  Publish("files.json", R"({"folders":["goals","examples"],"files":["goals\\default.gls","examples/a.s2p"]})");
  Publish("goals/default.gls", "# goals");
  Publish("examples/a.s2p", "! a");
  // Here the data folder does not exist at all, and the files.json lines mix both separators.
  ASSERT_FALSE(fs::exists(Data()));

  EXPECT_TRUE(Commands(shell_).CheckForUpdates2());
  EXPECT_EQ(window_.status, "Some data files needs update");
  // The check leaves the folder uncreated; only the update builds it.
  EXPECT_FALSE(fs::exists(Data()));

  window_.events.clear();
  server_.ClearRequests();
  EXPECT_TRUE(Commands(shell_).TestUpdate());
  EXPECT_EQ(Tree(Data()), (std::vector<std::string>{"examples", "examples/a.s2p", "goals", "goals/default.gls"}));
  EXPECT_EQ(ReadBytes(Data() / "examples" / "a.s2p"), "! a");
  // The update fetches files.json, then each listed file in listed order, then version.json.
  EXPECT_EQ(server_.Paths(), (QStringList{"/apps/crv/files.json", "/apps/crv/goals/default.gls",
                                          "/apps/crv/examples/a.s2p", "/apps/crv/version.json"}));
  // Five "updating data files" texts appear: the first one set, plus one restored after each of
  // the four fetches.
  EXPECT_EQ(window_.Statuses(),
            (std::vector<QString>{"... start ...", "... updating data files ...", "... updating data files ...",
                                  "... updating data files ...", "... updating data files ...",
                                  "... updating data files ...", "update completed"}));

  window_.events.clear();
  EXPECT_TRUE(Commands(shell_).CheckForUpdates2());
  // After the rebuild, the same check finds nothing missing.
  EXPECT_EQ(window_.status, "Program version is up to date");
}

TEST_F(UpdateCommandsTest, UpdateWithAnUpToDateProgramMirrorsOnlyTheData) {
  Publish("version.json", R"({"major":"2","minor":"0","revision":"16","build":"5","setup":"crv-setup.exe"})");
  Publish("files.json", R"({"files":["goals\\default.gls"]})");
  Publish("goals/default.gls", "# goals");
  Publish("crv-setup.exe", "installer");
  fs::create_directories(Data() / "goals");
  // setup is published, but the running version is the same, so the installer is neither fetched
  // nor saved and no crv folder appears under Local().
  EXPECT_TRUE(Commands(shell_).TestUpdate());
  const std::vector<QString> expected = {
      "status: ... start ...",
      "status: ... updating data files ...",
      "status: Fetching " + Url("files.json"),
      "status: ... updating data files ...",
      "status: Fetching " + Url("goals/default.gls"),
      "status: ... updating data files ...",
      "status: Fetching " + Url("version.json"),
      "status: ... updating data files ...",
      "status: update completed",
  };
  EXPECT_EQ(window_.events, expected);
  EXPECT_EQ(ReadBytes(Data() / "goals" / "default.gls"), "# goals");
  EXPECT_FALSE(fs::exists(Local() / "crv"));
  EXPECT_TRUE(shell_.openedUrls.isEmpty());
}

TEST_F(UpdateCommandsTest, UpdateToANewerVersionStartsItsInstallerAndEnds) {
  // Build 6 is newer than the running build 5, so the update goes on to the application.
  Publish("version.json", R"({"major":"2","minor":"0","revision":"16","build":"6","setup":"crv-setup.exe"})");
  DataPresent();
  Publish("crv-setup.exe", "installer v2.0.16.6");
  // crv_old must be gone afterwards, leaving only crv in the program folder.
  WriteBytes(temp_.path() / "program" / "crv_old", "the program before");
  EXPECT_TRUE(Commands(shell_).TestUpdate());
  const QString installer = QString::fromStdString((Local() / "crv" / "crv-setup.exe").string());
  const std::vector<QString> expected = {
      "status: ... start ...",
      "status: ... updating data files ...",
      "status: Fetching " + Url("files.json"),
      "status: ... updating data files ...",
      "status: Fetching " + Url("version.json"),
      "status: ... updating data files ...",
      "status: ... updating application ...",
      "status: ... download ...",
      "status: Fetching " + Url("crv-setup.exe"),
      "status: ... download ...",
      "status: ... launch installer ...",
      "status: ... close application ...",
      "terminate",
      "status: update completed",
  };
  // After version.json the installer is fetched, then opened through the shell, and the window is
  // told to terminate. "update completed" still follows the terminate call.
  EXPECT_EQ(window_.events, expected);
  EXPECT_EQ(ReadBytes(Local() / "crv" / "crv-setup.exe"), "installer v2.0.16.6");
  EXPECT_EQ(Tree(Local()), (std::vector<std::string>{"crv", "crv/crv-setup.exe"}));
  // The shell receives a file URL of the saved installer under Local()/crv.
  EXPECT_EQ(shell_.openedUrls, QStringList{QUrl::fromLocalFile(installer).toString()});
  EXPECT_EQ(Tree(temp_.path() / "program"), std::vector<std::string>{"crv"});
}

TEST_F(UpdateCommandsTest, InstallerTheDesktopCannotStartKeepsTheProgramRunning) {
  Publish("version.json", R"({"major":"3","setup":"crv-setup.exe"})");
  DataPresent();
  Publish("crv-setup.exe", "installer");
  RefusingShell shell;
  // A refused open makes the update return false and leaves the window running. The status says
  // so, and the log adds the installer path.
  EXPECT_FALSE(Commands(shell).TestUpdate());
  EXPECT_FALSE(window_.terminated);
  EXPECT_EQ(shell.openedUrls.size(), 1);
  EXPECT_EQ(window_.status, "The installer could not be started");
  const std::vector<QString> statuses = window_.Statuses();
  EXPECT_EQ(std::vector<QString>(statuses.end() - 2, statuses.end()),
            (std::vector<QString>{"... launch installer ...", "The installer could not be started"}));
  const QString installer = QString::fromStdString((Local() / "crv" / "crv-setup.exe").string());
  EXPECT_EQ(window_.log, std::vector<QString>{"The installer could not be started: " + installer});
}

TEST_F(UpdateCommandsTest, NoInstallerPublishedMeansNothingToStart) {
  DataPresent();
  // A missing setup and an empty setup behave alike: no download status, no installer request, and
  // the update still succeeds.
  for (const char* document : {R"({"major":"3"})", R"({"major":"3","setup":""})"}) {
    Publish("version.json", document);
    window_.events.clear();
    server_.ClearRequests();
    EXPECT_TRUE(Commands(shell_).TestUpdate()) << document;
    EXPECT_EQ(window_.Statuses(),
              (std::vector<QString>{"... start ...", "... updating data files ...", "... updating data files ...",
                                    "... updating data files ...", "... updating application ...",
                                    "update completed"}))
        << document;
    EXPECT_EQ(server_.Paths(), (QStringList{"/apps/crv/files.json", "/apps/crv/version.json"})) << document;
    EXPECT_TRUE(shell_.openedUrls.isEmpty()) << document;
    EXPECT_FALSE(window_.terminated) << document;
  }
}

TEST_F(UpdateCommandsTest, HostileInstallerNameIsNeitherFetchedNorStarted) {
  DataPresent();
  // A setup name that climbs out of the service folder is refused before any request, even though
  // a file exists at that target.
  Publish("version.json", R"({"major":"3","setup":"../evil"})");
  WriteBytes(ServerRoot() / "apps" / "evil", "evil");
  // A refused name is logged but does not fail the update.
  EXPECT_TRUE(Commands(shell_).TestUpdate());
  EXPECT_EQ(window_.log, std::vector<QString>{"Refused installer name from version.json: ../evil"});
  EXPECT_EQ(server_.Paths(), (QStringList{"/apps/crv/files.json", "/apps/crv/version.json"}));
  EXPECT_TRUE(shell_.openedUrls.isEmpty());
  EXPECT_FALSE(fs::exists(Local() / "evil"));
  EXPECT_FALSE(fs::exists(Local() / "crv"));
  EXPECT_EQ(window_.status, "update completed");
}

TEST_F(UpdateCommandsTest, FailedInstallerDownloadStartsNothing) {
  DataPresent();
  Publish("version.json", R"({"major":"3","setup":"crv-setup.exe"})");
  // The CutOff answer makes the installer download fail. The failure is logged, nothing is opened,
  // and the update still returns true.
  server_.Set(ServicePath("crv-setup.exe"), TestHttpServer::CutOff(QByteArray(50000, 'i')));
  EXPECT_TRUE(Commands(shell_).TestUpdate());
  const std::vector<QString> statuses = window_.Statuses();
  EXPECT_EQ(std::vector<QString>(statuses.end() - 2, statuses.end()),
            (std::vector<QString>{"... download ...", "update completed"}));
  EXPECT_TRUE(shell_.openedUrls.isEmpty());
  EXPECT_FALSE(window_.terminated);
  // Not even a partial file remains in the installer folder.
  EXPECT_EQ(Tree(Local() / "crv"), std::vector<std::string>{});
  ASSERT_EQ(window_.log.size(), 1u);
  EXPECT_TRUE(window_.log[0].startsWith("Download failed: " + Url("crv-setup.exe") + ": "));
}

TEST_F(UpdateCommandsTest, ABodyThatOnlyTheEndOfTheConnectionEndsIsNeverKept) {
  // Neither a declared length nor chunks: the end of the connection, orderly
  // or a reset, looks the same to the reader of the answer.
  const QByteArray body(100030, 'b');
  struct Case {
    const char* what;
    bool installer;  // else a data file
    TestHttpServer::Canned answer;
  };
  // Reset ends the body with a connection reset, and Raw sends the bytes with no length header.
  // Both must be refused the same way.
  const Case cases[] = {
      {"data file, reset", false, TestHttpServer::Reset(body)},
      {"data file, closed", false, TestHttpServer::Raw("HTTP/1.1 200 OK\r\n\r\n" + body)},
      {"installer, reset", true, TestHttpServer::Reset(body)},
      {"installer, closed", true, TestHttpServer::Raw("HTTP/1.1 200 OK\r\n\r\n" + body)},
  };
  const QString refused = "reply without a length refused: its end cannot be told from a broken connection";
  for (const Case& c : cases) {
    // Each case starts without a data or installer folder, so Sizes shows only what this case
    // left.
    fs::remove_all(Data());
    fs::remove_all(Local() / "crv");
    server_.ClearRequests();
    window_ = FakeWindow();
    FakeDialogs shell;
    const QString name = c.installer ? "crv-setup.exe" : "s00.bin";
    if (c.installer) {
      DataPresent();
      Publish("version.json", R"({"major":"3","setup":"crv-setup.exe"})");
    } else {
      // The running version matches, so only s00.bin is downloaded.
      Publish("version.json", R"({"major":"2","minor":"0","revision":"16","build":"5"})");
      Publish("files.json", R"({"files":["s00.bin"]})");
    }
    server_.Set(ServicePath(name), c.answer);
    // A refused body counts as a download failure, which does not fail the update.
    EXPECT_TRUE(Commands(shell).TestUpdate()) << c.what;
    EXPECT_TRUE(server_.Paths().contains(ServicePath(name))) << c.what;
    // Nothing of it is kept, not even a temporary file, and nothing is run.
    if (c.installer) {
      EXPECT_EQ(Sizes(Local()), std::vector<std::string>{}) << c.what;
    } else {
      EXPECT_EQ(Sizes(Data()), std::vector<std::string>{}) << c.what;
    }
    EXPECT_TRUE(shell.openedUrls.isEmpty()) << c.what;
    EXPECT_FALSE(window_.terminated) << c.what;
    EXPECT_EQ(window_.log, std::vector<QString>{"Download failed: " + Url(name) + ": " + refused}) << c.what;
    const std::vector<QString> statuses = window_.Statuses();
    EXPECT_EQ(std::vector<QString>(statuses.end() - 2, statuses.end()),
              (std::vector<QString>{c.installer ? "... download ..." : "... updating data files ...",
                                    "update completed"}))
        << c.what;
    // Removes the canned answer before the next case sets its own.
    server_.Unset(ServicePath(name));
  }
}

TEST_F(UpdateCommandsTest, AnUpdateOrCheckTheProgramsEndInterruptsStopsAtOnceAndKeepsNothing) {
  // The desktop asks the program to end while a body trickles in.
  const QByteArray body(100000, 'd');
  const QStringList names = {"s00.bin", "s01.bin", "s02.bin", "s03.bin", "s04.bin"};
  const std::string listed = R"({"files":[")" + names.join(R"(",")").toStdString() + R"("]})";
  const std::string newer = R"({"major":"3","setup":"crv-setup.exe"})";
  // The 2000-character change line makes version.json long enough for a quit at 1000 bytes to land
  // in the middle of its body.
  const std::string same = R"({"major":"2","minor":"0","revision":"16","build":"5","changes":[")" +
                           std::string(2000, 'c') + R"("]})";
  const QString stopped = "Update stopped: interrupted: the program is ending";
  struct Case {
    const char* what;
    bool check;  // else the update
    std::string version, files;
    const char* trickled;  // the body during which the program is told to end
    qint64 quitAfter;      // bytes of it
    QStringList paths;
    std::vector<QString> log;
  };
  const Case cases[] = {
      {"update, data files", false, same, listed, "s00.bin", 41000,
       {"/apps/crv/files.json", "/apps/crv/s00.bin"}, {stopped}},
      {"update, installer", false, newer, R"({"files":[]})", "crv-setup.exe", 31000,
       {"/apps/crv/files.json", "/apps/crv/version.json", "/apps/crv/crv-setup.exe"}, {stopped}},
      {"check, version.json", true, same, listed, "version.json", 1000, {"/apps/crv/version.json"},
       {"checkForUpdates #1", stopped}},
  };
  for (const Case& c : cases) {
    fs::remove_all(Data());
    fs::remove_all(Local() / "crv");
    Publish("version.json", c.version);
    Publish("files.json", c.files);
    // Every body that could be asked for trickles, so the quit falls while one is still arriving.
    for (const QString& name : names) server_.Set(ServicePath(name), TestHttpServer::Trickle(body, 1000, 5));
    server_.Set(ServicePath("crv-setup.exe"), TestHttpServer::Trickle(body, 1000, 5));
    server_.Set(ServicePath("version.json"),
                TestHttpServer::Trickle(QByteArray::fromStdString(c.version), 100, 5));
    bool told = false;
    // Fires once, when the chosen path has sent at least quitAfter bytes; told stops later chunks
    // from calling quit again.
    server_.onBodySent = [&](const QString& path, qint64 sent) {
      if (told || path != ServicePath(c.trickled) || sent < c.quitAfter) return;
      told = true;
      QCoreApplication::quit();
    };
    server_.ClearRequests();
    window_ = FakeWindow();
    FakeDialogs shell;
    TUpdateCommands commands = Commands(shell);
    // InMainLoop runs the command inside an event loop so that quit() reaches it, and the command
    // then returns false.
    EXPECT_FALSE(crvtest::InMainLoop([&] { return c.check ? commands.CheckForUpdates2() : commands.TestUpdate(); }))
        << c.what;
    // Cleared before the next iteration, because the lambda refers to this iteration's c and told.
    server_.onBodySent = nullptr;
    EXPECT_TRUE(told) << c.what;
    // Nothing more is asked, and nothing of what came is kept: no part of a
    // file, no empty file, no temporary file; nothing is run.
    EXPECT_EQ(server_.Paths(), c.paths) << c.what;
    EXPECT_EQ(Sizes(Data()), std::vector<std::string>{}) << c.what;
    EXPECT_EQ(Sizes(Local()), std::vector<std::string>{}) << c.what;
    EXPECT_TRUE(shell.openedUrls.isEmpty()) << c.what;
    EXPECT_FALSE(window_.terminated) << c.what;
    EXPECT_EQ(window_.log, c.log) << c.what;
    EXPECT_EQ(window_.status, stopped) << c.what;
    const std::vector<QString> statuses = window_.Statuses();
    // An interrupted command never reaches "update completed".
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), QStringLiteral("update completed")), 0) << c.what;
    for (const QString& name : names) server_.Unset(ServicePath(name));
    server_.Unset(ServicePath("crv-setup.exe"));
    server_.Unset(ServicePath("version.json"));
  }
}

TEST_F(UpdateCommandsTest, InstallerFolderFallsBackToTheCacheFolder) {
  // With LOCALAPPDATA unset and XDG_CACHE_HOME set, the installer is saved under <cache>/crv.
  crvtest::ScopedEnv local("LOCALAPPDATA", std::nullopt);
  crvtest::ScopedEnv cache("XDG_CACHE_HOME", (temp_.path() / "cache").string());
  DataPresent();
  Publish("version.json", R"({"major":"3","setup":"crv-setup.exe"})");
  Publish("crv-setup.exe", "installer");
  EXPECT_TRUE(Commands(shell_).TestUpdate());
  EXPECT_EQ(ReadBytes(temp_.path() / "cache" / "crv" / "crv-setup.exe"), "installer");
  EXPECT_TRUE(window_.terminated);
}

TEST_F(UpdateCommandsTest, FailedCheckFromTheMenuSaysWhatFailed) {
  struct Case {
    const char* what;
    const char* failing;  // the document that fails
    TestHttpServer::Canned answer;
    std::vector<QString> log;
  };
  // The files.json case fails during step #4, after #1 and #2 are logged. The others fail while
  // reading version.json, including one whose build part has 100000 digits.
  const Case cases[] = {
      {"version.json missing", "version.json", TestHttpServer::Status(404, "gone"), {"checkForUpdates #1"}},
      {"version.json never answers", "version.json", TestHttpServer::Silent(), {"checkForUpdates #1"}},
      {"files.json no JSON", "files.json", TestHttpServer::Status(200, "<html/>"),
       {"checkForUpdates #1", "checkForUpdates #2", "checkForUpdates #4"}},
      {"version.json with a part no number needs", "version.json",
       TestHttpServer::Status(200, R"({"major":"3","build":")" + QByteArray(100000, '9') + R"("})"),
       {"checkForUpdates #1"}},
  };
  // Only the silent server meets the limit; the rest end on their own.
  limits_.RequestMs = 2000;
  for (const Case& c : cases) {
    Publish("version.json", R"({"major":"2","minor":"0","revision":"16","build":"5"})");
    DataPresent();
    server_.Set(ServicePath(c.failing), c.answer);
    window_ = FakeWindow();
    EXPECT_FALSE(Commands(shell_).CheckForUpdates2()) << c.what;
    // The log holds the expected steps plus one failure line, and that line is also the status.
    ASSERT_EQ(window_.log.size(), c.log.size() + 1) << c.what;
    EXPECT_EQ(std::vector<QString>(window_.log.begin(), window_.log.end() - 1), c.log) << c.what;
    const QString failure = window_.log.back();
    EXPECT_TRUE(failure.startsWith("Update check failed: " + Url(c.failing) + ": ")) << failure.toStdString();
    EXPECT_EQ(window_.status, failure) << c.what;
    // A failed check from the menu shows no panel and raises no dialog.
    EXPECT_FALSE(window_.panelVisible) << c.what;
    EXPECT_TRUE(shell_.messages.isEmpty()) << c.what;
    server_.Unset(ServicePath(c.failing));
  }
}

TEST_F(UpdateCommandsTest, FailedCheckAtStartUpGoesOnlyToTheLog) {
  crvtest::ScopedEnv host("CRV_UPDATE_HOST", "127.0.0.1:1");
  EXPECT_FALSE(Commands(shell_).CheckForUpdates2(TUpdateCommands::TCheckMode::AtStartup));
  // At start-up the status keeps "Ready"; the failure is only logged, after step #1.
  EXPECT_EQ(window_.status, "Ready");
  ASSERT_EQ(window_.log.size(), 2u);
  EXPECT_EQ(window_.log[0], "checkForUpdates #1");
  EXPECT_TRUE(window_.log[1].startsWith("Update check failed: http://127.0.0.1:1/apps/crv/version.json: "));
  EXPECT_TRUE(shell_.messages.isEmpty());
}

TEST_F(UpdateCommandsTest, FailedUpdateSaysWhatFailed) {
  server_.Set(ServicePath("files.json"), TestHttpServer::Status(500, "oops"));
  EXPECT_FALSE(Commands(shell_).TestUpdate());
  const QString failure = "Update failed: " + Url("files.json") + ": HTTP status 500";
  // No data folder is created when files.json fails.
  EXPECT_EQ(window_.Statuses(), (std::vector<QString>{"... start ...", "... updating data files ...",
                                                     "... updating data files ...", failure}));
  EXPECT_EQ(window_.log, std::vector<QString>{failure});
  EXPECT_FALSE(fs::exists(Data()));

  // Only version.json failing: the data are already mirrored.
  server_.Set(ServicePath("files.json"), TestHttpServer::Status(200, R"({"files":["a.gls"]})"));
  Publish("a.gls", "a");
  // A 301 is not followed; it is reported as an HTTP status. The data are mirrored before
  // version.json is read, so a.gls stays.
  server_.Set(ServicePath("version.json"), TestHttpServer::Redirect(301, "/elsewhere"));
  window_ = FakeWindow();
  EXPECT_FALSE(Commands(shell_).TestUpdate());
  EXPECT_EQ(ReadBytes(Data() / "a.gls"), "a");
  EXPECT_EQ(window_.status, "Update failed: " + Url("version.json") + ": HTTP status 301");
}

TEST_F(UpdateCommandsTest, BusyCursorAndStatusWhileEachRequestRuns) {
  Publish("version.json", R"({"major":"2","minor":"0","revision":"16","build":"5"})");
  DataPresent();
  std::vector<QString> seen;
  // Runs when the server receives a request and records the path, the status shown at that moment
  // and whether the wait cursor is set.
  server_.onRequest = [&](const TestHttpServer::Request& request) {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    seen.push_back(request.path + " | " + window_.status + " | " +
                   (cursor && cursor->shape() == Qt::WaitCursor ? "busy" : "idle"));
  };
  EXPECT_TRUE(Commands(shell_).CheckForUpdates2());
  EXPECT_EQ(seen, (std::vector<QString>{"/apps/crv/version.json | Fetching " + Url("version.json") + " | busy",
                                        "/apps/crv/files.json | Fetching " + Url("files.json") + " | busy"}));
  // No override cursor is left once the command returns.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(UpdateCommandsTest, UpdateThatRunsOutOfTimeStopsAndLeavesTheRestForNextTime) {
  Publish("version.json", R"({"major":"2","minor":"0","revision":"16","build":"5"})");
  Publish("files.json", R"({"files":["f1.gls","f2.gls","f3.gls","f4.gls","f5.gls"]})");
  const QStringList names = {"f1.gls", "f2.gls", "f3.gls", "f4.gls", "f5.gls"};
  for (const QString& name : names) Publish(name.toStdString(), "# " + name.toStdString());
  // f1 fails and the command goes on; f2 comes; f3 never answers, and the
  // command's time runs out while it waits (its own limit is longer).
  server_.Set(ServicePath("f1.gls"), TestHttpServer::Status(404, "gone"));
  server_.Set(ServicePath("f3.gls"), TestHttpServer::Silent());
  // The command limit is shorter than the request limit, so it is the one that ends the wait on
  // f3, and the message names 2 s.
  limits_.RequestMs = 30000;
  limits_.CommandMs = 2000;
  EXPECT_FALSE(Commands(shell_).TestUpdate());
  const QString stopped = "Update stopped: no answer within 2 s";
  // The 404 on f1 is logged and the command goes on. f4 and f5 are never asked, and only f2 is
  // kept.
  EXPECT_EQ(window_.log,
            std::vector<QString>({"Download failed: " + Url("f1.gls") + ": HTTP status 404", stopped}));
  EXPECT_EQ(window_.status, stopped);
  EXPECT_EQ(server_.Paths(), (QStringList{"/apps/crv/files.json", "/apps/crv/f1.gls", "/apps/crv/f2.gls",
                                          "/apps/crv/f3.gls"}));
  EXPECT_EQ(Tree(Data()), std::vector<std::string>{"f2.gls"});

  // The next update fetches what is missing.
  for (const QString& name : names) server_.Unset(ServicePath(name));
  window_ = FakeWindow();
  // With the canned answers removed, the published files are served; this run fetches the four
  // missing ones and f2 stays.
  EXPECT_TRUE(Commands(shell_).TestUpdate());
  EXPECT_EQ(Tree(Data()), (std::vector<std::string>{"f1.gls", "f2.gls", "f3.gls", "f4.gls", "f5.gls"}));
  EXPECT_EQ(window_.status, "update completed");
}

TEST_F(UpdateCommandsTest, TheWorkBetweenRequestsCountsAgainstTheLimit) {
  // The status bar takes the command's whole time to paint once after the
  // first fetch: no request waits when the time runs out.
  struct Case {
    const char* what;
    bool update;            // else the check
    const char* slowAfter;  // the fetch after which the repaint is slow
    std::vector<QString> log;
    QStringList paths;
    std::vector<std::string> tree;
  };
  // "not finished" is the wording when time runs out between requests, and "no answer" when it
  // runs out while a request waits.
  const QString stopped = "Update stopped: not finished within 2 s";
  const Case cases[] = {
      {"update", true, "f1.gls", {stopped}, {"/apps/crv/files.json", "/apps/crv/f1.gls"}, {"f1.gls"}},
      {"check", false, "version.json", {"checkForUpdates #1", stopped}, {"/apps/crv/version.json"}, {}},
  };
  Publish("version.json", R"({"major":"2","minor":"0","revision":"16","build":"5"})");
  Publish("files.json", R"({"files":["f1.gls","f2.gls","f3.gls"]})");
  for (const char* name : {"f1.gls", "f2.gls", "f3.gls"}) Publish(name, "# goals");
  limits_.CommandMs = 2000;
  for (const Case& c : cases) {
    fs::remove_all(Data());
    server_.ClearRequests();
    window_ = FakeWindow();
    // The hook sees the previous event, so it sleeps on the status set right after the slow fetch
    // and uses up the command's whole limit.
    window_.onStatus = [&](const QString&) {
      if (!window_.events.empty() && window_.events.back() == "status: Fetching " + Url(c.slowAfter))
        QThread::msleep(limits_.CommandMs);
    };
    EXPECT_FALSE(c.update ? Commands(shell_).TestUpdate() : Commands(shell_).CheckForUpdates2()) << c.what;
    EXPECT_EQ(window_.log, c.log) << c.what;
    EXPECT_EQ(window_.status, stopped) << c.what;
    // In the update, f1 is kept and f2 is never asked. In the check, files.json is never asked.
    EXPECT_EQ(server_.Paths(), c.paths) << c.what;
    EXPECT_EQ(Tree(Data()), c.tree) << c.what;
  }
}

TEST_F(UpdateCommandsTest, AnUpdateStopsAtItsCapsAndTheNextGoesOn) {
  struct Case {
    const char* what;
    qint64 bytes;  // the caps of one update
    int entries;
    std::string files;  // files.json
    std::function<void()> serve;
    std::vector<std::string> first;  // the data folder after the first update
    QString stopped;
    std::vector<std::string> second;  // and after the next
  };
  const QString bytesText = "Update stopped: more than 10 bytes of data files; the rest comes with the next update";
  const QString entriesText = "Update stopped: more than 3 new files and folders; the rest comes with the next update";
  // Each published file is 4 bytes. a and b make 8, and c would make 12, above the cap of 10, so c
  // is not kept. For entries, d1, d1/a and d2 use the cap of 3, and d2/b would be the fourth. The
  // next update, with the same caps, needs only c (4 bytes) or d2/b (one entry) and finishes.
  const Case cases[] = {
      {"bytes, the third file declared", 10, 100, R"({"files":["a","b","c"]})", [] {}, {"a", "b"}, bytesText,
       {"a", "b", "c"}},
      {"bytes, the third file in chunks without end", 10, 100, R"({"files":["a","b","c"]})",
       [&] { server_.Set(ServicePath("c"), TestHttpServer::Endless("1234")); }, {"a", "b"}, bytesText,
       {"a", "b", "c"}},
      {"new entries", 1000, 3, R"({"folders":["d1","d2"],"files":["d1/a","d2/b"]})", [] {}, {"d1", "d1/a", "d2"},
       entriesText, {"d1", "d1/a", "d2", "d2/b"}},
  };
  Publish("version.json", R"({"major":"2","minor":"0","revision":"16","build":"5"})");
  // d1/a and d2/b are published under folders to match the entries case.
  for (const char* name : {"a", "b", "c", "d1/a", "d2/b"}) Publish(name, "1234");
  for (const Case& c : cases) {
    fs::remove_all(Data());
    Publish("files.json", c.files);
    // The Endless case replaces c with a chunked answer that never ends, and the byte cap stops it
    // with the same text.
    c.serve();
    limits_.UpdateBytes = c.bytes;
    limits_.NewEntries = c.entries;
    window_ = FakeWindow();
    EXPECT_FALSE(Commands(shell_).TestUpdate()) << c.what;
    EXPECT_EQ(window_.log, std::vector<QString>{c.stopped}) << c.what;
    EXPECT_EQ(window_.status, c.stopped) << c.what;
    // Nothing past the cap, and nothing half written.
    EXPECT_EQ(Tree(Data()), c.first) << c.what;

    // Gives c its published 4-byte body again for the next update.
    server_.Unset(ServicePath("c"));
    window_ = FakeWindow();
    EXPECT_TRUE(Commands(shell_).TestUpdate()) << c.what;
    EXPECT_EQ(window_.status, "update completed") << c.what;
    EXPECT_EQ(Tree(Data()), c.second) << c.what;
  }
}

TEST_F(UpdateCommandsTest, CheckThatRunsOutOfTimeStopsAndSaysSo) {
  struct Case {
    TUpdateCommands::TCheckMode mode;
    int limitMs;
    QString stopped;
    QString status;  // afterwards
  };
  const QString atStartup = "Update stopped: no answer within 1 s";
  const QString fromTheMenu = "Update stopped: no answer within 1.5 s";
  const Case cases[] = {
      {TUpdateCommands::TCheckMode::AtStartup, 1000, atStartup, "Ready"},
      {TUpdateCommands::TCheckMode::Interactive, 1500, fromTheMenu, fromTheMenu},
  };
  DataPresent();
  server_.Set(ServicePath("version.json"), TestHttpServer::Silent());
  for (const Case& c : cases) {
    window_ = FakeWindow();
    // At start-up the StartupMs limit applies, and from the menu CommandMs applies. Seconds print
    // as 1 s and 1.5 s.
    limits_.RequestMs = 30000;
    (c.mode == TUpdateCommands::TCheckMode::AtStartup ? limits_.StartupMs : limits_.CommandMs) = c.limitMs;
    EXPECT_FALSE(Commands(shell_).CheckForUpdates2(c.mode));
    EXPECT_EQ(window_.log, (std::vector<QString>{"checkForUpdates #1", c.stopped}));
    // The start-up check leaves the status at "Ready", while the menu check shows the stop.
    EXPECT_EQ(window_.status, c.status);
  }
  // A budget the caller passes in is shared: one already spent asks nothing.
  TTimeBudget spent(100);
  // Spending all 100 ms leaves nothing. The stop message then names the budget's own limit, 0.1 s,
  // not the StartupMs set above.
  spent.Spend(100);
  server_.ClearRequests();
  window_ = FakeWindow();
  EXPECT_FALSE(Commands(shell_).CheckForUpdates2(TUpdateCommands::TCheckMode::AtStartup, &spent));
  EXPECT_TRUE(server_.Paths().isEmpty());
  EXPECT_EQ(window_.log, (std::vector<QString>{"checkForUpdates #1", "Update stopped: not finished within 0.1 s"}));
}

TEST_F(UpdateCommandsTest, InstallerIsNeverWrittenThroughALink) {
  const fs::path outside = temp_.path() / "outside";
  const QString local = QString::fromStdString(Local().string());
  struct Case {
    const char* what;
    std::function<void()> plant;
    QString log;
  };
  // Either link makes the installer path one the update will not write through. It logs which part
  // is the link, asks no installer from the server, writes nothing into outside and still
  // completes.
  const Case cases[] = {
      {"installer folder is a link", [&] { fs::create_symlink(outside, Local() / "crv"); },
       "Skipped " + local + "/crv/crv-setup.exe: " + local + "/crv is a link"},
      {"dangling link named like the installer",
       [&] {
         fs::create_directories(Local() / "crv");
         fs::create_symlink(outside / "evil", Local() / "crv" / "crv-setup.exe");
       },
       "Skipped " + local + "/crv/crv-setup.exe: " + local + "/crv/crv-setup.exe is a link"},
  };
  DataPresent();
  Publish("version.json", R"({"major":"3","setup":"crv-setup.exe"})");
  Publish("crv-setup.exe", "installer");
  for (const Case& c : cases) {
    // Each case starts from a fresh installer folder and an empty outside folder, then plants its
    // link.
    fs::remove_all(Local() / "crv");
    fs::remove_all(outside);
    fs::create_directories(outside);
    c.plant();
    window_ = FakeWindow();
    server_.ClearRequests();
    EXPECT_TRUE(Commands(shell_).TestUpdate()) << c.what;
    EXPECT_EQ(window_.log, std::vector<QString>{c.log}) << c.what;
    EXPECT_EQ(Tree(outside), std::vector<std::string>{}) << c.what;
    EXPECT_FALSE(server_.Paths().contains("/apps/crv/crv-setup.exe")) << c.what;
    EXPECT_TRUE(shell_.openedUrls.isEmpty()) << c.what;
    EXPECT_FALSE(window_.terminated) << c.what;
    EXPECT_EQ(window_.status, "update completed") << c.what;
  }
}

}  // namespace
