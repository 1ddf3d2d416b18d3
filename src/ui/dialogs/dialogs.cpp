/*
 * Implements the Dialogs interface with Qt's message boxes, file and colour dialogs, desktop
 * services and processes, and holds the one instance in use. That instance is created on first
 * use. SetAppDialogs replaces it and destroys the one before, so a reference from AppDialogs lasts
 * only until the next replacement.
 */
#include "ui/dialogs/dialogs.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "ui/dialogs/ureport.h"

namespace {

QMessageBox::StandardButton ToButton(Dialogs::Answer a) {
  switch (a) {
    case Dialogs::Answer::Ok: return QMessageBox::Ok;
    case Dialogs::Answer::Close: return QMessageBox::Close;
    case Dialogs::Answer::Yes: return QMessageBox::Yes;
    case Dialogs::Answer::No: return QMessageBox::No;
    case Dialogs::Answer::Cancel: return QMessageBox::Cancel;
  }
  // Reached only for a value outside the enumeration.
  return QMessageBox::Ok;
}

class DesktopDialogs : public Dialogs {
 public:
  Answer Message(QWidget* parent, const QString& title, const QString& text, Icon icon,
                 const QList<Answer>& buttons) override {
    QMessageBox box(parent);
    box.setWindowTitle(title);
    box.setText(text);
    box.setIcon(icon == Icon::Error     ? QMessageBox::Critical
                : icon == Icon::Warning ? QMessageBox::Warning
                : icon == Icon::Question ? QMessageBox::Question
                                         : QMessageBox::Information);
    QMessageBox::StandardButtons set;
    for (Answer a : buttons) set |= ToButton(a);
    // An empty list still gets an OK button, so the box can always be closed.
    box.setStandardButtons(set == QMessageBox::NoButton ? QMessageBox::Ok : set);
    const int result = box.exec();
    // The pressed button maps back to the first answer with that button. A result that matches
    // none gives the last answer asked for, or Ok when the list is empty.
    for (Answer a : buttons)
      if (result == ToButton(a)) return a;
    return buttons.isEmpty() ? Answer::Ok : buttons.last();
  }

  void Report(QWidget* parent, const QString& title, const QString& text) override {
    TfmReport window(parent, title, text);
    window.exec();
  }

  QString OpenFileName(QWidget* parent, const QString& title, const QString& filter) override {
    // Symbolic links are not resolved, so the path comes back as the user chose it.
    return QFileDialog::getOpenFileName(parent, title, QString(), filter, nullptr,
                                        QFileDialog::DontResolveSymlinks);
  }

  QString SaveFileName(QWidget* parent, const QString& title, const QString& filter,
                       const QString& defaultSuffix) override {
    QFileDialog dialog(parent, title, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
  }

  QString SelectFolder(QWidget* parent, const QString& title) override {
    return QFileDialog::getExistingDirectory(parent, title);
  }

  QColor SelectColor(QWidget* parent, const QColor& initial) override {
    return QColorDialog::getColor(initial, parent);
  }

  bool OpenUrl(const QString& url) override {
    // A local path becomes a file URL, and a bare host name becomes a web address.
    const QUrl target = QUrl::fromUserInput(url);
    return QDesktopServices::openUrl(target);
  }

  bool RunAndWait(const QString& program, const QStringList& arguments) override {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted()) return false;
    // Waits with no time limit; a crash or a non-zero exit code gives false.
    process.waitForFinished(-1);
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
  }
};

std::unique_ptr<Dialogs>& Installed() {
  // Created on the first call and destroyed at program exit.
  static std::unique_ptr<Dialogs> dialogs = MakeDesktopDialogs();
  return dialogs;
}

}  // namespace

std::unique_ptr<Dialogs> MakeDesktopDialogs() { return std::make_unique<DesktopDialogs>(); }

Dialogs& AppDialogs() { return *Installed(); }

void SetAppDialogs(std::unique_ptr<Dialogs> dialogs) { Installed() = dialogs ? std::move(dialogs) : MakeDesktopDialogs(); }
