// The update check, the update panel of the About page and the site news,
// driven through the window against an update server on 127.0.0.1.
#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QHostAddress>
#include <QListWidget>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUrl>

#include "settings/update_fixture.h"
#include "settings/usettings.h"
#include "support/httpserver.h"
#include "support/whenshown.h"
#include "ui/qt_wait.h"
#include "ui/window_fixture.h"

namespace crvtest {
namespace {

namespace fs = std::filesystem;

// Texts the window shows, compared word for word; kNewer matches kNewerVersion below (0.2.0 build
// 1). kNewsPath lies outside the /apps/crv/ folder that ServicePath builds, so it is published and
// counted separately.
const QString kNewer = "New version 0.2.0 build 1 available !";
const QString kDataMissing = "Some data files needs update";
const QString kUpToDate = "Program version is up to date";
const QString kNewsPath = "/apps/crv2/adv/index.html";

// The running program is 0.1.0.0.
const std::string kNewerVersion =
    R"({"major":"0","minor":"2","revision":"0","build":"1","changes":["Faster loading","Smith chart export"],)"
    R"("setup":"crv-setup-0.2.0.run"})";
// Newer than the running program but without a changes list, so the panel lists no "Changes:"
// lines and only the data-missing line can appear.
const std::string kNewerWithoutChanges = R"({"major":"0","minor":"2","revision":"0","build":"1"})";
// Equal to the running version, so the check reports up to date and its "Old" change is never
// listed.
const std::string kSameVersion = R"({"major":"0","minor":"1","revision":"0","build":"0","changes":["Old"]})";

// A host on 127.0.0.1 where nothing listens.
QString ClosedHost() {
  // Listening on port 0 lets the system pick a free port; once the probe closes, nothing listens
  // there, and connections to the returned host are refused.
  QTcpServer probe;
  EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  const quint16 port = probe.serverPort();
  probe.close();
  return QStringLiteral("127.0.0.1:%1").arg(port);
}

// A desktop that cannot open what it is given.
class RefusingDialogs : public FakeDialogs {
 public:
  // Goes through the base class first so openedUrls still records the request, then reports the
  // open as failed.
  bool OpenUrl(const QString& url) override {
    FakeDialogs::OpenUrl(url);
    return false;
  }
};

// Window fixture backed by a local HTTP server that serves the files of a temporary folder. host_
// points the program at that server through CRV_UPDATE_HOST for the whole test; a test that needs
// a dead server overrides it with a nested ScopedEnv. The helpers publish files, read widgets by
// object name and count the server's requests.
class UpdateWindowTest : public WindowTest {
 protected:
  // The preferences the next window starts with ("key=value" lines).
  void Preferences(const std::string& lines) { WriteBytes(SettingsFile(), "[main]\n" + lines); }
  // A file of the update service, below "/apps/crv/".
  void Publish(const std::string& name, const std::string& content) {
    // Files written here are served under the /apps/crv/ prefix that ServicePath and Url build.
    WriteBytes(site_.path() / "apps" / "crv" / name, content);
  }
  // Written where the server answers requests for kNewsPath.
  void PublishNews(const std::string& html) { WriteBytes(site_.path() / "apps" / "crv2" / "adv" / "index.html", html); }
  static QString ServicePath(const QString& name) { return "/apps/crv/" + name; }
  // The full address as the program builds it, compared with the status bar and log texts.
  QString Url(const QString& name) const { return server_.Url(ServicePath(name)); }

  // The data folder the update mirrors into, and what the service lists.
  fs::path Data() const { return Home() / "Documents" / "Corvina"; }
  // One folder and one file. In the JSON the file name uses a backslash separator, and the tests
  // expect it to land at Data()/examples/a.s2p.
  void PublishDataList() {
    Publish("files.json", R"({"folders":["examples"],"files":["examples\\a.s2p"]})");
    Publish("examples/a.s2p", "! published");
  }
  // A local copy whose content differs from the published one, so a test can tell whether the
  // update replaced it.
  void DataPresent() { WriteBytes(Data() / "examples" / "a.s2p", "! local"); }

  // From here on the desktop refuses whatever it is asked to open.
  RefusingDialogs* RefuseOpening() {
    auto refusing = std::make_unique<RefusingDialogs>();
    RefusingDialogs* shell = refusing.get();
    SetAppDialogs(std::move(refusing));
    // SetAppDialogs takes ownership; dialogs_ is pointed at the same object, so the fixture's
    // checks of opened URLs and messages see what the refusing desktop recorded.
    dialogs_.dialogs = shell;
    return shell;
  }

  // Empty lines are skipped, so a trailing newline adds no entry to the comparison.
  static QStringList LogLines(const TfmMain& window) {
    return Log(window).split('\n', Qt::SkipEmptyParts);
  }
  // Every item of lbChanges in order, with the "Changes:" heading and any data-missing line
  // included.
  static QStringList Changes(const TfmMain& window) {
    QStringList lines;
    const auto* list = Child<QListWidget>(window, "lbChanges");
    for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
    return lines;
  }
  static QString Headline(const TfmMain& window) { return Child<ElidedLabel>(window, "stNewVersion")->text(); }
  // isVisible is false whenever an ancestor is hidden, so this is true only while the About page
  // is on screen; tests that only ask whether the panel itself was hidden use isVisibleTo instead.
  static bool PanelShown(const TfmMain& window) { return Child<QWidget>(window, "pUpdates")->isVisible(); }
  // Empty when no tree node is selected.
  static QString SettingsNode(const TfmMain& window) {
    const QTreeWidgetItem* node = Child<QTreeWidget>(window, "tvSettings")->currentItem();
    return node ? node->text(0) : QString();
  }
  static QString SettingsPage(const TfmMain& window) {
    return Child<QTabWidget>(window, "pcSettings")->currentWidget()->objectName();
  }
  // Counts the recorded requests for the news page, which ClearRequests also drops.
  int NewsRequests() const { return int(server_.Paths().count(kNewsPath)); }

  // Another window takes the activation, then the main window gets it back.
  static void Reactivate(TfmMain& window) {
    // A throwaway window; it is destroyed when Reactivate returns.
    QWidget other;
    other.resize(200, 100);
    other.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&other));
    other.activateWindow();
    // Activation arrives asynchronously, so it is requested and then awaited.
    EXPECT_TRUE(WaitUntil([&] { return other.isActiveWindow(); }));
    // A news window the activation opens holds the activation while it is
    // up; the offscreen platform does not hand it back when that window
    // closes, so it is asked for again, as a user clicking the window does.
    window.activateWindow();
    // Each round returns false while a modal dialog such as the news is open, and asks for the
    // main window's activation again until it holds.
    EXPECT_TRUE(WaitUntil([&] {
      if (QApplication::activeModalWidget()) return false;
      if (!window.isActiveWindow()) window.activateWindow();
      return window.isActiveWindow();
    }));
    Settle(window);
  }

  // The order matters because members are built in declaration order: server_ serves from site_'s
  // path, and host_ reads server_'s host.
  TempFolder site_;
  TestHttpServer server_{site_.path()};
  ScopedEnv host_{"CRV_UPDATE_HOST", server_.Host().toStdString()};
};

// Neither the start-up check nor the news at activation.
const std::string kQuiet = "checkUpdates=0\ndontShowAds=1\n";

// Runs Help > Check updates for each pairing of published version and local data, then compares
// tab, About panel, headline, changes, status and the log's steps.
TEST_F(UpdateWindowTest, CheckUpdatesFromTheHelpMenuReportsWhatItFound) {
  struct Case {
    const char* what;
    std::string version;
    bool dataPresent;
    const char* tab;  // the active tab afterwards
    bool panel;
    QString headline;
    QStringList changes;
    QString status;
    QStringList log;
  };
  // Log step #3 appears only with a newer version and #5 only with missing data; the tab moves to
  // Settings only when the panel has something to show.
  const Case cases[] = {
      {"newer version", kNewerVersion, true, "tsSettings", true, kNewer,
       {"Changes:", "Faster loading", "Smith chart export"}, kNewer,
       {"checkForUpdates #1", "checkForUpdates #2", "checkForUpdates #3", "checkForUpdates #4", "checkForUpdates #6"}},
      {"newer version, data missing", kNewerWithoutChanges, false, "tsSettings", true, kDataMissing,
       {kDataMissing}, kDataMissing,
       {"checkForUpdates #1", "checkForUpdates #2", "checkForUpdates #3", "checkForUpdates #4", "checkForUpdates #5",
        "checkForUpdates #6"}},
      {"up to date", kSameVersion, true, "tsGraph", false, "New version available !", {}, kUpToDate,
       {"checkForUpdates #1", "checkForUpdates #2", "checkForUpdates #4", "checkForUpdates #6"}},
      {"up to date, data missing", kSameVersion, false, "tsSettings", true, kDataMissing, {kDataMissing},
       kDataMissing,
       {"checkForUpdates #1", "checkForUpdates #2", "checkForUpdates #4", "checkForUpdates #5",
        "checkForUpdates #6"}},
  };
  Preferences(kQuiet);
  PublishDataList();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Publish("version.json", c.version);
    // Each case starts with no data folder and writes the local copy only when the case asks for
    // it.
    fs::remove_all(Data());
    if (c.dataPresent) DataPresent();
    auto window = MakeWindow();
    // Start-up requests are dropped, so only the command's requests are compared.
    server_.ClearRequests();
    ChooseMenuItem(*window, "miHelp", "miUpdates");
    EXPECT_EQ(CurrentTab(*window), QString(c.tab));
    if (c.panel) {
      EXPECT_EQ(SettingsPage(*window), QString("tsAbout"));
      EXPECT_EQ(SettingsNode(*window), "About");
    }
    EXPECT_EQ(PanelShown(*window), c.panel);
    EXPECT_EQ(Headline(*window), c.headline);
    EXPECT_EQ(Changes(*window), c.changes);
    EXPECT_EQ(Status(*window), c.status);
    EXPECT_EQ(LogLines(*window), c.log);
    // The check fetches the two documents and creates nothing.
    EXPECT_EQ(server_.Paths(), (QStringList{ServicePath("version.json"), ServicePath("files.json")}));
    EXPECT_EQ(fs::exists(Data()), c.dataPresent);
    // The command reports through the panel and the status bar, never through a message box.
    EXPECT_TRUE(dialogs_->messages.isEmpty());
  }
}

// A second check that finds the running version hides the panel and empties the changes list.
TEST_F(UpdateWindowTest, ANewCheckRefreshesThePanel) {
  Preferences(kQuiet);
  PublishDataList();
  DataPresent();
  Publish("version.json", kNewerVersion);
  auto window = MakeWindow();
  ChooseMenuItem(*window, "miHelp", "miUpdates");
  ASSERT_TRUE(PanelShown(*window));
  Publish("version.json", kSameVersion);
  ChooseMenuItem(*window, "miHelp", "miUpdates");
  // isVisibleTo asks about the panel alone, whatever page of the window is current.
  EXPECT_FALSE(Child<QWidget>(*window, "pUpdates")->isVisibleTo(window.get()));
  EXPECT_TRUE(Changes(*window).isEmpty());
  EXPECT_EQ(Status(*window), kUpToDate);
  // The headline keeps its last text; the tab stays where the user is.
  EXPECT_EQ(Headline(*window), kNewer);
  EXPECT_EQ(CurrentTab(*window), QString("tsSettings"));
}

// The status starts with the failing address and a reason; the log holds the steps done before the
// failure, followed by that same status text.
TEST_F(UpdateWindowTest, ACheckThatFailsSaysWhatFailedInTheStatusBarAndTheLog) {
  struct Case {
    const char* what;
    std::function<void(TestHttpServer&)> fault;
    QString failing;  // the address that failed; empty: the server is down
    QString reason;
    QStringList log;  // before the failure
  };
  // A redirect counts as a failure and is not followed. When files.json fails, version.json has
  // already passed, so steps #2 and #4 are logged first.
  const Case cases[] = {
      {"version.json missing",
       [](TestHttpServer& s) { s.Set(ServicePath("version.json"), TestHttpServer::Status(404, "gone")); },
       "version.json", "HTTP status 404", {"checkForUpdates #1"}},
      {"version.json moved",
       [](TestHttpServer& s) { s.Set(ServicePath("version.json"), TestHttpServer::Redirect(301, "/elsewhere")); },
       "version.json", "HTTP status 301", {"checkForUpdates #1"}},
      {"files.json no JSON",
       [](TestHttpServer& s) { s.Set(ServicePath("files.json"), TestHttpServer::Status(200, "<html/>")); },
       "files.json", "no JSON", {"checkForUpdates #1", "checkForUpdates #2", "checkForUpdates #4"}},
      {"server down", nullptr, "", "", {"checkForUpdates #1"}},
  };
  Preferences(kQuiet);
  PublishDataList();
  DataPresent();
  Publish("version.json", kSameVersion);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto window = MakeWindow();
    // The dead host is set after the window is made and the check still goes to it, so the host is
    // read when the check starts; down ends with the iteration.
    std::optional<ScopedEnv> down;
    QString failing;
    if (c.fault) {
      c.fault(server_);
      failing = Url(c.failing);
    } else {
      const QString host = ClosedHost();
      down.emplace("CRV_UPDATE_HOST", host.toStdString());
      failing = "http://" + host + "/apps/crv/version.json";
    }
    ChooseMenuItem(*window, "miHelp", "miUpdates");
    const QString status = Status(*window);
    // Only the start is compared, because the server-down case has an empty reason and text may
    // follow the reason.
    EXPECT_TRUE(status.startsWith("Update check failed: " + failing + ": " + c.reason)) << status.toStdString();
    QStringList log = c.log;
    log << status;
    EXPECT_EQ(LogLines(*window), log);
    EXPECT_FALSE(Child<QWidget>(*window, "pUpdates")->isVisibleTo(window.get()));
    EXPECT_TRUE(dialogs_->messages.isEmpty());
    // Both faults are removed so the next case is served the published files again.
    server_.Unset(ServicePath("version.json"));
    server_.Unset(ServicePath("files.json"));
  }
}

// The server calls onRequest while the program waits for its reply, so the callback sees the
// status text and the override cursor as they are during each request.
TEST_F(UpdateWindowTest, WhileARequestRunsTheStatusBarSaysWhatIsFetchedAndTheCursorIsBusy) {
  Preferences(kQuiet);
  PublishDataList();
  DataPresent();
  Publish("version.json", kSameVersion);
  PublishNews("<p>news</p>");
  // Closes the news dialog as soon as it appears, so the menu command returns.
  WhenShown news([](QDialog* dialog) { dialog->close(); });
  auto window = MakeWindow();
  QStringList seen;
  server_.onRequest = [&](const TestHttpServer::Request& request) {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    const bool busy = cursor && cursor->shape() == Qt::WaitCursor;
    seen << request.path + (busy ? " busy: " : " idle: ") + Status(*window);
  };
  ChooseMenuItem(*window, "miHelp", "miUpdates");
  ChooseMenuItem(*window, "miHelp", "miSiteNews");
  EXPECT_EQ(seen, (QStringList{ServicePath("version.json") + " busy: Fetching " + Url("version.json"),
                               ServicePath("files.json") + " busy: Fetching " + Url("files.json"),
                               kNewsPath + " busy: Fetching " + server_.Url(kNewsPath)}));
  EXPECT_EQ(news.count(), 1);
  // Afterwards the status bar shows again what it showed before.
  EXPECT_EQ(Status(*window), kUpToDate);
  // No override cursor is left once both commands have ended.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  server_.onRequest = nullptr;
}

// With newer software and missing data, Update mirrors the data, downloads the installer, opens it
// and closes the window.
TEST_F(UpdateWindowTest, UpdateButtonMirrorsTheDataStartsTheInstallerAndEndsTheProgram) {
  Preferences(kQuiet);
  PublishDataList();
  Publish("version.json", kNewerVersion);
  Publish("crv-setup-0.2.0.run", "installer 0.2.0.1");
  auto window = MakeWindow();
  // Read at start-up; written again only when the program ends.
  fs::remove(SettingsFile());
  ChooseMenuItem(*window, "miHelp", "miUpdates");
  // No local data exists, so the headline reports the missing data rather than the newer version.
  ASSERT_EQ(Headline(*window), kDataMissing);
  Click(*window, "bUpdate");
  EXPECT_EQ(ReadBytes(Data() / "examples" / "a.s2p"), "! published");
  // The installer is saved under Home()/LocalAppData/crv and opened as a file URL through the
  // dialogs object.
  const fs::path installer = Home() / "LocalAppData" / "crv" / "crv-setup-0.2.0.run";
  EXPECT_EQ(ReadBytes(installer), "installer 0.2.0.1");
  EXPECT_EQ(dialogs_->openedUrls, QStringList{QUrl::fromLocalFile(QString::fromStdString(installer.string())).toString()});
  EXPECT_EQ(Status(*window), "update completed");
  // The panel still shows what the check found.
  EXPECT_EQ(Changes(*window), (QStringList{"Changes:", "Faster loading", "Smith chart export", kDataMissing}));
  // The program ends as after File > Exit: the preferences are saved.
  EXPECT_TRUE(WaitUntil([&] { return !window->isVisible(); }));
  // checkUpdates=0, read at start-up, is written back when the window closes.
  EXPECT_NE(ReadBytes(SettingsFile()).find("checkUpdates=0"), std::string::npos);
}

TEST_F(UpdateWindowTest, UpdateShowsALongDataFileNameElidedWhileItIsFetched) {
  // Four folders and a file of 200 characters each: a name of 1,004, as
  // long as the server may give; and one far longer, which it may not.
  const std::string part(200, 'd');
  std::string folders, folder;
  for (int i = 0; i < 4; ++i) {
    folder += (folder.empty() ? "" : "/") + part;
    // Each folder entry is the path so far, so the list names every level: d, d/d, up to four
    // parts deep.
    folders += (folders.empty() ? "\"" : ",\"") + folder + "\"";
  }
  // 4 × 200 characters plus 3 slashes is 803; with "/", 196 f's and ".s2p" (4) the name is 1,004
  // characters.
  const std::string name = folder + "/" + std::string(196, 'f') + ".s2p";
  const std::string tooLong = std::string(20000, 'f') + ".s2p";
  // The too-long name is listed after the long one, so refusing it does not stop the long one from
  // being fetched.
  Publish("files.json", R"({"folders":[)" + folders + R"(],"files":[")" + name + R"(",")" + tooLong + R"("]})");
  Publish(name, "! published");
  Publish("version.json", kSameVersion);
  Preferences(kQuiet);
  auto window = MakeWindow();
  ChooseMenuItem(*window, "miHelp", "miUpdates");
  ASSERT_EQ(Headline(*window), kDataMissing);
  ASSERT_TRUE(FitToTheScreen(*window));

  const QString fetched = ServicePath(QString::fromStdString(name));
  std::optional<::testing::AssertionResult> within, elided;
  QString status, shown;
  // Takes its snapshot only when the long file is requested, while the status bar shows that
  // fetch.
  server_.onRequest = [&](const TestHttpServer::Request& request) {
    if (request.path != fetched) return;
    within = WithinTheScreen(*window);
    elided = DrawsElided(Child<ElidedLabel>(*window, "lStatus"));
    status = Status(*window);
    shown = ShownStatus(*window);
  };
  server_.ClearRequests();
  Click(*window, "bUpdate");
  // Cleared before the captured locals go out of scope.
  server_.onRequest = nullptr;
  ASSERT_TRUE(within.has_value()) << "not fetched";
  EXPECT_TRUE(*within);
  EXPECT_TRUE(*elided);
  EXPECT_EQ(status, "Fetching " + Url(QString::fromStdString(name)));
  EXPECT_TRUE(shown.startsWith("Fetching http://127.0.0.1:")) << shown.toStdString();
  // The shown status keeps both the start of the address and the file's tail, so the text is
  // elided in the middle.
  EXPECT_TRUE(shown.endsWith("f.s2p")) << shown.toStdString();
  EXPECT_EQ(ReadBytes(Data() / name), "! published");
  // The name past the limits is refused, and never asked for.
  EXPECT_FALSE(server_.Paths().contains(ServicePath(QString::fromStdString(tooLong))));
  EXPECT_TRUE(Log(*window).contains("Refused file name from files.json: fffff"));
  EXPECT_EQ(Status(*window), "update completed");
  EXPECT_TRUE(WithinTheScreen(*window));
}

TEST_F(UpdateWindowTest, UpdateButtonKeepsTheProgramRunningWhenTheInstallerDoesNotStart) {
  Preferences(kQuiet);
  PublishDataList();
  DataPresent();
  Publish("version.json", kNewerVersion);
  Publish("crv-setup-0.2.0.run", "installer 0.2.0.1");
  auto window = MakeWindow();
  ChooseMenuItem(*window, "miHelp", "miUpdates");
  ASSERT_TRUE(PanelShown(*window));
  // Refusal starts only after the check, so only the opening of the installer fails.
  RefusingDialogs* shell = RefuseOpening();
  Click(*window, "bUpdate");
  QCoreApplication::processEvents();
  EXPECT_EQ(shell->openedUrls.size(), 1);
  EXPECT_EQ(Status(*window), "The installer could not be started");
  const QStringList log = LogLines(*window);
  ASSERT_FALSE(log.isEmpty());
  EXPECT_TRUE(log.last().startsWith("The installer could not be started: ")) << log.last().toStdString();
  // The failed start leaves the program running instead of ending it.
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(ReadBytes(Data() / "examples" / "a.s2p"), "! local");
}

// With the running version up to date, Update only fetches the data, and no installer is
// downloaded.
TEST_F(UpdateWindowTest, UpdateButtonWithAnUpToDateProgramMirrorsOnlyTheData) {
  Preferences(kQuiet);
  PublishDataList();
  Publish("version.json", kSameVersion);
  auto window = MakeWindow();
  ChooseMenuItem(*window, "miHelp", "miUpdates");
  ASSERT_EQ(Headline(*window), kDataMissing);
  server_.ClearRequests();
  Click(*window, "bUpdate");
  QCoreApplication::processEvents();
  EXPECT_EQ(ReadBytes(Data() / "examples" / "a.s2p"), "! published");
  // The data list and file come first, then version.json is fetched again; no installer is
  // requested.
  EXPECT_EQ(server_.Paths(), (QStringList{ServicePath("files.json"), ServicePath("examples/a.s2p"),
                                          ServicePath("version.json")}));
  EXPECT_EQ(Status(*window), "update completed");
  EXPECT_TRUE(dialogs_->openedUrls.isEmpty());
  // Not even the installer folder is created.
  EXPECT_FALSE(fs::exists(Home() / "LocalAppData" / "crv"));
  EXPECT_TRUE(window->isVisible());
}

// A check at start-up leaves the Graph tab current and reports in the status bar alone, with no
// message box.
TEST_F(UpdateWindowTest, StartUpCheckShowsItsFindingInTheStatusBarOnTheGraphTab) {
  Preferences("checkUpdates=1\ndontShowAds=1\n");
  PublishDataList();
  DataPresent();
  Publish("version.json", kNewerVersion);
  auto window = MakeWindow();
  EXPECT_EQ(CurrentTab(*window), QString("tsGraph"));
  EXPECT_EQ(Status(*window), kNewer);
  EXPECT_EQ(LogLines(*window), (QStringList{"checkForUpdates #1", "checkForUpdates #2", "checkForUpdates #3",
                                            "checkForUpdates #4", "checkForUpdates #6"}));
  EXPECT_TRUE(dialogs_->messages.isEmpty());
  // The finding waits on the About page.
  ShowTab(*window, "tsSettings");
  EXPECT_EQ(SettingsPage(*window), QString("tsAbout"));
  EXPECT_TRUE(PanelShown(*window));
  EXPECT_EQ(Headline(*window), kNewer);
  EXPECT_EQ(Changes(*window), (QStringList{"Changes:", "Faster loading", "Smith chart export"}));
}

TEST_F(UpdateWindowTest, StartUpCheckWithLongVersionPartsKeepsTheWindowWithinTheScreen) {
  // Parts that count as 0 but for the major, so the version is newer.
  const QString wide(TVersion::kPartChars, 'W');
  struct Case {
    const char* what;
    QString minor;
    QString malformed;  // why the check fails; empty: it finds the version
  };
  const Case cases[] = {
      {"every part as long as a part may be", wide, ""},
      {"a part one character longer", wide + "W", "\"minor\" has 33 characters, at most 32"},
      {"a part of 20,000 characters", QString(20000, 'W'), "\"minor\" has 20000 characters, at most 32"},
  };
  Preferences("checkUpdates=1\ndontShowAds=1\n");
  PublishDataList();
  DataPresent();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // %2 fills revision and build with wide, so every part but minor has the greatest length
    // allowed.
    Publish("version.json", QStringLiteral(R"({"major":"1","minor":"%1","revision":"%2","build":"%2"})")
                                .arg(c.minor, wide)
                                .toStdString());
    auto window = MakeWindow();
    // The window has to fit the screen even with a headline of well over 100 characters.
    EXPECT_TRUE(FitToTheScreen(*window));
    if (!c.malformed.isEmpty()) {
      // At start-up a failed check goes to the log only.
      EXPECT_EQ(ShownStatus(*window), "");
      EXPECT_EQ(LogLines(*window), (QStringList{"checkForUpdates #1", "Update check failed: " + Url("version.json") +
                                                                          ": malformed version: " + c.malformed}));
      continue;
    }
    // The headline carries each part exactly as published, however long.
    const QString headline = QStringLiteral("New version 1.%1.%1 build %1 available !").arg(wide);
    EXPECT_EQ(Status(*window), headline);
    EXPECT_TRUE(DrawsElided(Child<ElidedLabel>(*window, "lStatus")));
    EXPECT_TRUE(ShownStatus(*window).startsWith("New version 1.W")) << ShownStatus(*window).toStdString();
    EXPECT_TRUE(ShownStatus(*window).endsWith("W available !")) << ShownStatus(*window).toStdString();
    // The finding waits on the About page, whose headline is elided too.
    ShowTab(*window, "tsSettings");
    EXPECT_TRUE(PanelShown(*window));
    EXPECT_EQ(Headline(*window), headline);
    EXPECT_TRUE(DrawsElided(Child<ElidedLabel>(*window, "stNewVersion")));
    EXPECT_TRUE(WithinTheScreen(*window));
  }
}

TEST_F(UpdateWindowTest, StartUpCheckThatFailsIsSilentApartFromTheLog) {
  struct Case {
    const char* what;
    std::optional<TestHttpServer::Canned> answer;  // of version.json; none: the server is down
    QString reason;
  };
  // The cut-off and server-down cases have empty reasons, so only the prefix up to the address is
  // compared.
  const Case cases[] = {
      {"missing", TestHttpServer::Status(404, "gone"), "HTTP status 404"},
      {"no JSON", TestHttpServer::Status(200, "not json"), "no JSON"},
      {"cut off", TestHttpServer::CutOff(R"({"major":"9","minor":"0","revision":"0","build":"0"})"), ""},
      {"header lines without end", TestHttpServer::EndlessHead(1000), "reply headers larger than 65536 bytes"},
      {"server down", std::nullopt, ""},
  };
  Preferences("checkUpdates=1\ndontShowAds=1\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<ScopedEnv> down;
    QString failing = Url("version.json");
    if (c.answer) {
      server_.Set(ServicePath("version.json"), *c.answer);
    } else {
      const QString host = ClosedHost();
      down.emplace("CRV_UPDATE_HOST", host.toStdString());
      failing = "http://" + host + "/apps/crv/version.json";
    }
    auto window = MakeWindow();
    EXPECT_EQ(Status(*window), "");
    const QStringList log = LogLines(*window);
    // Exactly two lines: the first step and the failure, with no earlier steps reported.
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0], "checkForUpdates #1");
    EXPECT_TRUE(log[1].startsWith("Update check failed: " + failing + ": " + c.reason)) << log[1].toStdString();
    EXPECT_TRUE(dialogs_->messages.isEmpty());
    // A failed start-up check neither changes the tab nor shows the panel.
    EXPECT_EQ(CurrentTab(*window), QString("tsGraph"));
    EXPECT_FALSE(Child<QWidget>(*window, "pUpdates")->isVisibleTo(window.get()));
    server_.Unset(ServicePath("version.json"));
  }
}

TEST_F(UpdateWindowTest, StartUpWithoutCheckForUpdatesAsksNothing) {
  Preferences("checkUpdates=0\ndontShowAds=1\n");
  Publish("version.json", kNewerVersion);
  auto window = MakeWindow();
  // dontShowAds=1 too, so even an activation asks the server for nothing.
  Reactivate(*window);
  EXPECT_TRUE(server_.Paths().isEmpty()) << server_.Paths().join(' ').toStdString();
  EXPECT_EQ(Status(*window), "");
  EXPECT_TRUE(Log(*window).isEmpty());
}

TEST_F(UpdateWindowTest, NewsShowsAtTheFirstActivationAndNotAgain) {
  // dontShowAds is absent from the preferences, so the first activation fetches and shows the
  // news.
  Preferences("checkUpdates=0\n");
  PublishNews("<html><body><h1>Corvina news</h1></body></html>");
  QString text;
  bool dontShowAtStart = true;
  // Reads the page text and the Don't-show-again box before closing with the Close button.
  WhenShown news([&](QDialog* dialog) {
    text = dialog->findChild<QTextBrowser*>("htmlPanel")->toPlainText();
    dontShowAtStart = dialog->findChild<QCheckBox*>("cbDontShowAgain")->isChecked();
    QTest::mouseClick(dialog->findChild<QPushButton*>("bClose"), Qt::LeftButton);
  });
  auto window = MakeWindow();
  ASSERT_TRUE(WaitUntil([&] { return news.count() == 1; }));
  EXPECT_TRUE(text.contains("Corvina news"));
  // The box starts unticked when the news opened at activation.
  EXPECT_FALSE(dontShowAtStart);
  Reactivate(*window);
  Reactivate(*window);
  EXPECT_EQ(news.count(), 1);
  // The later activations neither show the news again nor request it.
  EXPECT_EQ(NewsRequests(), 1);
  EXPECT_TRUE(Child<QCheckBox>(*window, "cbShowNews")->isChecked());
}

TEST_F(UpdateWindowTest, DontShowAgainStopsTheNewsFromTheNextStartOn) {
  Preferences("checkUpdates=0\n");
  PublishNews("<p>news</p>");
  WhenShown news([](QDialog* dialog) {
    QTest::mouseClick(dialog->findChild<QCheckBox*>("cbDontShowAgain"), Qt::LeftButton);
    QTest::mouseClick(dialog->findChild<QPushButton*>("bClose"), Qt::LeftButton);
  });
  auto window = MakeWindow();
  ASSERT_TRUE(WaitUntil([&] { return news.count() == 1; }));
  EXPECT_FALSE(Child<QCheckBox>(*window, "cbShowNews")->isChecked());
  // File > Exit saves the preferences; resetting the pointer destroys the window before the file
  // is read.
  ChooseMenuItem(*window, "miFile", "miExit");
  window.reset();
  EXPECT_NE(ReadBytes(SettingsFile()).find("dontShowAds=1"), std::string::npos);

  // The new window reads dontShowAds=1, so its activation neither requests nor shows the news; the
  // counts still hold the first run's single showing.
  window = MakeWindow();
  Reactivate(*window);
  EXPECT_FALSE(Child<QCheckBox>(*window, "cbShowNews")->isChecked());
  EXPECT_EQ(news.count(), 1);
  EXPECT_EQ(NewsRequests(), 1);
}

TEST_F(UpdateWindowTest, NewsThatDoesNotLoadShowsNothingAndIsNotTriedAgain) {
  Preferences("checkUpdates=0\n");
  // The news page answers 404, though its body is HTML.
  server_.Set(kNewsPath, TestHttpServer::Status(404, "<p>gone</p>"));
  WhenShown news([](QDialog* dialog) { dialog->close(); });
  auto window = MakeWindow();
  ASSERT_TRUE(WaitUntil([&] { return NewsRequests() == 1; }));
  Reactivate(*window);
  // A failed load is not tried again on a later activation.
  EXPECT_EQ(NewsRequests(), 1);
  EXPECT_EQ(news.count(), 0);
  EXPECT_TRUE(dialogs_->messages.isEmpty());
  EXPECT_EQ(Status(*window), "");
  // Show news stays ticked, because the failure does not change the preference.
  EXPECT_TRUE(Child<QCheckBox>(*window, "cbShowNews")->isChecked());
}

TEST_F(UpdateWindowTest, NewsPageWithoutABodyIsRefusedAtStartUpOnlyInTheLog) {
  Preferences("checkUpdates=0\n");
  PublishNews("<html><head><title>news</title></head></html>");
  WhenShown news([](QDialog* dialog) { dialog->close(); });
  auto window = MakeWindow();
  ASSERT_TRUE(WaitUntil([&] { return NewsRequests() == 1; }));
  // The refusal reaches the log after the request, so the test waits for it.
  ASSERT_TRUE(WaitUntil([&] { return !LogLines(*window).isEmpty(); }));
  EXPECT_EQ(LogLines(*window), QStringList({"Refused news page: no body"}));
  EXPECT_EQ(news.count(), 0);
  EXPECT_TRUE(dialogs_->messages.isEmpty());
  EXPECT_TRUE(Child<QCheckBox>(*window, "cbShowNews")->isChecked());
}

TEST_F(UpdateWindowTest, TickingShowNewsLaterShowsTheNewsAtTheNextActivationOnce) {
  Preferences(kQuiet);
  PublishNews("<p>news</p>");
  WhenShown news([](QDialog* dialog) {
    QTest::mouseClick(dialog->findChild<QPushButton*>("bClose"), Qt::LeftButton);
  });
  auto window = MakeWindow();
  Reactivate(*window);
  // kQuiet sets dontShowAds=1, so this first activation fetches nothing.
  EXPECT_EQ(NewsRequests(), 0);
  ShowTab(*window, "tsSettings");
  Click(*window, "cbShowNews");
  // Ticking Show news clears DontShowAds at once, without showing the news there and then.
  EXPECT_FALSE(window->Settings().DontShowAds());
  EXPECT_EQ(news.count(), 0);
  Reactivate(*window);
  // The activation after the tick shows the news once; the next one leaves it.
  EXPECT_TRUE(WaitUntil([&] { return news.count() == 1; }));
  Reactivate(*window);
  EXPECT_EQ(news.count(), 1);
  EXPECT_EQ(NewsRequests(), 1);
}

TEST_F(UpdateWindowTest, AnActivationDuringACommandShowsTheNewsOnceTheCommandHasEnded) {
  struct Case {
    const char* what;
    const char* item;     // the command: a menu item or a button
    QString slow;         // the request the activation comes during
    QString last;         // the command's last request
    QString statusAfter;  // the command's last status text
  };
  const Case cases[] = {
      {"during Update", "bUpdate", ServicePath("examples/a.s2p"), ServicePath("version.json"), "update completed"},
      {"during Help > Check updates", "miUpdates", ServicePath("files.json"), ServicePath("files.json"),
       kDataMissing},
  };
  PublishDataList();
  Publish("version.json", kSameVersion);
  PublishNews("<p>news</p>");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Preferences(kQuiet);
    fs::remove_all(Data());
    auto window = MakeWindow();
    // Another window, which takes the activation during the command.
    QWidget other;
    other.resize(200, 100);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    // Uses up the first activation, so the news comes only from the activation during the command.
    Reactivate(*window);
    // "Show news" ticked after the first activation: the next one shows it.
    ShowTab(*window, "tsSettings");
    Click(*window, "cbShowNews");
    ChooseMenuItem(*window, "miHelp", "miUpdates");
    ASSERT_EQ(Headline(*window), kDataMissing);

    QString statusAtNews;
    WhenShown news([&](QDialog* dialog) {
      statusAtNews = Status(*window);
      QTest::mouseClick(dialog->findChild<QPushButton*>("bClose"), Qt::LeftButton);
    });
    const QString body = c.slow.endsWith(".json") ? R"({"folders":["examples"],"files":["examples\a.s2p"]})"
                                                  : "! published";
    // The slow path is answered a piece at a time, so the command is still waiting when the
    // activation arrives.
    server_.Set(c.slow, TestHttpServer::Trickle(body.toUtf8(), 4, 150));
    // While the command waits for its slow request, the other window takes
    // the activation and the main window takes it back.
    ASSERT_TRUE(window->isActiveWindow());
    bool activated = false;
    // Runs once, on the first request for the slow path: the activation moves to the other window
    // and back while the command waits.
    server_.onRequest = [&](const TestHttpServer::Request& request) {
      if (request.path != c.slow || activated) return;
      activated = true;
      other.activateWindow();
      window->activateWindow();
    };
    server_.ClearRequests();
    if (QString(c.item).startsWith("mi"))
      ChooseMenuItem(*window, "miHelp", c.item);
    else
      Click(*window, c.item);
    server_.onRequest = nullptr;
    server_.Unset(c.slow);
    ASSERT_TRUE(activated);
    // The command ends with its normal status even though the activation came in the middle.
    EXPECT_EQ(Status(*window), c.statusAfter);
    // Once the command is over the activation it missed shows the news.
    ASSERT_TRUE(WaitUntil([&] { return news.count() == 1; }));
    // When the news opens, the status already shows the command's final text, so the news waited
    // for the command to end.
    EXPECT_EQ(statusAtNews, c.statusAfter);
    const QStringList requests = server_.Paths();
    EXPECT_EQ(requests.count(kNewsPath), 1);
    // The news is requested only after the command's last request.
    EXPECT_GT(requests.indexOf(kNewsPath), requests.lastIndexOf(c.last)) << requests.join(' ').toStdString();
    Reactivate(*window);
    EXPECT_EQ(news.count(), 1);
  }
}

TEST_F(UpdateWindowTest, SiteNewsFromTheHelpMenuShowsTheNewsWhateverShowNewsSays) {
  Preferences(kQuiet);
  PublishNews("<p>news</p>");
  bool dontShowAtStart = false;
  WhenShown news([&](QDialog* dialog) {
    auto* box = dialog->findChild<QCheckBox*>("cbDontShowAgain");
    dontShowAtStart = box->isChecked();
    // Unticks Don't show again if it is ticked, then closes with the Close button.
    if (box->isChecked()) QTest::mouseClick(box, Qt::LeftButton);
    QTest::mouseClick(dialog->findChild<QPushButton*>("bClose"), Qt::LeftButton);
  });
  auto window = MakeWindow();
  ChooseMenuItem(*window, "miHelp", "miSiteNews");
  EXPECT_EQ(news.count(), 1);
  // From the menu the box starts ticked, because kQuiet set dontShowAds=1.
  EXPECT_TRUE(dontShowAtStart);
  // Unticking "Don't show again" ticks "Show news" at once.
  EXPECT_TRUE(Child<QCheckBox>(*window, "cbShowNews")->isChecked());
  EXPECT_FALSE(window->Settings().DontShowAds());
  // Shown once in this run already: the activations that follow leave it.
  Reactivate(*window);
  EXPECT_EQ(news.count(), 1);
  // The menu shows it every time.
  ChooseMenuItem(*window, "miHelp", "miSiteNews");
  EXPECT_EQ(news.count(), 2);
  // The second showing starts unticked, since the first showing cleared the preference.
  EXPECT_FALSE(dontShowAtStart);
  // Each menu showing fetches the page again; nothing is cached.
  EXPECT_EQ(NewsRequests(), 2);
}

TEST_F(UpdateWindowTest, SiteNewsWithTheServerDownShowsNothing) {
  Preferences(kQuiet);
  WhenShown news([](QDialog* dialog) { dialog->close(); });
  auto window = MakeWindow();
  // The dead host is set after the window is made, so only the menu's request fails.
  ScopedEnv down("CRV_UPDATE_HOST", ClosedHost().toStdString());
  ChooseMenuItem(*window, "miHelp", "miSiteNews");
  EXPECT_EQ(news.count(), 0);
  EXPECT_TRUE(dialogs_->messages.isEmpty());
  // Show news stays unticked, as kQuiet set it, since the failed menu showing changes nothing.
  EXPECT_FALSE(Child<QCheckBox>(*window, "cbShowNews")->isChecked());
  EXPECT_EQ(Status(*window), "");
}

TEST_F(UpdateWindowTest, StartUpCheckAndItsNewsShareOneTimeBudget) {
  struct Case {
    const char* what;
    const char* silent;  // the path that never answers
    QStringList log;
    int newsRequests;
  };
  // The stop message names the time budget in seconds.
  const QString stopped = "Update stopped: no answer within 3 s";
  const Case cases[] = {
      {"version.json silent: the news is not asked for", "/apps/crv/version.json",
       {"checkForUpdates #1", stopped}, 0},
      {"the news silent: it takes what the check left", "/apps/crv2/adv/index.html",
       {"checkForUpdates #1", "checkForUpdates #2", "checkForUpdates #4", "checkForUpdates #6", stopped}, 1},
  };
  // Far more than the check takes; a silent server waits it out.
  TUpdateLimits limits;
  // StartupMs bounds the start-up check and the news request together.
  limits.StartupMs = 3000;
  ScopedUpdateLimits small(limits);
  Preferences("checkUpdates=1\n");
  PublishDataList();
  DataPresent();
  Publish("version.json", kSameVersion);
  PublishNews("<p>news</p>");
  WhenShown news([](QDialog* dialog) { dialog->close(); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server_.Set(c.silent, TestHttpServer::Silent());
    server_.ClearRequests();
    auto window = MakeWindow();
    Reactivate(*window);
    // Waits up to 30 s, well past the 3 s budget, for the expected number of log lines.
    EXPECT_TRUE(WaitUntil([&] { return LogLines(*window).size() >= c.log.size(); }, 30000));
    EXPECT_EQ(LogLines(*window), c.log);
    EXPECT_EQ(NewsRequests(), c.newsRequests);
    EXPECT_EQ(news.count(), 0);
    // At start-up only the log hears of it.
    EXPECT_EQ(Status(*window), c.newsRequests ? kUpToDate : "");
    EXPECT_TRUE(dialogs_->messages.isEmpty());
    server_.Unset(c.silent);
  }
}

TEST_F(UpdateWindowTest, CommandsThatRunOutOfTimeSayItInTheStatusBarAndTheLog) {
  // Far more than the commands take; a silent server waits it out.
  TUpdateLimits limits;
  // CommandMs bounds each command started from the menu or the Update button.
  limits.CommandMs = 2000;
  ScopedUpdateLimits small(limits);
  Preferences(kQuiet);
  PublishDataList();
  Publish("version.json", kSameVersion);
  auto window = MakeWindow();
  const QString stopped = "Update stopped: no answer within 2 s";
  ChooseMenuItem(*window, "miHelp", "miUpdates");
  ASSERT_EQ(Headline(*window), kDataMissing);

  // The data file never answers: the update stops and it stays missing.
  server_.Set(ServicePath("examples/a.s2p"), TestHttpServer::Silent());
  Click(*window, "bUpdate");
  EXPECT_EQ(Status(*window), stopped);
  EXPECT_EQ(LogLines(*window).last(), stopped);
  // A fetch stopped by the budget leaves no partial file behind.
  EXPECT_FALSE(fs::exists(Data() / "examples" / "a.s2p"));

  server_.Set(ServicePath("version.json"), TestHttpServer::Silent());
  ChooseMenuItem(*window, "miHelp", "miUpdates");
  EXPECT_EQ(Status(*window), stopped);
  const QStringList log = LogLines(*window);
  // The second command stops at version.json, so the log ends with its first step and then the
  // stop.
  EXPECT_EQ(log.mid(log.size() - 2), (QStringList{"checkForUpdates #1", stopped}));
  EXPECT_FALSE(fs::exists(Data() / "examples" / "a.s2p"));
}

TEST_F(UpdateWindowTest, RefusedNamesAreLoggedAFewAtATimeAndTheLogStaysBounded) {
  // Ten thousand names that lead nowhere, and one that is very long.
  std::string files = R"({"files":[")" + std::string(100000, 'n') + R"(/../x")";
  for (int i = 0; i < 10000; ++i) files += R"(,".")";
  Publish("files.json", files + "]}");
  Publish("version.json", kSameVersion);
  Preferences("checkUpdates=1\ndontShowAds=1\n");
  auto window = MakeWindow();
  ChooseMenuItem(*window, "miHelp", "miUpdates");
  ChooseMenuItem(*window, "miHelp", "miUpdates");
  // 10,001 names are refused: 5 logged one by one and 10,001 − 5 = 9,996 summed up. The long one
  // is cut so that the 35-character prefix and 1,965 n's make 2,000 characters, followed by "...".
  const QStringList check = {"checkForUpdates #1", "checkForUpdates #2", "checkForUpdates #4",
                             "Refused file name from files.json: " + QString(2000 - 35, 'n') + "...",
                             "Refused file name from files.json: .",
                             "Refused file name from files.json: .",
                             "Refused file name from files.json: .",
                             "Refused file name from files.json: .",
                             "Refused 9996 more names from files.json",
                             "checkForUpdates #6"};
  // The start-up check and the two menu checks each log the same block.
  EXPECT_EQ(LogLines(*window), check + check + check);
  // The Log tab keeps its last lines only, and not many of them.
  const int kept = Child<QPlainTextEdit>(*window, "mLog")->maximumBlockCount();
  EXPECT_GT(kept, 0);
  // The Log tab holds a positive maximum line count of at most 10,000.
  EXPECT_LE(kept, 10000);
}

}  // namespace
}  // namespace crvtest
