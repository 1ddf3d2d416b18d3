/*
 * Tests the updater against a local HTTP server: version text is parsed and compared as numbers,
 * names sent by the server are screened before they reach the disk, and replies are bounded in
 * size, time and encoding. Most update tests follow one order of calls: Publish documents on the
 * fixture's server, NetFiles to read files.json, SetBaseDoc to point at the local data folder,
 * then UpdateFolders before UpdateFiles, with TestAll or TestFile checking the result. Logs are
 * collected through SetLog, and server_.Paths() shows which requests were made, which is how the
 * tests prove that refused names and redirects cause no fetch. Failed JSON requests raise
 * TNetError or TOutOfTime, while failed downloads return false and leave a log line.
 */
#include <gtest/gtest.h>

#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "crv_version.h"
#include "settings/unetupdate.h"
#include "settings/update_fixture.h"

namespace fs = std::filesystem;
using crvtest::ReadBytes;
using crvtest::TestHttpServer;
using crvtest::WriteBytes;

namespace {

// The four parts in order, as text, so a case can compare a whole version with one list; missing
// parts show as empty strings.
QStringList Parts(const TVersion& v) { return {v.Major(), v.Minor(), v.Revision(), v.Build()}; }

// Converts a path to the QString form that the updater's setters and Download take.
QString Str(const fs::path& path) { return QString::fromStdString(path.string()); }

// The data-file cap, 67108864 bytes as the caps test shows, passed to direct Download calls.
constexpr qint64 kFileCap = TUpdateLimits::kDataFileBytes;

}  // namespace

TEST(VersionTest, RunningVersionComesFromTheBuild) {
  const TVersion running;
  EXPECT_EQ(Parts(running), (QStringList{QString::number(CRV_VERSION_MAJOR), QString::number(CRV_VERSION_MINOR),
                                         QString::number(CRV_VERSION_PATCH), QString::number(CRV_VERSION_BUILD)}));
  // "0" is the placeholder Url when none is given; VersionDocumentMembers expects the same for
  // published documents without "url".
  EXPECT_EQ(running.Url(), "0");
  EXPECT_TRUE(running.Setup().isEmpty());
  EXPECT_TRUE(running.Changes().isEmpty());
}

TEST(VersionTest, TextIsSplitIntoFourParts) {
  struct Case {
    const char* text;
    QStringList parts;
  };
  // Parts past the fourth are dropped and missing ones are empty, so a version always holds four
  // texts.
  const Case cases[] = {
      {"2.0.16.5", {"2", "0", "16", "5"}},
      {"1.2", {"1", "2", "", ""}},
      {"1.2.3.4.5", {"1", "2", "3", "4"}},
      {"", {"", "", "", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(Parts(TVersion(c.text)), c.parts) << c.text;
}

TEST(VersionTest, PartsReadAsWholeNumbersOrZero) {
  struct Case {
    const char* part;
    int value;
  };
  // Only the exact 32-bit range is read: "2147483647" gives INT_MAX but "2147483648" gives 0, and
  // "-2147483648" gives INT_MIN while "-2147483649" gives 0. Leading spaces are allowed, trailing
  // ones are not ("17 " gives 0), and anything not wholly readable yields 0 rather than a partial
  // value ("2a" gives 0, not 2).
  const Case cases[] = {
      {"17", 17},          {"  17", 17},         {"+5", 5},     {"-3", -3},       {"2a", 0},
      {"", 0},             {"17 ", 0},           {"x", 0},      {"+", 0},         {"2147483647", INT_MAX},
      {"2147483648", 0},   {"-2147483648", INT_MIN},            {"99999999999999999999", 0},
      // At most one sign, then digits only.
      {"+2147483647", INT_MAX}, {"-2147483649", 0},   {"--5", 0},   {"+-5", 0},   {"-+5", 0},
      {"++5", 0},          {"- 5", 0},           {"5-", 0},     {"0x10", 0},      {"1e3", 0},
      {"--9223372036854775808", 0},              {"-9223372036854775808", 0},  {"+-2147483648", 0},
      {"\xd9\xa3", 0},  // ARABIC-INDIC DIGIT THREE
  };
  for (const Case& c : cases) {
    // The same text fills all four parts, so every accessor is checked on every case.
    const TVersion v(QStringLiteral("%1.%1.%1.%1").arg(c.part));
    EXPECT_EQ(v.GetMajorInt(), c.value) << c.part;
    EXPECT_EQ(v.GetMinorInt(), c.value) << c.part;
    EXPECT_EQ(v.GetRevisionInt(), c.value) << c.part;
    EXPECT_EQ(v.GetBuildInt(), c.value) << c.part;
  }
}

TEST(VersionTest, NewerComparesPartByPartNumerically) {
  struct Case {
    const char* internet;
    const char* current;
    bool newer;
  };
  const Case cases[] = {
      {"2.0.16.6", "2.0.16.5", true},  {"2.0.16.5", "2.0.16.5", false}, {"2.0.9.99", "2.0.16.5", false},
      {"2.0.10.0", "2.0.9.0", true},   {"3.0.0.0", "2.9.99.99", true},  {"1.9.99.99", "2.0.0.0", false},
      {"2.1.0.0", "2.0.16.5", true},   {"2.0.16.x", "2.0.16.0", false}, {"2.0.16.1", "2.0.16.x", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TNetUpdate::NeedUpdate(TVersion(c.internet), TVersion(c.current)), c.newer)
        << c.internet << " vs " << c.current;
}

TEST(NameTest, OnlyNamesInsideTheFolderAreSafe) {
  struct Case {
    QString name;
    bool safe;
    bool plain;
  };
  // Safe names stay inside the data folder; plain names also have no folder part. Any ".." part is
  // refused, even "a/../b" which would end inside, while ".." within a part as in "a..b.gls" is
  // fine. Drive letters, a colon as in "c:x" or "x:stream", control characters, NUL, empty names
  // and "." are refused too. Both slash kinds separate folders.
  const Case cases[] = {
      {"default.gls", true, true},
      {"goals\\default.gls", true, false},
      {"goals/default.gls", true, false},
      {"a..b.gls", true, true},
      {"../x", false, false},
      {"..", false, false},
      {"/etc/x", false, false},
      {"\\x", false, false},
      {"\\\\server\\share\\x", false, false},
      {"a/../../x", false, false},
      {"a\\..\\..\\x", false, false},
      {"a/../b", false, false},
      {"C:\\x", false, false},
      {"c:x", false, false},
      {"x:stream", false, false},
      {QString("x") + QChar(0) + "y", false, false},
      {"x\ny", false, false},
      {"x\ty", false, false},
      {"", false, false},
      {".", false, false},
      {"./", false, false},
      // A lone surrogate has no file name of its own, and hid the parts
      // after it from the check.
      {QString(QChar(0xDBA0)) + "/../../x", false, false},
      {QString(QChar(0xDBA0)) + "001na%#e/x", false, false},
      {QString(QChar(0xDC00)), false, false},
      {QString::fromUtf8("d\xC3\xA9j\xC3\xA0/vu"), true, false},
      // As long as a name and its parts may be, in characters and in the
      // file system's bytes: "é" takes two.
      {QString(255, 'n'), true, true},
      {QString(256, 'n'), false, false},
      {QString(127, QChar(0xE9)) + "n", true, true},
      {QString(128, QChar(0xE9)), false, false},
      {"a/" + QString(256, 'n'), false, false},
      {(QString(255, 'd') + '/').repeated(3) + QString(254, 'd') + "/n", true, false},
      {(QString(255, 'd') + '/').repeated(3) + QString(254, 'd') + "/nn", false, false},
      {QString(500000, 'n'), false, false},
  };
  // The long cases work out as: 255 'n' is 255 bytes and passes while 256 fails; 127 "é" plus "n"
  // is 127*2+1 = 255 bytes and passes while 128 "é" is 256; three 255-letter folders, a 254-letter
  // folder and "/n" make 3*256+254+2 = 1024 characters and pass, and one more letter makes 1025
  // and fails. Messages are cut to 300 characters so the 500000-character case does not flood the
  // output.
  for (const Case& c : cases) {
    EXPECT_EQ(IsSafeRelativeName(c.name), c.safe) << c.name.left(300).toStdString();
    EXPECT_EQ(IsPlainFileName(c.name), c.plain) << c.name.left(300).toStdString();
  }
}

TEST(AddressTest, HostComesFromTheEnvironmentOrTheBuild) {
  {
    // CRV_UPDATE_HOST replaces host and port in the addresses built; the inner scope restores the
    // variable before the build's own host is checked.
    crvtest::ScopedEnv host("CRV_UPDATE_HOST", "updates.test:8080");
    EXPECT_EQ(UrlUpdateBase(), "http://updates.test:8080/apps/crv/");
    EXPECT_EQ(UrlAdvertisement(), "http://updates.test:8080/apps/crv2/adv/index.html");
    EXPECT_EQ(TNetUpdate().BaseURL(), "http://updates.test:8080/apps/crv/");
  }
  // With the variable cleared, the host falls back to a nonempty value fixed at build time.
  crvtest::ScopedEnv host("CRV_UPDATE_HOST", std::nullopt);
  EXPECT_FALSE(UpdateHost().isEmpty());
  EXPECT_EQ(UrlUpdateBase(), "http://" + UpdateHost() + "/apps/crv/");
}

TEST(AddressTest, InstallerFolderIsLocalAppDataOrTheCacheFolder) {
  crvtest::TempFolder temp;
  {
    // LOCALAPPDATA wins when set, so it is cleared below; otherwise the XDG_CACHE_HOME case would
    // still see it. Either way the result is the crv folder with a trailing slash.
    crvtest::ScopedEnv local("LOCALAPPDATA", (temp.path() / "Local").string());
    EXPECT_EQ(InstallerFolder(), QString::fromStdString((temp.path() / "Local" / "crv").string()) + "/");
  }
  crvtest::ScopedEnv local("LOCALAPPDATA", std::nullopt);
  crvtest::ScopedEnv cache("XDG_CACHE_HOME", (temp.path() / "cache").string());
  EXPECT_EQ(InstallerFolder(), QString::fromStdString((temp.path() / "cache" / "crv").string()) + "/");
}

using NetUpdateTest = crvtest::UpdateTest;

TEST_F(NetUpdateTest, PublishedVersionAgainstTheRunningOne) {
  struct Case {
    const char* document;
    QStringList parts;
    bool newer;
  };
  const Case cases[] = {
      {R"({"major":"2","minor":"0","revision":"16","build":"6"})", {"2", "0", "16", "6"}, true},
      {R"({"major":"2","minor":"0","revision":"16","build":"5"})", {"2", "0", "16", "5"}, false},
      {R"({"major":"2","minor":"0","revision":"9","build":"99"})", {"2", "0", "9", "99"}, false},
      {R"({"minor":"1"})", {"2", "1", "16", "5"}, true},
      {R"({"revision":17})", {"2", "0", "17", "5"}, true},
      {R"({"major":2,"minor":0,"revision":16,"build":5})", {"2", "0", "16", "5"}, false},
      {R"({})", {"2", "0", "16", "5"}, false},
      // Numbers past the 32-bit range keep their text and count as 0.
      {R"({"major":22147483646,"minor":983054775808})", {"22147483646", "983054775808", "16", "5"}, false},
      {R"({"minor":"9223372036854775808","build":" +0000000000000000001636404268"})",
       {"2", "9223372036854775808", "16", " +0000000000000000001636404268"}, true},
  };
  // In the last case minor "9223372036854775808" reads as 0, equal to the running 0, and build "
  // +0000000000000000001636404268" reads as 1636404268 despite its space, sign and zeros, so
  // 2.0.16.1636404268 beats 2.0.16.5. In the case before it, major reads as 0, so the published
  // version is older.
  const TVersion running("2.0.16.5");
  for (const Case& c : cases) {
    Publish("version.json", c.document);
    // A new TNetUpdate per case, so each NetVersion sees only this document; Response keeps its
    // raw text unchanged.
    TNetUpdate net(running);
    const auto published = net.NetVersion();
    EXPECT_EQ(Parts(*published), c.parts) << c.document;
    EXPECT_EQ(TNetUpdate::NeedUpdate(*published, running), c.newer) << c.document;
    EXPECT_EQ(net.Response(), QString(c.document));
  }
}

TEST_F(NetUpdateTest, VersionDocumentMembers) {
  // Unknown members such as "extra" are ignored, and "changes" becomes a list of lines.
  Publish("version.json",
          R"({"major":"3","url":"http://elsewhere/","setup":"crv-setup.exe","changes":["Faster","Fixed"],"extra":1})");
  TNetUpdate net(TVersion("2.0.16.5"));
  const auto v = net.NetVersion();
  EXPECT_EQ(v->Url(), "http://elsewhere/");
  EXPECT_EQ(v->Setup(), "crv-setup.exe");
  EXPECT_EQ(v->Changes(), (QStringList{"Faster", "Fixed"}));
  // NetVersion makes exactly one request; the headers below are what the client sends with a JSON
  // request.
  ASSERT_EQ(server_.Requests().size(), 1u);
  EXPECT_EQ(server_.Requests()[0].method, "GET");
  EXPECT_EQ(server_.Requests()[0].path, "/apps/crv/version.json");
  EXPECT_EQ(server_.Requests()[0].headers.value("content-type"), "application/json");
  // One answer per connection, and the body as it is: nothing to unpack.
  EXPECT_EQ(server_.Requests()[0].headers.value("host"), server_.Host().toUtf8());
  EXPECT_EQ(server_.Requests()[0].headers.value("connection"), "close");
  EXPECT_EQ(server_.Requests()[0].headers.value("accept-encoding"), "identity");

  // The same object is reused: a later NetVersion reports only its own document, with "url" back
  // to "0" and no setup or changes, rather than keeping values from the earlier reply.
  for (const char* document : {R"({"major":"3"})", R"({"major":"3","changes":[]})"}) {
    Publish("version.json", document);
    const auto none = net.NetVersion();
    EXPECT_TRUE(none->Changes().isEmpty()) << document;
    EXPECT_EQ(none->Url(), "0") << document;
    EXPECT_TRUE(none->Setup().isEmpty()) << document;
  }
}

TEST_F(NetUpdateTest, FailedJsonRequestsRaise) {
  // A first successful call fills Files, so the emptiness checked after each failure shows that a
  // failed NetFiles clears the lists rather than keeping the old ones.
  Publish("files.json", R"({"folders":["goals"],"files":["goals\\default.gls"]})");
  TNetUpdate net;
  // Only the silent server meets the limit; the rest end on their own.
  net.Client().SetTimeLimit(2000);
  net.NetFiles();
  ASSERT_EQ(net.Files().size(), 1);

  struct Case {
    const char* what;
    TestHttpServer::Canned answer;
  };
  // Every answer here must fail: a 500 with valid JSON is still an error, and the 301 points at
  // other.json, a published document that would parse.
  const Case cases[] = {
      {"404", TestHttpServer::Status(404, "missing")},
      {"500", TestHttpServer::Status(500, R"({"folders":[]})")},
      {"301", TestHttpServer::Redirect(301, server_.Url("/apps/crv/other.json").toUtf8())},
      {"no JSON", TestHttpServer::Status(200, "<html>hello</html>")},
      {"JSON but no object", TestHttpServer::Status(200, "[1,2]")},
      {"cut off", TestHttpServer::CutOff(R"({"folders":["goals"],"files":["a","b","c"]})")},
      {"never answers", TestHttpServer::Silent()},
  };
  Publish("other.json", R"({"folders":["x"]})");
  for (const Case& c : cases) {
    // Both services get the same answer, and ClearRequests makes Paths show just the two requests
    // of this round.
    server_.Set(ServicePath("files.json"), c.answer);
    server_.Set(ServicePath("version.json"), c.answer);
    server_.ClearRequests();
    EXPECT_THROW(net.NetFiles(), TNetError) << c.what;
    EXPECT_TRUE(net.Folders().isEmpty()) << c.what;
    EXPECT_TRUE(net.Files().isEmpty()) << c.what;
    EXPECT_THROW(net.NetVersion(), TNetError) << c.what;
    // A redirect is not followed.
    EXPECT_EQ(server_.Paths(), (QStringList{"/apps/crv/files.json", "/apps/crv/version.json"})) << c.what;
  }
}

TEST_F(NetUpdateTest, UnreachableServerRaisesWithTheReason) {
  // The test relies on nothing answering on port 1 of the loopback address; the message starts
  // with the full address and a colon, and the reason after it is not pinned down.
  crvtest::ScopedEnv host("CRV_UPDATE_HOST", "127.0.0.1:1");
  TNetUpdate net;
  try {
    net.NetVersion();
    FAIL() << "no error";
  } catch (const TNetError& e) {
    EXPECT_TRUE(QString(e.what()).startsWith("http://127.0.0.1:1/apps/crv/version.json: ")) << e.what();
  }
}

TEST_F(NetUpdateTest, BackslashNamesBecomeAddressesWithSlashes) {
  // In JSON "goals\\default.gls" is the name goals\default.gls with a single backslash.
  Publish("files.json", R"({"folders":["goals"],"files":["goals\\default.gls"]})");
  Publish("goals/default.gls", "# goals\n");
  TNetUpdate net;
  net.NetFiles();
  // The trailing slash is optional here: other tests pass the folder without it.
  net.SetBaseDoc(QString::fromStdString(Data().string()) + "/");
  EXPECT_EQ(net.Files(), QStringList{"goals\\default.gls"});
  EXPECT_EQ(net.RemoteUrl("goals\\default.gls"), UrlUpdateBase() + "goals/default.gls");
  fs::create_directories(Data());
  // The data folder exists but goals and its file do not, so TestAll is false before the update.
  EXPECT_FALSE(net.TestAll());

  net.UpdateFolders();
  net.UpdateFiles();
  EXPECT_TRUE(net.TestAll());
  EXPECT_EQ(ReadBytes(Data() / "goals" / "default.gls"), "# goals\n");
  EXPECT_EQ(server_.Paths(), (QStringList{"/apps/crv/files.json", "/apps/crv/goals/default.gls"}));
  // Only the JSON request carries a content type; the file request sends none.
  EXPECT_TRUE(server_.Requests()[1].headers.value("content-type").isEmpty());
}

TEST_F(NetUpdateTest, ChildFolderBeforeItsParentIsMadeOnTheNextRun) {
  // Folders are made in the listed order without creating missing parents, so "goals/old" fails
  // while "goals" is not yet there. The failure is only logged and the run goes on; a second
  // UpdateFolders, with the parent now present, completes the set.
  Publish("files.json", R"({"folders":["goals/old","goals"]})");
  fs::create_directories(Data());
  TNetUpdate net;
  std::vector<QString> log;
  net.SetLog([&](const QString& line) { log.push_back(line); });
  net.NetFiles();
  net.SetBaseDoc(QString::fromStdString(Data().string()) + "/");
  net.UpdateFolders();
  EXPECT_TRUE(fs::is_directory(Data() / "goals"));
  EXPECT_FALSE(fs::exists(Data() / "goals" / "old"));
  EXPECT_FALSE(net.TestFolders());
  EXPECT_EQ(log, std::vector<QString>{"Could not create folder goals/old"});
  net.UpdateFolders();
  EXPECT_TRUE(fs::is_directory(Data() / "goals" / "old"));
  EXPECT_TRUE(net.TestAll());
}

TEST_F(NetUpdateTest, PresentFileIsNeverFetchedAgain) {
  // Presence alone decides: an empty a.s2p counts as there, so only b.s2p is requested and a.s2p
  // keeps its empty content.
  Publish("files.json", R"({"files":["examples/a.s2p","examples/b.s2p"]})");
  Publish("examples/a.s2p", "new a");
  Publish("examples/b.s2p", "new b");
  WriteBytes(Data() / "examples" / "a.s2p", "");  // empty, still present
  TNetUpdate net;
  net.NetFiles();
  net.SetBaseDoc(QString::fromStdString(Data().string()));
  EXPECT_TRUE(net.TestFile("examples/a.s2p"));
  EXPECT_FALSE(net.TestFiles());
  net.UpdateFiles();
  EXPECT_EQ(ReadBytes(Data() / "examples" / "a.s2p"), "");
  EXPECT_EQ(ReadBytes(Data() / "examples" / "b.s2p"), "new b");
  EXPECT_EQ(server_.Paths(), (QStringList{"/apps/crv/files.json", "/apps/crv/examples/b.s2p"}));
}

TEST_F(NetUpdateTest, TestFileLooksInTheDataFolderNotTheWorkingFolder) {
  // The same relative name exists under the working folder; if TestFile resolved it against the
  // working folder it would report it present. The working folder is restored right after the one
  // call so nothing later runs inside it.
  const QString before = QDir::currentPath();
  WriteBytes(temp_.path() / "work" / "goals" / "default.gls", "here");
  fs::create_directories(Data());
  QDir::setCurrent(QString::fromStdString((temp_.path() / "work").string()));
  TNetUpdate net;
  net.SetBaseDoc(QString::fromStdString(Data().string()));
  const bool inWorkingFolder = net.TestFile("goals/default.gls");
  QDir::setCurrent(before);
  EXPECT_FALSE(inWorkingFolder);
  WriteBytes(Data() / "goals" / "default.gls", "there");
  EXPECT_TRUE(net.TestFile("goals/default.gls"));
  // The backslash form of the name finds the same file.
  EXPECT_TRUE(net.TestFile("goals\\default.gls"));
}

TEST_F(NetUpdateTest, EmptyOrMissingListsNeedNothing) {
  // A missing list, empty lists and unknown members all leave nothing to make or fetch.
  for (const char* document : {R"({})", R"({"folders":[],"files":[]})", R"({"other":["x"]})"}) {
    Publish("files.json", document);
    TNetUpdate net;
    net.NetFiles();
    net.SetBaseDoc(QString::fromStdString(Data().string()));
    EXPECT_TRUE(net.TestAll()) << document;
  }
}

TEST_F(NetUpdateTest, HostileNamesAreSkippedAndLogged) {
  Publish("files.json", R"({"folders":["../x","/etc/x","goals"],)"
                        R"("files":["../x","/etc/x","a/../../x","C:\\x","bad\u0001name","goals/ok.gls"]})");
  Publish("goals/ok.gls", "ok");
  WriteBytes(ServerRoot() / "apps" / "x", "outside");
  fs::create_directories(Data());
  TNetUpdate net;
  std::vector<QString> log;
  net.SetLog([&](const QString& line) { log.push_back(line); });
  net.NetFiles();
  net.SetBaseDoc(QString::fromStdString(Data().string()));
  EXPECT_EQ(net.Folders(), QStringList{"goals"});
  EXPECT_EQ(net.Files(), QStringList{"goals/ok.gls"});
  // The first five refusals are logged one by one, folders before files; the remaining two, C:\x
  // and the name with a control character, are only counted.
  const std::vector<QString> expected = {
      "Refused folder name from files.json: ../x",     "Refused folder name from files.json: /etc/x",
      "Refused file name from files.json: ../x",       "Refused file name from files.json: /etc/x",
      "Refused file name from files.json: a/../../x",
      // Past the first few, only how many more.
      "Refused 2 more names from files.json",
  };
  EXPECT_EQ(log, expected);

  net.UpdateFolders();
  net.UpdateFiles();
  EXPECT_TRUE(net.TestAll());
  EXPECT_EQ(server_.Paths(), (QStringList{"/apps/crv/files.json", "/apps/crv/goals/ok.gls"}));
  EXPECT_EQ(Tree(temp_.path() / "Documents"), (std::vector<std::string>{"Corvina", "Corvina/goals", "Corvina/goals/ok.gls"}));
  EXPECT_FALSE(fs::exists(temp_.path() / "x"));
  // Direct calls with such names touch nothing either.
  EXPECT_FALSE(net.DownloadFile("../x"));
  EXPECT_FALSE(net.TestFile("../Corvina/goals/ok.gls"));
  // LocalPath gives an empty string for a refused name, so callers can tell it from a real path.
  EXPECT_TRUE(net.LocalPath("/etc/x").isEmpty());
}

TEST_F(NetUpdateTest, LoneSurrogatesLeadNowhere) {
  // "\udba0" makes a folder; "\udba0/../../evil" would climb out from it.
  Publish("files.json", R"({"folders":["\udba0","\udba0/../../evil"],"files":["\udba0/../../x.gls"]})");
  fs::create_directories(Data());
  TNetUpdate net;
  std::vector<QString> log;
  net.SetLog([&](const QString& line) { log.push_back(line); });
  net.NetFiles();
  net.SetBaseDoc(Str(Data()));
  EXPECT_TRUE(net.Folders().isEmpty());
  EXPECT_TRUE(net.Files().isEmpty());
  // One line per refused name, three in all; a count line appears only past five.
  EXPECT_EQ(log.size(), 3u);
  net.UpdateFolders();
  net.UpdateFiles();
  EXPECT_EQ(Tree(temp_.path() / "Documents"), std::vector<std::string>{"Corvina"});
}

TEST_F(NetUpdateTest, HostileInstallerNameIsRefused) {
  // longName is 251 letters plus ".exe", 255 characters, and is taken; "s" + longName is 256 and
  // refused, as is the 500000-character name. Names with a folder part, a drive or an absolute
  // path are refused too: the installer name must be plain.
  const std::string longName = std::string(251, 's') + ".exe", tooLong = std::string(500000, 's') + ".exe";
  for (const std::string& setup : {std::string("../evil"), std::string("sub/setup.exe"), std::string("C:\\setup.exe"),
                                   std::string("/tmp/evil"), "s" + longName, tooLong}) {
    // Backslashes are doubled so the JSON text decodes back to the name under test.
    Publish("version.json", std::string(R"({"major":"9","setup":")") +
                                QString::fromStdString(setup).replace("\\", "\\\\").toStdString() + R"("})");
    TNetUpdate net;
    std::vector<QString> log;
    net.SetLog([&](const QString& line) { log.push_back(line); });
    const auto v = net.NetVersion();
    EXPECT_TRUE(v->Setup().isEmpty()) << setup.substr(0, 300);
    // NetVersion still returns a version; only Setup is emptied, and the log gives the whole
    // refused name.
    EXPECT_EQ(log, std::vector<QString>{"Refused installer name from version.json: " + QString::fromStdString(setup)});
  }
  // One as long as a file name may be is taken.
  Publish("version.json", R"({"major":"9","setup":")" + longName + R"("})");
  TNetUpdate net;
  EXPECT_EQ(net.NetVersion()->Setup(), QString::fromStdString(longName));
}

TEST_F(NetUpdateTest, AVersionPartLongerThanAnyNumberMakesTheVersionMalformed) {
  // TVersion::kPartChars is 32, as the error text shows; a part of exactly that many characters is
  // accepted.
  const std::string atCap(TVersion::kPartChars, '7');
  for (const char* part : {"major", "minor", "revision", "build"}) {
    for (const int length : {int(TVersion::kPartChars) + 1, 20000, 1000000}) {
      SCOPED_TRACE(std::string(part) + " of " + std::to_string(length));
      Publish("version.json", std::string(R"({"major":"1","minor":"2","revision":"3","build":"4",")") + part +
                                  R"(":")" + std::string(size_t(length), '7') + R"("})");
      TNetUpdate net;
      // An overlong part makes the whole NetVersion fail, unlike an out-of-range number, which is
      // kept and reads as 0.
      try {
        net.NetVersion();
        ADD_FAILURE() << "no error";
      } catch (const TNetError& e) {
        // Named, not quoted.
        EXPECT_EQ(QString(e.what()), QStringLiteral("%1version.json: malformed version: \"%2\" has %3 characters, at "
                                                    "most 32")
                                         .arg(UrlUpdateBase(), part)
                                         .arg(length));
      }
    }
    Publish("version.json", std::string(R"({")") + part + R"(":")" + atCap + R"("})");
    TNetUpdate net(TVersion("1.2.3.4"));
    const QStringList parts = Parts(*net.NetVersion());
    EXPECT_TRUE(parts.contains(QString::fromStdString(atCap))) << part;
  }
}

TEST_F(NetUpdateTest, FailedDownloadLeavesNothingBehind) {
  struct Case {
    const char* what;
    TestHttpServer::Canned answer;
  };
  // None of these gives a complete 200 reply; the redirect target real.s2p is published but must
  // not be followed.
  const Case cases[] = {
      {"404", TestHttpServer::Status(404, "<html>Not found</html>")},
      {"301", TestHttpServer::Redirect(301, server_.Url("/apps/crv/real.s2p").toUtf8())},
      {"closed mid-body", TestHttpServer::CutOff(QByteArray(100000, 'x'))},
      {"never answers", TestHttpServer::Silent()},
  };
  Publish("real.s2p", "real");
  const fs::path folder = temp_.path() / "target";
  fs::create_directories(folder);
  for (const Case& c : cases) {
    server_.Set(ServicePath("data.s2p"), c.answer);
    // Each answer runs twice, once with no file there and once with an old one, so a failure
    // neither creates a file nor damages the existing one.
    for (const bool present : {false, true}) {
      fs::remove_all(folder);
      fs::create_directories(folder);
      if (present) WriteBytes(folder / "data.s2p", "old content");
      TNetUpdate net;
      net.Client().SetTimeLimit(2000);
      std::vector<QString> log;
      net.SetLog([&](const QString& line) { log.push_back(line); });
      server_.ClearRequests();
      // Download takes the address, the target folder, the name within it and a byte cap, and
      // returns false on failure instead of raising.
      EXPECT_FALSE(net.Download(UrlUpdateBase() + "data.s2p", Str(folder), "data.s2p", kFileCap)) << c.what;
      EXPECT_EQ(server_.Paths(), QStringList{"/apps/crv/data.s2p"}) << c.what;
      if (present) {
        // Only data.s2p remains, so nothing partial is left beside it.
        EXPECT_EQ(Tree(folder), std::vector<std::string>{"data.s2p"}) << c.what;
        EXPECT_EQ(ReadBytes(folder / "data.s2p"), "old content") << c.what;
      } else {
        EXPECT_EQ(Tree(folder), std::vector<std::string>{}) << c.what;
      }
      ASSERT_EQ(log.size(), 1u) << c.what;
      EXPECT_TRUE(log[0].startsWith("Download failed: " + UrlUpdateBase() + "data.s2p: ")) << c.what;
      if (c.answer.behaviour == TestHttpServer::Behaviour::NeverAnswer) {
        // The 2 s in the message comes from SetTimeLimit(2000) above.
        EXPECT_TRUE(log[0].endsWith(": no complete answer within 2 s")) << log[0].toStdString();
      }
    }
  }
}

TEST_F(NetUpdateTest, CompleteDownloadReplacesTheDestination) {
  Publish("data.s2p", "new content");
  const fs::path folder = temp_.path() / "target";
  // The old content is longer than the new, so an overwrite without truncation would leave its
  // tail behind; the single entry afterwards shows nothing else remained in the folder.
  WriteBytes(folder / "data.s2p", "old content that was longer");
  TNetUpdate net;
  EXPECT_TRUE(net.Download(UrlUpdateBase() + "data.s2p", Str(folder), "data.s2p", kFileCap));
  EXPECT_EQ(Tree(folder), std::vector<std::string>{"data.s2p"});
  EXPECT_EQ(ReadBytes(folder / "data.s2p"), "new content");
}

TEST_F(NetUpdateTest, DownloadToAFolderThatIsNotThereFails) {
  Publish("data.s2p", "content");
  TNetUpdate net;
  // The name's folder part does not exist and Download does not make it.
  EXPECT_FALSE(net.Download(UrlUpdateBase() + "data.s2p", Str(temp_.path()), "missing/data.s2p", kFileCap));
  EXPECT_FALSE(fs::exists(temp_.path() / "missing"));
}

TEST_F(NetUpdateTest, CleanOldRemovesOnlyTheSetAsideProgramFile) {
  Publish("data.s2p", "content");
  const fs::path folder = temp_.path() / "program";
  // Only "crv_old" is the set-aside name for the program file "crv"; the others are lookalikes
  // that must stay.
  for (const char* name : {"crv", "crv_old", "crv_older", "old", "crv.old"}) WriteBytes(folder / name, name);
  TNetUpdate net;
  net.SetProgramFile(QString::fromStdString((folder / "crv").string()));
  EXPECT_TRUE(net.Download(UrlUpdateBase() + "data.s2p", Str(folder), "data.s2p", kFileCap));
  // The successful Download has already removed crv_old; everything else, the program file
  // included, remains.
  EXPECT_EQ(Tree(folder), (std::vector<std::string>{"crv", "crv.old", "crv_older", "data.s2p", "old"}));
  net.CleanOld();  // nothing there any more: nothing happens
  EXPECT_EQ(Tree(folder).size(), 5u);
}

TEST_F(NetUpdateTest, BusyCursorWhileARequestRuns) {
  Publish("version.json", "{}");
  std::vector<int> shapes;
  // onRequest runs while the request is being served, so it records the cursor as it is during the
  // call, or -1 if there is no override.
  server_.onRequest = [&](const TestHttpServer::Request&) {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    shapes.push_back(cursor ? int(cursor->shape()) : -1);
  };
  TNetUpdate net;
  // Without SetTimeLimit a request has 10000 ms.
  EXPECT_EQ(net.Client().TimeLimit(), 10000);
  net.NetVersion();
  EXPECT_EQ(shapes, std::vector<int>{int(Qt::WaitCursor)});
  // The override is taken down after the call, leaving none.
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A valid "version.json" of exactly Size bytes.
std::string VersionOfSize(qint64 size) {
  // The head is 25 characters and the tail 3, so VersionOfSize(4097) puts 4069 "x" characters into
  // the one change line; Size must be at least 28.
  const std::string head = R"({"major":"3","changes":[")", tail = R"("]})";
  return head + std::string(size_t(size) - head.size() - tail.size(), 'x') + tail;
}

TEST_F(NetUpdateTest, RepliesOverTheirCapEndAtOnce) {
  TUpdateLimits limits;
  // Small caps, set per object through SetLimits, keep the test fast; a cap of 0 in a case marks a
  // reply that must pass.
  limits.JsonBytes = 4096;
  limits.DataFileBytes = 8192;
  struct Case {
    const char* what;
    TestHttpServer::Canned answer;
    qint64 cap;  // what the reply may hold; 0: it is accepted
  };
  // The first answer never ends, the second announces 2^40 bytes but sends one, and the last two
  // are complete bodies one byte over and exactly at the cap.
  const Case json[] = {
      {"chunks without end", TestHttpServer::Endless(R"({"changes":[")"), 4096},
      {"declares more", TestHttpServer::Declare(qint64(1) << 40, "{"), 4096},
      {"one byte over", TestHttpServer::Status(200, QByteArray::fromStdString(VersionOfSize(4097))), 4096},
      {"at the cap", TestHttpServer::Status(200, QByteArray::fromStdString(VersionOfSize(4096))), 0},
  };
  // A 404 whose body never ends: the status, not the size, must end this request.
  TestHttpServer::Canned missing = TestHttpServer::Endless("not here");
  missing.status = 404;
  for (const Case& c : json) {
    server_.Set(ServicePath("version.json"), c.answer);
    TNetUpdate net;
    net.SetLimits(limits);
    if (c.cap == 0) {
      EXPECT_EQ(net.NetVersion()->Major(), "3") << c.what;
      continue;
    }
    try {
      net.NetVersion();
      ADD_FAILURE() << c.what << ": no error";
    } catch (const TNetError& e) {
      // However the reply grows too large, the message is the same and names the cap.
      EXPECT_EQ(QString(e.what()), UrlUpdateBase() + "version.json: reply larger than 4096 bytes") << c.what;
    }
    // The connection was closed long before the server's own bound.
    EXPECT_LT(server_.BodyBytesSent(ServicePath("version.json")), TestHttpServer::kEndlessBytes / 4) << c.what;
  }
  // A refused status with a body without end ends as soon.
  server_.Set(ServicePath("files.json"), missing);
  TNetUpdate net;
  net.SetLimits(limits);
  try {
    net.NetFiles();
    ADD_FAILURE() << "no error";
  } catch (const TNetError& e) {
    // The status is reported and the connection dropped without draining the body, as the byte
    // count below shows.
    EXPECT_EQ(QString(e.what()), UrlUpdateBase() + "files.json: HTTP status 404");
  }
  EXPECT_LT(server_.BodyBytesSent(ServicePath("files.json")), TestHttpServer::kEndlessBytes / 4);
  server_.Unset(ServicePath("files.json"));

  // Data files have their own cap, 8192 here, separate from the JSON one.
  const Case files[] = {
      {"chunks without end", TestHttpServer::Endless("! "), 8192},
      {"declares more", TestHttpServer::Declare(8193, "! "), 8192},
      {"one byte over", TestHttpServer::Status(200, QByteArray(8193, '!')), 8192},
      {"at the cap", TestHttpServer::Status(200, QByteArray(8192, '!')), 0},
  };
  // files.json itself is well under the 4096-byte JSON cap, so only the data file meets its cap.
  Publish("files.json", R"({"files":["a.s2p"]})");
  fs::create_directories(Data());
  for (const Case& c : files) {
    server_.Set(ServicePath("a.s2p"), c.answer);
    TNetUpdate net;
    net.SetLimits(limits);
    std::vector<QString> log;
    net.SetLog([&](const QString& line) { log.push_back(line); });
    net.NetFiles();
    net.SetBaseDoc(Str(Data()));
    net.UpdateFiles();
    if (c.cap == 0) {
      EXPECT_EQ(fs::file_size(Data() / "a.s2p"), 8192u) << c.what;
      EXPECT_TRUE(log.empty()) << c.what;
      continue;
    }
    EXPECT_EQ(log, std::vector<QString>{"Download failed: " + UrlUpdateBase() + "a.s2p: reply larger than 8192 bytes"})
        << c.what;
    // A refused download leaves the data folder empty, with no partial a.s2p.
    EXPECT_EQ(Tree(Data()), std::vector<std::string>{}) << c.what;
  }
}

TEST_F(NetUpdateTest, TheProgramsCapsHoldAtTheirSizes) {
  // Declared lengths one byte over each cap are refused before any body.
  const std::string atCap = VersionOfSize(TUpdateLimits::kJsonBytes);
  Publish("version.json", atCap);
  TNetUpdate net;
  // A version.json of exactly kJsonBytes is accepted whole, and Response holds all of it.
  EXPECT_EQ(net.NetVersion()->Major(), "3");
  EXPECT_EQ(net.Response().size(), qsizetype(atCap.size()));
  server_.Set(ServicePath("version.json"), TestHttpServer::Declare(TUpdateLimits::kJsonBytes + 1, "{"));
  EXPECT_THROW(net.NetVersion(), TNetError);

  struct Case {
    qint64 cap;
    const char* message;
  };
  // 67108864 is 64 MiB and 1073741824 is 1 GiB; the cap is an argument of Download, so the
  // installer size is covered by passing kInstallerBytes.
  const Case cases[] = {
      {TUpdateLimits::kDataFileBytes, "reply larger than 67108864 bytes"},
      {TUpdateLimits::kInstallerBytes, "reply larger than 1073741824 bytes"},
  };
  for (const Case& c : cases) {
    server_.Set(ServicePath("big"), TestHttpServer::Declare(c.cap + 1, "x"));
    std::vector<QString> log;
    net.SetLog([&](const QString& line) { log.push_back(line); });
    EXPECT_FALSE(net.Download(UrlUpdateBase() + "big", Str(temp_.path()), "big", c.cap));
    EXPECT_EQ(log, std::vector<QString>{"Download failed: " + UrlUpdateBase() + "big: " + c.message});
  }
}

TEST_F(NetUpdateTest, ABudgetBoundsASlowButValidServer) {
  // Complete and valid, one byte every 50 ms: at least 1.3 s.
  const QByteArray document = R"({"major":"3","minor":"1"})";
  // The 25-byte document is sent one byte per 50 ms, so it arrives complete but slowly.
  server_.Set(ServicePath("version.json"), TestHttpServer::Trickle(document, 1, 50));
  {
    // Without a budget the slow reply finishes within the client's own time limit.
    TNetUpdate net;
    EXPECT_EQ(net.NetVersion()->Minor(), "1");
  }
  // net is given the budget's address, so the budget is declared first and outlives it.
  TTimeBudget budget(500);
  TNetUpdate net;
  net.SetBudget(&budget);
  try {
    net.NetVersion();
    ADD_FAILURE() << "no error";
  } catch (const TOutOfTime& e) {
    // Running out of budget raises TOutOfTime, not TNetError, and the message gives the budget in
    // seconds: 500 ms shows as 0.5 s.
    EXPECT_STREQ(e.what(), "no answer within 0.5 s");
  }
  EXPECT_TRUE(budget.RanOut());
  // Nothing more is asked once the budget is spent, and the reason stays
  // the one it ran out for.
  server_.ClearRequests();
  try {
    net.NetFiles();
    ADD_FAILURE() << "no error";
  } catch (const TOutOfTime& e) {
    EXPECT_STREQ(e.what(), "no answer within 0.5 s");
  }
  EXPECT_TRUE(server_.Paths().isEmpty());
}

TEST_F(NetUpdateTest, DownloadsNeverWriteThroughLinks) {
  // outside is a folder beyond the data folder; each case checks what it holds afterwards.
  const fs::path outside = temp_.path() / "outside";
  struct Case {
    const char* what;
    std::function<void()> plant;
    std::vector<QString> log;
    std::vector<std::string> outsideAfter;
  };
  const QString data = Str(Data());
  // Each case plants a link where the update would write, then gives the expected log and the
  // contents of outside afterwards.
  const Case cases[] = {
      {"dangling link named like a listed file",
       [&] { fs::create_symlink(outside / "evil.gls", Data() / "goals" / "default.gls"); },
       {"Skipped " + data + "/goals/default.gls: " + data + "/goals/default.gls is a link"},
       {}},
      {"link to an outside folder named like a listed folder",
       [&] {
         fs::remove(Data() / "goals");
         // With goals replaced by a link, both the listed folder goals/old and the file under
         // goals would pass through it, and each is skipped with its own line.
         fs::create_symlink(outside, Data() / "goals");
       },
       {"Skipped folder goals/old: " + data + "/goals is a link",
        "Skipped " + data + "/goals/default.gls: " + data + "/goals is a link"},
       {}},
      {"link to an outside folder one level further up",
       [&] {
         fs::remove(Data() / "goals");
         fs::create_symlink(outside, Data() / "goals");
         // With old already present through the link, no folder line is logged; the file is still
         // skipped, and outside keeps just old.
         fs::create_directories(outside / "old");
       },
       {"Skipped " + data + "/goals/default.gls: " + data + "/goals is a link"},
       {"old"}},
      {"a folder swapped for a link while the body arrives",
       [&] {
         // The swap happens while the file request is served, after the folder checks; the file
         // then follows the moved folder instead of going through the new link, so the log and
         // outside stay empty.
         server_.onRequest = [&](const TestHttpServer::Request& request) {
           if (!request.path.endsWith("default.gls")) return;
           fs::rename(Data() / "goals", temp_.path() / "moved");
           fs::create_symlink(outside, Data() / "goals");
         };
       },
       {},
       {}},
  };
  Publish("files.json", R"({"folders":["goals","goals/old"],"files":["goals/default.gls"]})");
  Publish("goals/default.gls", "# goals");
  for (const Case& c : cases) {
    // Every case starts from a fresh data folder with goals in place and an empty outside.
    fs::remove_all(Data());
    fs::remove_all(outside);
    fs::remove_all(temp_.path() / "moved");
    fs::create_directories(Data() / "goals");
    fs::create_directories(outside);
    c.plant();
    TNetUpdate net;
    std::vector<QString> log;
    net.SetLog([&](const QString& line) { log.push_back(line); });
    net.NetFiles();
    net.SetBaseDoc(data);
    server_.ClearRequests();
    net.UpdateFolders();
    net.UpdateFiles();
    // Clearing onRequest keeps the swap planted by the last case from running on later requests.
    server_.onRequest = nullptr;
    EXPECT_EQ(log, c.log) << c.what;
    EXPECT_EQ(Tree(outside), c.outsideAfter) << c.what;
    // The link itself stays as it was; nothing is fetched for a skipped name.
    if (!c.log.empty()) {
      EXPECT_TRUE(server_.Paths().isEmpty()) << c.what;
    }
  }
  // The file that was being written when its folder moved went with it.
  EXPECT_EQ(ReadBytes(temp_.path() / "moved" / "default.gls"), "# goals");

  // The data folder itself may be reached through a link.
  fs::remove_all(Data());
  fs::create_directories(temp_.path() / "elsewhere");
  // A link at the data folder itself is followed, unlike the links below it in the cases above.
  fs::create_symlink(temp_.path() / "elsewhere", Data());
  TNetUpdate net;
  net.NetFiles();
  net.SetBaseDoc(data);
  net.UpdateFolders();
  net.UpdateFiles();
  EXPECT_EQ(ReadBytes(temp_.path() / "elsewhere" / "goals" / "default.gls"), "# goals");
}

TEST_F(NetUpdateTest, HeaderLinesWithoutEndEndAtTheirCap) {
  struct Case {
    const char* what;
    int lineLetters;  // 0: one line without end
    QString reason;
  };
  // With 1000-letter lines the 65536-byte cap comes first, after about 65 lines, well before 128;
  // with 1-letter lines the 128-line cap comes first, after only a few hundred bytes.
  const Case cases[] = {
      {"one line without end", 0, "reply headers larger than 65536 bytes"},
      {"long lines", 1000, "reply headers larger than 65536 bytes"},
      {"short lines", 1, "more than 128 header lines"},
  };
  for (const Case& c : cases) {
    const QString path = QStringLiteral("/head/") + c.what;
    server_.Set(path, TestHttpServer::EndlessHead(c.lineLetters));
    // HttpClient is used directly, without TNetUpdate; Get returns a Result with Ok and Error
    // instead of raising.
    HttpClient client;
    const HttpClient::Result result = client.Get(server_.Url(path), 4096);
    EXPECT_FALSE(result.Ok) << c.what;
    EXPECT_EQ(result.Error, c.reason) << c.what;
    // The connection was closed at the cap, long before the server's own
    // bound.
    EXPECT_GT(server_.HeadBytesSent(path), 0) << c.what;
    EXPECT_LT(server_.HeadBytesSent(path), TestHttpServer::kEndlessBytes / 4) << c.what;
  }
}

namespace {

// A zlib stream, as a "deflate" body is, in a gzip frame (whose check sum
// is never reached).
QByteArray Gzip(const QByteArray& zlib) {
  // A ten-byte gzip header goes in front, zlib's two-byte header and four-byte check are cut off,
  // and eight zero bytes fill the gzip trailer.
  return QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10) + zlib.mid(2, zlib.size() - 6) +
         QByteArray(8, '\0');
}

}  // namespace

TEST_F(NetUpdateTest, CompressedRepliesAreRefusedAtOnce) {
  // 32 MiB of zeros in some 32 kB: a small bomb, whole or followed by more
  // without end.
  const QByteArray deflate = qCompress(QByteArray(32 << 20, '\0'), 9).mid(4);
  // qCompress puts a four-byte length before its zlib stream, which mid(4) above drops, leaving
  // the body a "deflate" reply would carry.
  struct Case {
    const char* coding;
    QByteArray body;
    bool endless;
  };
  const Case cases[] = {
      {"gzip", Gzip(deflate), false},
      {"deflate", deflate, false},
      {"gzip", Gzip(deflate), true},
  };
  Publish("files.json", R"({"files":["bomb.s2p"]})");
  fs::create_directories(Data());
  for (const Case& c : cases) {
    TestHttpServer::Canned answer = c.endless ? TestHttpServer::Endless(c.body) : TestHttpServer::Status(200, c.body);
    // The reply is refused on this header, and the reason names the coding given in it.
    answer.headers = QByteArray("Content-Encoding: ") + c.coding + "\r\n";
    const QString reason = QStringLiteral("compressed reply refused (Content-Encoding: %1)").arg(c.coding);
    server_.Set(ServicePath("version.json"), answer);
    // Both the JSON request and a file download meet the same answer and fail with the same
    // reason.
    server_.Set(ServicePath("bomb.s2p"), answer);
    TNetUpdate net;
    std::vector<QString> log;
    net.SetLog([&](const QString& line) { log.push_back(line); });
    try {
      net.NetVersion();
      ADD_FAILURE() << c.coding << ": no error";
    } catch (const TNetError& e) {
      EXPECT_EQ(QString(e.what()), UrlUpdateBase() + "version.json: " + reason);
    }
    net.NetFiles();
    net.SetBaseDoc(Str(Data()));
    net.UpdateFiles();
    EXPECT_EQ(log, std::vector<QString>{"Download failed: " + UrlUpdateBase() + "bomb.s2p: " + reason});
    EXPECT_EQ(Tree(Data()), std::vector<std::string>{}) << c.coding;
  }
}

TEST_F(NetUpdateTest, NamesAsLongAsAFileNameMayBeAreFetched) {
  fs::create_directories(Data());
  for (const int length : {245, 250, 255}) {
    // Each name is length characters in all, four of them for ".s2p"; 255 is the longest name the
    // name check takes.
    const std::string name = std::string(size_t(length) - 4, 'n') + ".s2p";
    const std::string content = "! " + std::to_string(length);
    Publish(name, content);
    Publish("files.json", R"({"files":[")" + name + R"("]})");
    TNetUpdate net;
    std::vector<QString> log;
    net.SetLog([&](const QString& line) { log.push_back(line); });
    net.NetFiles();
    net.SetBaseDoc(Str(Data()));
    net.UpdateFiles();
    EXPECT_TRUE(log.empty()) << length << ": " << (log.empty() ? "" : log[0].toStdString());
    EXPECT_EQ(ReadBytes(Data() / name), content) << length;
    // Nothing else is left behind.
    EXPECT_EQ(Tree(Data()), std::vector<std::string>{name}) << length;
    // Removing the file keeps the next length's Tree check to its own name.
    fs::remove(Data() / name);
  }
}
