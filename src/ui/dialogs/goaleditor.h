#pragma once

#include <QString>
#include <QStringList>

// The plain-text editor that opens goal files.
struct EditorCommand {
  QString Program;  // empty when no editor was found
  QStringList Arguments;
};

// CRV_EDITOR when it is set (a program, or a command line with arguments),
// else the first of "gedit --wait", "kate --block", "mousepad", "xdg-open"
// found on the PATH.
EditorCommand FindGoalEditor();

// Runs the editor with File as its last argument and waits for it to end.
// The window is repainted meanwhile but takes no input. True when the
// editor ran and ended with exit status 0.
bool RunGoalEditor(const QString& File);
