/*
 * Writes a file, or makes one folder, below a base folder without following links on the way
 * there. OpenParent opens the base folder by path, then opens each folder part with openat and
 * O_NOFOLLOW, and every later step works relative to the descriptor it returns. TConfinedFile is
 * used in order: Open keeps the parent folder in FDir and creates a temporary file beside the
 * destination, Write appends to it, and Commit syncs, closes and renames it onto the destination.
 * The destructor closes what is still open and removes a temporary file that was not committed.
 * Each failure stores a message and whether a link caused it.
 */
#include "settings/confinedfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <utility>

namespace {

QString ErrnoText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// The path of the first Count parts below Folder, for messages.
QString PartPath(const QString& Folder, const QStringList& Parts, qsizetype Count) {
  // Parts.mid(0, Count) takes the first Count parts: Folder "/a" with parts "b","c" and Count 1
  // gives "/a/b", and cleanPath removes a doubled slash when Folder ends in one.
  return QDir::cleanPath(Folder + '/' + Parts.mid(0, Count).join('/'));
}

// AT_SYMLINK_NOFOLLOW examines the entry Name in the opened folder itself, not its target; a
// missing entry counts as no link.
bool IsLink(int Dir, const QByteArray& Name) {
  struct stat info {};
  return ::fstatat(Dir, Name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
}

// Why a step failed, and whether a link was in the way.
struct Problem {
  QString Text;
  bool Link = false;
};

// Opens the folder that holds the last part: Folder itself (links allowed),
// then each folder part below it without following links. -1 on failure.
int OpenParent(const QString& Folder, const QStringList& Parts, Problem& Why) {
  // Only the base folder is opened by path and may be reached through links; O_DIRECTORY makes a
  // non-folder fail.
  int dir = ::open(QFile::encodeName(Folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) {
    Why = {Folder + QStringLiteral(": ") + ErrnoText(errno)};
    return -1;
  }
  // Every part but the last is a folder to descend into; with a single part the loop does nothing
  // and Folder's own descriptor is returned.
  for (qsizetype i = 0; i + 1 < Parts.size(); ++i) {
    const QByteArray part = QFile::encodeName(Parts[i]);
    const int next = ::openat(dir, part.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // errno is saved before IsLink and PartPath can change it.
    const int error = errno;
    if (next < 0) {
      const QString path = PartPath(Folder, Parts, i + 1);
      // O_NOFOLLOW makes openat fail on a link, and the fstatat tells that case apart from a
      // folder that is missing or cannot be opened.
      Why = IsLink(dir, part) ? Problem{path + QStringLiteral(" is a link"), true}
                              : Problem{path + QStringLiteral(": ") + ErrnoText(error)};
    }
    ::close(dir);
    // The previous folder is closed whether or not the next one opened, so at most the returned
    // descriptor stays open.
    if (next < 0) return -1;
    dir = next;
  }
  return dir;
}

}  // namespace

// Both separators count on every platform: "a//./b\c" gives "a","b","c", empty and "." parts are
// dropped, and ".." anywhere rejects the whole name.
QStringList NameParts(const QString& Name) {
  // A lone surrogate has no file name of its own: it would be written as
  // some other name.
  if (Name.isEmpty() || Name.front() == '/' || Name.front() == '\\' || !Name.isValidUtf16()) return {};
  QStringList parts;
  qsizetype start = 0;
  // i runs one past the end so that the last part is taken when the name does not end with a
  // separator.
  for (qsizetype i = 0; i <= Name.size(); ++i) {
    if (i < Name.size() && Name[i] != '/' && Name[i] != '\\') continue;
    const QString part = Name.mid(start, i - start);
    start = i + 1;
    if (part == QStringLiteral("..")) return {};
    if (!part.isEmpty() && part != QStringLiteral(".")) parts.append(part);
  }
  return parts;
}

TConfinedFile::TConfinedFile(QString Folder, QString Name)
    : FFolder(std::move(Folder)), FName(std::move(Name)), FParts(NameParts(FName)) {}

// The temporary file is unlinked relative to FDir, so FDir must be closed only after that.
TConfinedFile::~TConfinedFile() {
  if (FFile >= 0) ::close(FFile);
  if (!FTemporary.isEmpty()) ::unlinkat(FDir, FTemporary.constData(), 0);
  if (FDir >= 0) ::close(FDir);
}

QString TConfinedFile::Path() const { return PartPath(FFolder, FParts, FParts.size()); }

// Returns false so callers can return Fail(...) at once; each failure replaces the previous
// message.
bool TConfinedFile::Fail(const QString& Text, bool Link) {
  FError = Text;
  FLink = Link;
  return false;
}

bool TConfinedFile::Open() {
  if (FParts.isEmpty()) return Fail(FName + QStringLiteral(": not a name inside ") + FFolder);
  Problem why;
  FDir = OpenParent(FFolder, FParts, why);
  if (FDir < 0) return Fail(why.Text, why.Link);
  const QByteArray last = QFile::encodeName(FParts.last());
  // A destination that is already a link is refused before anything is created.
  if (IsLink(FDir, last)) return Fail(Path() + QStringLiteral(" is a link"), true);
  // A short name of its own: the destination's name may already be as long
  // as a name can be.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QByteArray temporary = ".crv-" + QByteArray::number(QRandomGenerator::global()->generate(), 16) + ".part";
    // O_CREAT with O_EXCL never reuses an existing entry, and O_NOFOLLOW refuses a link under the
    // temporary name.
    FFile = ::openat(FDir, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (FFile >= 0) {
      FTemporary = temporary;
      return true;
    }
    // Only a name clash is retried with a new random name; any other error ends at once, and after
    // 100 clashes EEXIST is reported.
    if (errno != EEXIST) break;
  }
  return Fail(Path() + QStringLiteral(": ") + ErrnoText(errno));
}

bool TConfinedFile::Write(const QByteArray& Bytes) {
  const char* data = Bytes.constData();
  qsizetype left = Bytes.size();
  while (left > 0) {
    // write may take fewer bytes than asked, so the loop goes on from where it stopped; EINTR
    // retries the same piece.
    const ssize_t written = ::write(FFile, data, size_t(left));
    if (written < 0 && errno == EINTR) continue;
    // A write of zero bytes without an error is reported with ENOSPC's message so the loop cannot
    // spin.
    if (written <= 0) return Fail(Path() + QStringLiteral(": ") + ErrnoText(written < 0 ? errno : ENOSPC));
    data += written;
    left -= written;
  }
  return true;
}

bool TConfinedFile::Commit() {
  if (FFile < 0) return Fail(Path() + QStringLiteral(": not open"));
  // The data is synced before the rename, and the sync's errno is kept because close may overwrite
  // it.
  const bool synced = ::fsync(FFile) == 0;
  const int syncError = errno;
  const bool closed = ::close(FFile) == 0;
  // FFile is reset even when close fails, so the destructor never closes it twice.
  FFile = -1;
  if (!synced || !closed) return Fail(Path() + QStringLiteral(": ") + ErrnoText(synced ? errno : syncError));
  const QByteArray last = QFile::encodeName(FParts.last());
  // A rename replaces a link rather than writing through it; one that came
  // meanwhile is refused all the same.
  if (IsLink(FDir, last)) return Fail(Path() + QStringLiteral(" is a link"), true);
  // Both names are relative to FDir, so the rename stays in the folder that was checked even if
  // the path above it has changed.
  if (::renameat(FDir, FTemporary.constData(), FDir, last.constData()) != 0)
    return Fail(Path() + QStringLiteral(": ") + ErrnoText(errno));
  // Cleared only after a successful rename, so the destructor removes the temporary file in every
  // other case.
  FTemporary.clear();
  return true;
}

TFolderResult MakeConfinedFolder(const QString& Folder, const QString& Name, QString* Error) {
  const QStringList parts = NameParts(Name);
  const auto fail = [&](const QString& text, TFolderResult result) {
    if (Error) *Error = text;
    return result;
  };
  if (parts.isEmpty()) return fail(Name + QStringLiteral(": not a name inside ") + Folder, TFolderResult::Failed);
  Problem why;
  const int dir = OpenParent(Folder, parts, why);
  if (dir < 0) return fail(why.Text, why.Link ? TFolderResult::LinkInTheWay : TFolderResult::Failed);
  const QByteArray last = QFile::encodeName(parts.last());
  const QString path = PartPath(Folder, parts, parts.size());
  TFolderResult result = TFolderResult::Made;
  QString text;
  struct stat info {};
  // On failure the entry is examined without following links: a link is reported as such even when
  // it points to a folder, and info stays zeroed when fstatat fails, so that case ends as Failed.
  if (::mkdirat(dir, last.constData(), 0777) != 0) {
    const int error = errno;
    if (::fstatat(dir, last.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode)) {
      result = TFolderResult::LinkInTheWay;
      text = path + QStringLiteral(" is a link");
    } else if (error == EEXIST && S_ISDIR(info.st_mode)) {
      result = TFolderResult::Present;
    } else {
      result = TFolderResult::Failed;
      text = path + QStringLiteral(": ") + ErrnoText(error);
    }
  }
  ::close(dir);
  // Error is set only for LinkInTheWay and Failed; an existing real folder counts as success.
  return result == TFolderResult::Made || result == TFolderResult::Present ? result : fail(text, result);
}
