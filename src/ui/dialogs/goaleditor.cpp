/*
 * Finds the editor for goal files, either from CRV_EDITOR or as the first known editor on the
 * PATH. It then runs that editor on a file while a local event loop waits for it to end.
 */
#include "ui/dialogs/goaleditor.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

EditorCommand FindGoalEditor() {
  const QString chosen = qEnvironmentVariable("CRV_EDITOR");
  if (!chosen.isEmpty()) {
    // A program whose path holds blanks is taken whole.
    const QFileInfo program(chosen);
    if (program.isFile() && program.isExecutable()) return {chosen, {}};
    // Otherwise the value is split as a command line with quoting, and its first word is the
    // program; a value of only blanks gives no editor.
    QStringList words = QProcess::splitCommand(chosen);
    if (words.isEmpty()) return {};
    const QString name = words.takeFirst();
    return {name, words};
  }
  const EditorCommand known[] = {
      {QStringLiteral("gedit"), {QStringLiteral("--wait")}},
      {QStringLiteral("kate"), {QStringLiteral("--block")}},
      {QStringLiteral("mousepad"), {}},
      {QStringLiteral("xdg-open"), {}},
  };
  for (const EditorCommand& editor : known) {
    const QString path = QStandardPaths::findExecutable(editor.Program);
    // The first match in list order wins, and it is run by its full path.
    if (!path.isEmpty()) return {path, editor.Arguments};
  }
  return {};
}

bool RunGoalEditor(const QString& File) {
  const EditorCommand editor = FindGoalEditor();
  if (editor.Program.isEmpty()) return false;
  QProcess process;
  QEventLoop wait;
  bool ended = false;
  QObject::connect(&process, &QProcess::finished, &wait, [&] {
    ended = true;
    wait.quit();
  });
  QObject::connect(&process, &QProcess::errorOccurred, &wait, [&](QProcess::ProcessError error) {
    // Only a failed start ends the wait here; any other error leaves the wait to the finished
    // signal.
    if (error != QProcess::FailedToStart) return;
    ended = true;
    wait.quit();
  });
  // The editor writes to this program's own output and error streams.
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start(editor.Program, editor.Arguments + QStringList{File});
  // A program that cannot be found fails at once, before any loop runs.
  if (!ended && process.state() != QProcess::NotRunning) wait.exec(QEventLoop::ExcludeUserInputEvents);
  return ended && process.error() != QProcess::FailedToStart && process.exitStatus() == QProcess::NormalExit &&
         process.exitCode() == 0;
}
