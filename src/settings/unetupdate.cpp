/*
 * Builds the update server's addresses and the installer folder from the environment, keeps one
 * process-wide set of limits, screens names sent by the server, and turns version texts into
 * numbers. TNetUpdate runs one update command. GetJson fetches "version.json" or "files.json"
 * through FClient, and ReadVersion or ReadFiles turns the body into a TVersion or into the
 * FFolders and FFiles lists. The Test and Update methods then resolve each listed name under
 * FBaseDoc, so SetBaseDoc and NetFiles must come first. Missing files are streamed by Fetch into a
 * confined file that is committed only when whole. FNewEntries and FDataBytes grow over the
 * object's whole life, so every call made through one object counts against the same caps.
 */
#include "settings/unetupdate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStandardPaths>
#include <QUrl>
#include <charconv>
#include <cmath>
#include <limits>
#include <span>
#include <string>

#include "crv_version.h"
#include "settings/confinedfile.h"

#ifndef CRV_DEFAULT_UPDATE_HOST
#define CRV_DEFAULT_UPDATE_HOST "corvina.example.org"
#endif

namespace {

// Appends "/" unless the folder already ends in "/" or the native separator, so "C:\\x" and
// "C:\\x\\" both come out with one trailing separator.
QString WithSlash(QString folder) {
  if (!folder.endsWith('/') && !folder.endsWith(QDir::separator())) folder += '/';
  return folder;
}

// A decimal whole number as the version parts hold it: leading blanks, at
// most one sign, then digits only.
int PartToInt(const QString& part) {
  // Any character that is not a digit, blank or sign makes the checks below return 0.
  const QByteArray text = part.toLatin1();
  const char* first = text.constData();
  const char* last = first + text.size();
  while (first != last && (*first == ' ' || *first == '\t')) ++first;
  bool negative = false;
  // Only one sign is consumed: for "+-3" the next character is "-", which is no digit, so the
  // result is 0.
  if (first != last && (*first == '+' || *first == '-')) negative = *first++ == '-';
  // from_chars would take a second sign; a digit must come first.
  if (first == last || *first < '0' || *first > '9') return 0;
  unsigned long long magnitude = 0;
  const auto [end, ec] = std::from_chars(first, last, magnitude);
  // The digits must run to the very end: "12 " or "1x" gives 0, and a magnitude too large for
  // unsigned long long gives a from_chars error and also 0.
  if (ec != std::errc() || end != last) return 0;
  // The negative bound is one larger because the int range is asymmetric: "-2147483648" gives
  // INT_MIN, while "2147483648" gives 0. Negating in long long keeps that step from overflowing.
  const unsigned long long largest = negative ? 2147483648ULL : 2147483647ULL;
  if (magnitude > largest) return 0;
  return negative ? int(-static_cast<long long>(magnitude)) : int(magnitude);
}

// A member that is a string or a number, as text; nothing for other kinds.
bool ValueText(const QJsonValue& value, QString& text) {
  if (value.isString()) {
    text = value.toString();
    return true;
  }
  // Booleans, null, arrays and objects return false and leave text as it was, so the caller's
  // earlier value stands.
  if (!value.isDouble()) return false;
  const double number = value.toDouble();
  char buffer[64];
  std::to_chars_result written;
  // Whole numbers below 9e15 are exactly representable and fit in long long, so they print as
  // integers: 2e10 gives "20000000000", not the shortest form "2e+10". Other values, such as 1.5,
  // use the shortest round-trip text.
  if (std::trunc(number) == number && std::fabs(number) < 9.0e15)
    written = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(number));
  else
    written = std::to_chars(buffer, buffer + sizeof buffer, number);
  text = QString::fromLatin1(buffer, int(written.ptr - buffer));
  return true;
}

}  // namespace

QString UpdateHost() {
  // An unset variable and an empty one both fall back to the build-time host.
  const QString host = qEnvironmentVariable("CRV_UPDATE_HOST");
  return host.isEmpty() ? QStringLiteral(CRV_DEFAULT_UPDATE_HOST) : host;
}

QString UrlUpdateBase() { return QStringLiteral("http://") + UpdateHost() + QStringLiteral("/apps/crv/"); }

QString UrlAdvertisement() {
  return QStringLiteral("http://") + UpdateHost() + QStringLiteral("/apps/crv2/adv/index.html");
}

QString InstallerBase() {
  QString base = qEnvironmentVariable("LOCALAPPDATA");
  // LOCALAPPDATA comes first; when it is unset or empty, the platform's generic cache folder is
  // used.
  if (base.isEmpty()) base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
  return WithSlash(base);
}

QString InstallerFolder() { return WithSlash(InstallerBase() + kInstallerFolderName); }

namespace {
// A function-local static, created on first use and shared by every caller. The constructor copies
// it, so SetUpdateLimits only affects TNetUpdate objects made after the call.
TUpdateLimits& StoredLimits() {
  static TUpdateLimits limits;
  return limits;
}
}  // namespace

const TUpdateLimits& UpdateLimits() { return StoredLimits(); }

void SetUpdateLimits(const TUpdateLimits& Limits) { StoredLimits() = Limits; }

// The length is counted in UTF-16 units before any splitting. Then each part from NameParts is
// measured in the file system's 8-bit encoding, and a name that yields no part is refused.
bool IsSafeRelativeName(const QString& Name) {
  if (Name.size() > kNameChars) return false;
  for (const QChar c : Name)
    if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == ':') return false;
  const QStringList parts = NameParts(Name);
  for (const QString& part : parts)
    if (QFile::encodeName(part).size() > kNamePartBytes) return false;
  return !parts.isEmpty();
}

// Refuses either separator, so "sub/setup.exe" is refused here even though it passes
// IsSafeRelativeName.
bool IsPlainFileName(const QString& Name) {
  return IsSafeRelativeName(Name) && !Name.contains('/') && !Name.contains('\\');
}

TVersion::TVersion() : TVersion(QStringLiteral(CRV_FILE_VERSION)) {}

// "1.2" fills Major "1" and Minor "2" and leaves Revision and Build empty, and "1.2.3.4.5" drops
// the "5". A part is kept as text, so "007" stays "007".
TVersion::TVersion(const QString& VersionText) {
  const QStringList parts = VersionText.split('.');
  QString* fields[] = {&FMajor, &FMinor, &FRevision, &FBuild};
  for (int i = 0; i < 4 && i < parts.size(); ++i) *fields[i] = parts[i];
}

int TVersion::GetMajorInt() const { return PartToInt(FMajor); }
int TVersion::GetMinorInt() const { return PartToInt(FMinor); }
int TVersion::GetRevisionInt() const { return PartToInt(FRevision); }
int TVersion::GetBuildInt() const { return PartToInt(FBuild); }

// Without a QCoreApplication the program file stays empty, and CleanOld then does nothing.
TNetUpdate::TNetUpdate(TVersion Running)
    : FBaseURL(UrlUpdateBase()),
      FRunning(std::move(Running)),
      FProgramFile(QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString()) {
  // Goes through SetLimits, not a plain copy, so FClient also receives the per-request time limit.
  SetLimits(UpdateLimits());
}

void TNetUpdate::SetLimits(const TUpdateLimits& Limits) {
  FLimits = Limits;
  FClient.SetTimeLimit(Limits.RequestMs);
}

// Running out of time is checked before interruption, so a request cut short for both reasons
// throws TOutOfTime. When neither holds, this returns and the caller reports the failure as an
// ordinary one.
void TNetUpdate::StopAfterCutShort(const QString& Error) const {
  if (FClient.OutOfTime()) throw TOutOfTime(FClient.Budget()->RanOutText().toStdString());
  if (FClient.Interrupted()) throw TInterrupted(Error.toStdString());
}

void TNetUpdate::CheckClock() const {
  // Without a budget the clock is never checked, so this never throws.
  TTimeBudget* budget = FClient.Budget();
  if (!budget || !budget->Expired()) return;
  budget->SetRanOut();
  throw TOutOfTime(budget->RanOutText().toStdString());
}

void TNetUpdate::CheckNewEntry() const {
  // Runs before the new entry is made: with NewEntries 3 and three entries made, it throws before
  // the fourth. Only folders actually made and files actually committed raise FNewEntries.
  if (FNewEntries < FLimits.NewEntries) return;
  throw TLimitReached(QStringLiteral("more than %1 new files and folders; the rest comes with the next update")
                          .arg(FLimits.NewEntries)
                          .toStdString());
}

void TNetUpdate::Log(const QString& Line) const {
  if (FLog) FLog(Line);
}

QByteArray TNetUpdate::GetJson(const QString& Name) {
  const QString url = FBaseURL + Name;
  HttpClient::Result result = FClient.Get(url, FLimits.JsonBytes, {{"Content-Type", "application/json"}});
  // This runs before the Ok test, so an expired budget or an interruption comes out as TOutOfTime
  // or TInterrupted rather than as a plain TNetError.
  StopAfterCutShort(result.Error);
  if (!result.Ok) throw TNetError((url + QStringLiteral(": ") + result.Error).toStdString());
  // Each call overwrites the body that Response() returns, whether it parses or not.
  FResponse = std::move(result.Body);
  return FResponse;
}

namespace {

// A JSON object parsed from its bytes as they came; Url names it in errors.
QJsonObject JsonObject(const QByteArray& body, const QString& url) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(body, &error);
  // A body that is not JSON at all, including an empty one, is reported with the parser's error
  // text.
  if (document.isNull()) throw TNetError((url + QStringLiteral(": no JSON: ") + error.errorString()).toStdString());
  // Valid JSON whose top level is an array or a scalar is refused as well.
  if (!document.isObject()) throw TNetError((url + QStringLiteral(": no JSON object")).toStdString());
  return document.object();
}

}  // namespace

std::unique_ptr<TVersion> TNetUpdate::NetVersion() {
  std::unique_ptr<TVersion> published = ReadVersion(GetJson(QStringLiteral("version.json")));
  // Checked after the parse, so a reply that arrives just as the budget ends still stops the
  // command here.
  CheckClock();
  return published;
}

std::unique_ptr<TVersion> TNetUpdate::ReadVersion(const QByteArray& Body) {
  // Starts as the running version: a member the server leaves out keeps it.
  auto published = std::make_unique<TVersion>(FRunning);
  // Url, Setup and Changes come only from the server, so they are reset rather than taken from the
  // running version.
  published->FUrl = QStringLiteral("0");
  published->FSetup.clear();
  published->FChanges.clear();

  const QJsonObject document = JsonObject(Body, FBaseURL + QStringLiteral("version.json"));
  const std::pair<const char*, QString*> members[] = {
      {"major", &published->FMajor},       {"minor", &published->FMinor}, {"revision", &published->FRevision},
      {"build", &published->FBuild},       {"url", &published->FUrl},     {"setup", &published->FSetup},
  };
  for (const auto& [name, field] : members) {
    const auto found = document.constFind(QLatin1String(name));
    // A member of the wrong kind, such as "major": null, leaves the running value, while "major":
    // 3 becomes "3".
    if (found != document.constEnd()) ValueText(*found, *field);
  }
  // A part no number could need is no version; it is not quoted.
  for (const auto& [name, field] : std::span(members).first(4)) {
    // Only the four number parts are limited, and only after they are read: a 40-character "major"
    // throws, whatever it holds.
    if (field->size() > TVersion::kPartChars)
      throw TNetError(QStringLiteral("%1version.json: malformed version: \"%2\" has %3 characters, at most %4")
                          .arg(FBaseURL, QLatin1String(name))
                          .arg(field->size())
                          .arg(TVersion::kPartChars)
                          .toStdString());
  }
  // An empty "setup" publishes no installer; anything but a plain file
  // name could land the installer outside its folder.
  if (!published->FSetup.isEmpty() && !IsPlainFileName(published->FSetup)) {
    Log(QStringLiteral("Refused installer name from version.json: ") + published->FSetup);
    published->FSetup.clear();
  }
  const QJsonValue changes = document.value(QStringLiteral("changes"));
  // When "changes" is missing or is not an array, the list stays empty. String and number items
  // become lines, and any other item is skipped.
  for (const QJsonValue item : changes.toArray()) {
    QString line;
    if (ValueText(item, line)) published->FChanges.append(line);
  }
  return published;
}

void TNetUpdate::NetFiles() {
  // Cleared before the request, so a throw from GetJson or the parse leaves both lists empty.
  FFolders.clear();
  FFiles.clear();
  ReadFiles(GetJson(QStringLiteral("files.json")));
  CheckClock();
}

void TNetUpdate::ReadFiles(const QByteArray& Body) {
  // Cleared again here for callers that pass a body directly.
  FFolders.clear();
  FFiles.clear();
  const QJsonObject document = JsonObject(Body, FBaseURL + QStringLiteral("files.json"));
  const std::pair<const char*, QStringList*> lists[] = {{"folders", &FFolders}, {"files", &FFiles}};
  // A list may hold any number of refused names: the first few are logged,
  // then how many more there were.
  qsizetype refused = 0;
  for (const auto& [name, list] : lists) {
    for (const QJsonValue item : document.value(QLatin1String(name)).toArray()) {
      // Items that are not strings are skipped silently and do not count as refused.
      if (!item.isString()) continue;
      const QString entry = item.toString();
      if (IsSafeRelativeName(entry)) {
        list->append(entry);
      } else if (++refused <= kRefusedNamesLogged) {
        Log(QStringLiteral("Refused %1 name from files.json: %2")
                .arg(list == &FFolders ? QStringLiteral("folder") : QStringLiteral("file"), entry));
      }
    }
  }
  // The count covers both lists together: with 8 refused names, 5 are logged one by one, followed
  // by "Refused 3 more names".
  if (refused > kRefusedNamesLogged)
    Log(QStringLiteral("Refused %1 more names from files.json").arg(refused - kRefusedNamesLogged));
}

QString TNetUpdate::LocalPath(const QString& FName) const {
  // An empty FBaseDoc resolves nothing, so every test fails and every update logs a refusal.
  if (!IsSafeRelativeName(FName) || FBaseDoc.isEmpty()) return {};
  const QString base = QDir::cleanPath(FBaseDoc);
  QString name = FName;
  // Server names may use "\\", so "a\\b" under "/data" becomes "/data/a/b" on every platform.
  name.replace('\\', '/');
  const QString path = QDir::cleanPath(base + '/' + name);
  // The name checks keep it inside; this keeps it so should they change.
  if (!path.startsWith(base + '/')) return {};
  return path;
}

QString TNetUpdate::RemoteUrl(const QString& FName) const {
  QString name = FName;
  name.replace('\\', '/');
  QUrl url(FBaseURL);
  // The name is joined to the decoded path and then encoded as a whole. A space becomes "%20", and
  // "#" or "?" stays part of the path ("%23", "%3F") rather than starting a fragment or a query.
  url.setPath(url.path(QUrl::FullyDecoded) + name, QUrl::DecodedMode);
  return url.toString(QUrl::FullyEncoded);
}

bool TNetUpdate::TestFolder(const QString& FName) const {
  const QString path = LocalPath(FName);
  return !path.isEmpty() && QFileInfo(path).isDir();
}

bool TNetUpdate::TestFile(const QString& FName) const {
  const QString path = LocalPath(FName);
  // Only existence is tested, so a folder with the file's name counts as the file being present.
  return !path.isEmpty() && QFileInfo::exists(path);
}

bool TNetUpdate::TestFolders() const {
  for (const QString& name : FFolders) {
    CheckClock();
    if (!TestFolder(name)) return false;
  }
  return true;
}

bool TNetUpdate::TestFiles() const {
  for (const QString& name : FFiles) {
    CheckClock();
    if (!TestFile(name)) return false;
  }
  return true;
}

// Files are tested first, and the folders are not tested once a file is missing.
bool TNetUpdate::TestAll() const { return TestFiles() && TestFolders(); }

void TNetUpdate::UpdateFolders() {
  for (const QString& name : FFolders) {
    CheckClock();
    // Folders that already exist are skipped before the name check and the cap, so they cost
    // nothing.
    if (TestFolder(name)) continue;
    if (LocalPath(name).isEmpty()) {
      Log(QStringLiteral("Refused folder name: ") + name);
      continue;
    }
    // Checked before every attempt, but only a folder that was Made raises the count. A link or a
    // failure is logged and the loop goes on.
    CheckNewEntry();
    // One level only: a parent listed after its child is made first on the
    // next run.
    QString why;
    switch (MakeConfinedFolder(FBaseDoc, name, &why)) {
      case TFolderResult::Made:
        ++FNewEntries;
        break;
      case TFolderResult::Present:
        break;
      case TFolderResult::LinkInTheWay:
        Log(QStringLiteral("Skipped folder %1: %2").arg(name, why));
        break;
      case TFolderResult::Failed:
        Log(QStringLiteral("Could not create folder ") + name);
        break;
    }
  }
}

void TNetUpdate::UpdateFiles() {
  for (const QString& name : FFiles) {
    CheckClock();
    // The result is ignored because each failure has already been logged; only thrown limits stop
    // the loop.
    if (!TestFile(name)) DownloadFile(name);
  }
}

bool TNetUpdate::DownloadFile(const QString& FName) {
  if (LocalPath(FName).isEmpty()) {
    Log(QStringLiteral("Refused file name: ") + FName);
    return false;
  }
  // The order is name, then entry cap, then byte budget, so a refused name consumes neither.
  CheckNewEntry();
  const QString bytesReached = QStringLiteral("more than %1 bytes of data files; the rest comes with the next update")
                                   .arg(FLimits.UpdateBytes);
  const qint64 left = FLimits.UpdateBytes - FDataBytes;
  if (left <= 0) throw TLimitReached(bytesReached.toStdString());
  // The file may take what is left of the Update's bytes, when that is less
  // than its own cap.
  const bool totalBinds = left < FLimits.DataFileBytes;
  CleanOld();
  // With UpdateBytes 100, DataFileBytes 64 and 50 bytes written, left is 50, so this file is
  // capped at 50. With 30 bytes written, left is 70 and the file keeps its own cap of 64.
  const TFetched fetched = Fetch(RemoteUrl(FName), FBaseDoc, FName, totalBinds ? left : FLimits.DataFileBytes);
  if (fetched.Ok) {
    // Only committed files add to FDataBytes; a failed transfer costs nothing.
    FDataBytes += fetched.Bytes;
    ++FNewEntries;
    return true;
  }
  // A file over its own cap is only logged and the next file is tried. Over the remaining total,
  // nothing more could fit, so the update stops.
  if (fetched.TooLarge && totalBinds) throw TLimitReached(bytesReached.toStdString());
  Log(fetched.Failure);
  return false;
}

bool TNetUpdate::NeedUpdate(const TVersion& Internet, const TVersion& Current) {
  const std::pair<int, int> parts[] = {{Internet.GetMajorInt(), Current.GetMajorInt()},
                                       {Internet.GetMinorInt(), Current.GetMinorInt()},
                                       {Internet.GetRevisionInt(), Current.GetRevisionInt()}};
  for (const auto& [internet, current] : parts) {
    if (internet > current) return true;
    if (internet < current) return false;
  }
  return Internet.GetBuildInt() > Current.GetBuildInt();
}

bool TNetUpdate::Download(const QString& Url, const QString& Folder, const QString& Name, qint64 MaxBytes) {
  CleanOld();
  const TFetched fetched = Fetch(Url, Folder, Name, MaxBytes);
  if (!fetched.Ok) Log(fetched.Failure);
  return fetched.Ok;
}

TNetUpdate::TFetched TNetUpdate::Fetch(const QString& Url, const QString& Folder, const QString& Name,
                                       qint64 MaxBytes) {
  TFetched result;
  TConfinedFile file(Folder, Name);
  QString error;
  if (file.Open()) {
    // Bytes are counted for every piece received, and Write's result decides whether the stream
    // goes on.
    error = FClient.Stream(Url, MaxBytes, [&](const QByteArray& piece) {
      result.Bytes += piece.size();
      return file.Write(piece);
    });
    // The temporary file goes with the file object as the error leaves.
    StopAfterCutShort(error);
    result.TooLarge = FClient.TooLarge();
    // Commit is attempted only after a transfer with no error.
    result.Ok = error.isEmpty() && file.Commit();
    if (result.Ok) return result;
  }
  // This is reached both when Open fails and when the transfer or Commit fails. A link on the way
  // is reported as a skip rather than as a download failure.
  if (file.LinkInTheWay()) {
    result.Failure = QStringLiteral("Skipped %1: %2").arg(file.Path(), file.Error());
    return result;
  }
  // A write that failed says more than the transfer it ended.
  if (!file.Error().isEmpty()) error = QStringLiteral("cannot write ") + file.Error();
  result.Failure = QStringLiteral("Download failed: %1: %2").arg(Url, error);
  return result;
}

void TNetUpdate::CleanOld() {
  if (FProgramFile.isEmpty()) return;
  // Nothing is reported when the file is missing or cannot be removed.
  QFile::remove(FProgramFile + QStringLiteral("_old"));
}
