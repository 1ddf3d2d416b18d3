#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>

#include "settings/httpclient.h"

class QJsonObject;

// The update server's host[:port]: the environment variable
// CRV_UPDATE_HOST when set, else the one chosen at build time.
QString UpdateHost();
// "http://" + host + "/apps/crv/": where "version.json", "files.json", the
// data files and the installer are published.
QString UrlUpdateBase();
// "http://" + host + "/apps/crv2/adv/index.html": the site news page.
QString UrlAdvertisement();
// Where the installer is saved: "LOCALAPPDATA" when set, else the desktop's
// cache folder, + "crv/" (ends in "/").
QString InstallerFolder();

// Names from the server are not trusted. A relative name that stays inside
// the folder it is taken from: not empty, not absolute, no ".." part, no
// drive letter or other ":", no control character (NUL included). Either
// "\" or "/" may separate its parts.
bool IsSafeRelativeName(const QString& Name);
// A plain file name: a safe relative name of one part.
bool IsPlainFileName(const QString& Name);

// A four-part version (major, minor, revision, build) held as texts, with
// the installer's name and the change lines of a published version.
class TVersion {
 public:
  // The running program's version, from the build.
  TVersion();
  // A version text split at every "."; missing parts are empty, parts after
  // the fourth are ignored.
  explicit TVersion(const QString& VersionText);

  const QString& Major() const { return FMajor; }
  const QString& Minor() const { return FMinor; }
  const QString& Revision() const { return FRevision; }
  const QString& Build() const { return FBuild; }
  const QString& Url() const { return FUrl; }
  const QString& Setup() const { return FSetup; }
  const QStringList& Changes() const { return FChanges; }

  // The part as a decimal whole number (leading blanks and a sign allowed);
  // 0 when it is not entirely such a number or leaves the 32-bit range.
  int GetMajorInt() const;
  int GetMinorInt() const;
  int GetRevisionInt() const;
  int GetBuildInt() const;

 private:
  friend class TNetUpdate;

  QString FBuild;
  QStringList FChanges;
  QString FMajor;
  QString FMinor;
  QString FRevision;
  QString FUrl = QStringLiteral("0");
  QString FSetup;
};

// A request to the update server that failed: unreachable, a status other
// than 200, no complete answer in time, or a body that is no JSON object.
class TNetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A synchronous client of the update server for one update command: the
// published version, the data folders and files the data folder should
// hold, and the downloads that bring it up to date.
class TNetUpdate {
 public:
  // Running: the version the published one starts from and is compared with.
  explicit TNetUpdate(TVersion Running = TVersion());

  const QString& BaseURL() const { return FBaseURL; }
  // The local data folder that mirrors the service.
  const QString& BaseDoc() const { return FBaseDoc; }
  void SetBaseDoc(const QString& Folder) { FBaseDoc = Folder; }
  // The body of the last JSON request.
  const QString& Response() const { return FResponse; }
  const QStringList& Folders() const { return FFolders; }
  const QStringList& Files() const { return FFiles; }

  // "version.json": the running version overwritten by each member the
  // server sends. A "setup" that is no plain file name is refused (logged,
  // left empty). Throws TNetError.
  std::unique_ptr<TVersion> NetVersion();
  // "files.json" into Folders and Files; unsafe names are left out and
  // logged. Throws TNetError, leaving both lists empty.
  void NetFiles();

  bool TestFolder(const QString& FName) const;
  bool TestFile(const QString& FName) const;
  // Every listed folder (file) exists; stops at the first missing one.
  bool TestFolders() const;
  bool TestFiles() const;
  bool TestAll() const;
  // Creates each missing listed folder, one level each.
  void UpdateFolders();
  // Downloads each missing listed file.
  void UpdateFiles();
  bool DownloadFile(const QString& FName);

  // Internet is newer than Current, part by part on the integer values.
  static bool NeedUpdate(const TVersion& Internet, const TVersion& Current);

  // CleanOld, then a plain GET of Url into Dst (see HttpClient::Download).
  bool Download(const QString& Url, const QString& Dst);
  // Removes "<program file>_old", the program file a previous update set aside.
  void CleanOld();

  // The local path of a listed name under BaseDoc; empty when the name is
  // not safe.
  QString LocalPath(const QString& FName) const;
  // The address of a listed name: BaseURL + the name with "/" separators.
  QString RemoteUrl(const QString& FName) const;

  HttpClient& Client() { return FClient; }
  // Where refusals and failures are written (the window's log).
  void SetLog(std::function<void(const QString&)> Log) { FLog = std::move(Log); }
  // The running program's file, for CleanOld; the application's by default.
  void SetProgramFile(const QString& FileName) { FProgramFile = FileName; }

 private:
  // GET of BaseURL + Name as a JSON object; sets Response.
  QJsonObject GetJson(const QString& Name);
  void Log(const QString& Line) const;

  QString FBaseURL;
  QString FBaseDoc;
  QString FResponse;
  QStringList FFolders;
  QStringList FFiles;
  TVersion FRunning;
  HttpClient FClient;
  std::function<void(const QString&)> FLog;
  QString FProgramFile;
};
