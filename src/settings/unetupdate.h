#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>

#include "settings/httpclient.h"

// The update server's host[:port]: the environment variable
// CRV_UPDATE_HOST when set, else the one chosen at build time.
QString UpdateHost();
// "http://" + host + "/apps/crv/": where "version.json", "files.json", the
// data files and the installer are published.
QString UrlUpdateBase();
// "http://" + host + "/apps/crv2/adv/index.html": the site news page.
QString UrlAdvertisement();
// Where the installer folder is made: "LOCALAPPDATA" when set, else the
// desktop's cache folder (ends in "/").
QString InstallerBase();
// The name of the installer folder below InstallerBase.
inline const QString kInstallerFolderName = QStringLiteral("crv");
// Where the installer is saved: InstallerBase() + "crv/".
QString InstallerFolder();

// How long the update commands may take, how much a reply may hold and how
// much one Update may write. The program uses the defaults; tests make them
// small.
struct TUpdateLimits {
  static constexpr qint64 kJsonBytes = qint64(1) << 20;       // "version.json", "files.json"
  static constexpr qint64 kNewsBytes = qint64(1) << 20;       // the site news page
  static constexpr qint64 kDataFileBytes = qint64(64) << 20;  // each data file
  static constexpr qint64 kInstallerBytes = qint64(1) << 30;  // the installer
  static constexpr int kRequestMs = HttpClient::kDefaultTimeLimitMs;  // each request
  static constexpr int kStartupMs = 20000;  // the check at start-up, with the news after it
  static constexpr int kCommandMs = 60000;  // Help > Check updates, and Update
  // One Update writes at most this much of data files in all, and makes at
  // most this many new data files and folders; the rest comes next time.
  static constexpr qint64 kUpdateBytes = qint64(1) << 30;
  static constexpr int kNewEntries = 10000;

  qint64 JsonBytes = kJsonBytes;
  qint64 NewsBytes = kNewsBytes;
  qint64 DataFileBytes = kDataFileBytes;
  qint64 InstallerBytes = kInstallerBytes;
  int RequestMs = kRequestMs;
  int StartupMs = kStartupMs;
  int CommandMs = kCommandMs;
  qint64 UpdateBytes = kUpdateBytes;
  int NewEntries = kNewEntries;
};
// The limits that the window's update commands and news start from.
const TUpdateLimits& UpdateLimits();
void SetUpdateLimits(const TUpdateLimits& Limits);

// The longest name the server may give a data file, folder or installer,
// and the longest part of one in the file system's encoding (UTF-8).
inline constexpr qsizetype kNameChars = 1024;
inline constexpr qsizetype kNamePartBytes = 255;

// Names from the server are not trusted. A relative name that stays inside
// the folder it is taken from: not empty, not absolute, no ".." part, no
// drive letter or other ":", no control character (NUL included), at most
// kNameChars long with no part over kNamePartBytes. Either "\" or "/" may
// separate its parts. (That the folders on the way are no links is checked
// when writing.)
bool IsSafeRelativeName(const QString& Name);
// A plain file name: a safe relative name of one part.
bool IsPlainFileName(const QString& Name);

// A four-part version (major, minor, revision, build) held as texts, with
// the installer's name and the change lines of a published version.
class TVersion {
 public:
  // The longest version part a published version may have; a version part
  // is a number, and its text shows in the status bar.
  static constexpr qsizetype kPartChars = 32;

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

  // The part as a decimal whole number: leading blanks, at most one sign,
  // then digits only; 0 for anything else or outside the 32-bit range.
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
// than 200, no complete answer in time, a reply over its size cap, or a
// body that is no JSON object.
class TNetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The command stops before its end, and what it has not fetched yet stays
// missing; its text says why.
class TUpdateStopped : public TNetError {
 public:
  using TNetError::TNetError;
};

// The command's time ran out: "no answer within N s" when a request was
// waiting, else "not finished within N s".
class TOutOfTime : public TUpdateStopped {
 public:
  using TUpdateStopped::TUpdateStopped;
};

// The program is ending: a request was interrupted before its answer was
// whole.
class TInterrupted : public TUpdateStopped {
 public:
  using TUpdateStopped::TUpdateStopped;
};

// The Update wrote as much as one Update may (TUpdateLimits::UpdateBytes,
// NewEntries).
class TLimitReached : public TUpdateStopped {
 public:
  using TUpdateStopped::TUpdateStopped;
};

// A synchronous client of the update server for one update command: the
// published version, the data folders and files the data folder should
// hold, and the downloads that bring it up to date. With a budget, every
// step (each request, each presence test, each folder and file) first looks
// at the clock, and throws TOutOfTime once the time is used up. A request
// that the program's end interrupts throws TInterrupted: nothing after it
// is asked or written.
class TNetUpdate {
 public:
  // How many refused names of "files.json" are logged one by one.
  static constexpr int kRefusedNamesLogged = 5;

  // Running: the version the published one starts from and is compared with.
  explicit TNetUpdate(TVersion Running = TVersion());

  const QString& BaseURL() const { return FBaseURL; }
  // The local data folder that mirrors the service.
  const QString& BaseDoc() const { return FBaseDoc; }
  void SetBaseDoc(const QString& Folder) { FBaseDoc = Folder; }
  // The body of the last JSON request (kept as the bytes that came).
  QString Response() const { return QString::fromUtf8(FResponse); }
  const QStringList& Folders() const { return FFolders; }
  const QStringList& Files() const { return FFiles; }

  // "version.json": the running version overwritten by each member the
  // server sends. A "setup" that is no plain file name is refused (logged,
  // left empty). Throws TNetError (TOutOfTime when the budget ran out,
  // TInterrupted when the program is ending), also for a version part over
  // TVersion::kPartChars.
  std::unique_ptr<TVersion> NetVersion();
  // "files.json" into Folders and Files; unsafe names are left out, the
  // first few of them logged, then their count. Throws TNetError, leaving
  // both lists empty.
  void NetFiles();
  // What the two do with a body that arrived: parse it from its bytes.
  // Throws TNetError when it is no JSON object.
  std::unique_ptr<TVersion> ReadVersion(const QByteArray& Body);
  void ReadFiles(const QByteArray& Body);

  bool TestFolder(const QString& FName) const;
  bool TestFile(const QString& FName) const;
  // Every listed folder (file) exists; stops at the first missing one.
  // Throws TOutOfTime.
  bool TestFolders() const;
  bool TestFiles() const;
  bool TestAll() const;
  // Creates each missing listed folder, one level each; a folder on the way
  // that is a link is skipped and logged. Throws TOutOfTime, and
  // TLimitReached before a folder past the cap on new entries.
  void UpdateFolders();
  // Downloads each missing listed file. Throws TOutOfTime when the budget
  // runs out, TInterrupted when the program is ending, and TLimitReached
  // before a file past the caps on new entries or, in its course, past the
  // cap on bytes (the file under way leaves nothing behind); the files not
  // fetched by then stay missing.
  void UpdateFiles();
  bool DownloadFile(const QString& FName);

  // Internet is newer than Current, part by part on the integer values.
  static bool NeedUpdate(const TVersion& Internet, const TVersion& Current);

  // CleanOld, then a plain GET of Url into the file Name below Folder, at
  // most MaxBytes. The body goes to a temporary file beside it that
  // replaces it only when the whole body arrived with status 200. A link on
  // the way (a folder below Folder, or the file itself) is not written
  // through: the name is skipped and logged. False on any failure (logged);
  // throws TOutOfTime when the budget ran out and TInterrupted when the
  // program is ending (the temporary file is gone then too).
  bool Download(const QString& Url, const QString& Folder, const QString& Name, qint64 MaxBytes);
  // Removes "<program file>_old", the program file a previous update set aside.
  void CleanOld();

  // The local path of a listed name under BaseDoc; empty when the name is
  // not safe.
  QString LocalPath(const QString& FName) const;
  // The address of a listed name: BaseURL + the name with "/" separators.
  QString RemoteUrl(const QString& FName) const;

  HttpClient& Client() { return FClient; }
  const TUpdateLimits& Limits() const { return FLimits; }
  // The caps and the time limit of each request (UpdateLimits() at first).
  void SetLimits(const TUpdateLimits& Limits);
  // The budget of the command this client works for.
  void SetBudget(TTimeBudget* Budget) { FClient.SetBudget(Budget); }
  // Where refusals and failures are written (the window's log).
  void SetLog(std::function<void(const QString&)> Log) { FLog = std::move(Log); }
  // The running program's file, for CleanOld; the application's by default.
  void SetProgramFile(const QString& FileName) { FProgramFile = FileName; }

 private:
  // A download to a temporary file that replaces Name below Folder only
  // when whole.
  struct TFetched {
    bool Ok = false;
    bool TooLarge = false;  // the reply was over MaxBytes
    qint64 Bytes = 0;       // written
    QString Failure;        // the log line of a failure
  };
  TFetched Fetch(const QString& Url, const QString& Folder, const QString& Name, qint64 MaxBytes);
  // GET of BaseURL + Name as a JSON object; sets Response.
  QByteArray GetJson(const QString& Name);
  // Throws TOutOfTime when the last request ran out of the budget, and
  // TInterrupted (with Error, the request's failure) when it was
  // interrupted.
  void StopAfterCutShort(const QString& Error) const;
  // Throws TOutOfTime when the budget is used up.
  void CheckClock() const;
  // Throws TLimitReached when one more new entry would pass the cap.
  void CheckNewEntry() const;
  void Log(const QString& Line) const;

  QString FBaseURL;
  QString FBaseDoc;
  QByteArray FResponse;
  QStringList FFolders;
  QStringList FFiles;
  TVersion FRunning;
  HttpClient FClient;
  TUpdateLimits FLimits;
  // What this client wrote into the data folder: bytes of data files, and
  // new files and folders.
  qint64 FDataBytes = 0;
  int FNewEntries = 0;
  std::function<void(const QString&)> FLog;
  QString FProgramFile;
};
