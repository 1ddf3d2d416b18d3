#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <memory>

class QWidget;

// Every modal dialog and every call into the desktop shell goes through this
// interface, so tests can answer them without showing anything.
class Dialogs {
 public:
  enum class Icon { Information, Warning, Error, Question };
  enum class Answer { Ok, Close, Yes, No, Cancel };

  virtual ~Dialogs() = default;

  // A message box with the given buttons (a list of Answer values).
  virtual Answer Message(QWidget* parent, const QString& title, const QString& text, Icon icon,
                         const QList<Answer>& buttons) = 0;
  // A long text to read and copy, such as a report: a modal window that
  // keeps within the screen, scrolls, and closes with OK. Each "\n\r" of
  // the text is one line break.
  virtual void Report(QWidget* parent, const QString& title, const QString& text) = 0;
  // Empty when cancelled.
  virtual QString OpenFileName(QWidget* parent, const QString& title, const QString& filter) = 0;
  // Empty when cancelled. The dialog does not ask about replacing a file
  // that exists: the caller may write another name than the one chosen, and
  // asks about the file it really writes.
  virtual QString SaveFileName(QWidget* parent, const QString& title, const QString& filter,
                               const QString& defaultSuffix) = 0;
  virtual QString SelectFolder(QWidget* parent, const QString& title) = 0;
  // Invalid colour when cancelled.
  virtual QColor SelectColor(QWidget* parent, const QColor& initial) = 0;
  // Opens a link, document or folder with the desktop's default handler.
  virtual bool OpenUrl(const QString& url) = 0;
  // Runs a program and waits for it; true when it ended with exit status 0.
  virtual bool RunAndWait(const QString& program, const QStringList& arguments) = 0;
};

// The dialogs in use; the real ones unless a test installed its own.
Dialogs& AppDialogs();
// Installs a replacement (nullptr restores the real dialogs).
void SetAppDialogs(std::unique_ptr<Dialogs> dialogs);
// A new set of the real dialogs.
std::unique_ptr<Dialogs> MakeDesktopDialogs();
