#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Writing below a folder without going through links. Every folder between
// the base folder and the file must be a real folder (no link), and the
// file itself must not be a link; the base folder itself may be reached
// through links. The checks hold while writing: each folder is opened
// without following links and the work goes on from the opened folder, so
// a link planted meanwhile is not followed either.

// The parts of a relative name split at "/" and "\", without empty and "."
// parts; empty when the name is empty, absolute, has a ".." part or is no
// valid UTF-16 (a lone surrogate).
QStringList NameParts(const QString& Name);

// A file written through a temporary file beside it (of a short name of its
// own, ".crv-<random>.part"), which replaces it by a rename (that never
// follows a link) only when committed; a file that is not committed leaves
// nothing behind.
class TConfinedFile {
 public:
  TConfinedFile(QString Folder, QString Name);
  ~TConfinedFile();
  TConfinedFile(const TConfinedFile&) = delete;
  TConfinedFile& operator=(const TConfinedFile&) = delete;

  // The full path of the destination.
  QString Path() const;
  // Opens the folders and creates the temporary file.
  bool Open();
  bool Write(const QByteArray& Bytes);
  // Puts the written file in place.
  bool Commit();

  // Why the last step failed.
  const QString& Error() const { return FError; }
  // It failed because a link is in the way.
  bool LinkInTheWay() const { return FLink; }

 private:
  bool Fail(const QString& Text, bool Link = false);

  QString FFolder;
  QString FName;
  QStringList FParts;
  int FDir = -1;   // the destination's folder
  int FFile = -1;  // the temporary file
  QByteArray FTemporary;
  QString FError;
  bool FLink = false;
};

// Creates the last folder of Name below Folder (one level: the folders
// above it must exist). Made: it is there now, as a real folder.
enum class TFolderResult { Made, Present, LinkInTheWay, Failed };
TFolderResult MakeConfinedFolder(const QString& Folder, const QString& Name, QString* Error = nullptr);
