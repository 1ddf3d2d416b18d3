#pragma once

#include <QString>

#include "settings/httpclient.h"
#include "settings/unetupdate.h"

class Dialogs;

// What the update commands write into the main window.
class TUpdateWindow {
 public:
  virtual ~TUpdateWindow() = default;
  // The status bar's one text, replaced and painted at once.
  virtual void SetStatus(const QString& S) = 0;
  virtual QString StatusText() const = 0;
  // One line of the log memo.
  virtual void Say(const QString& S) = 0;
  // The update panel of the About page: the change list, the panel's
  // visibility and its headline.
  virtual void ClearChanges() = 0;
  virtual void AddChange(const QString& S) = 0;
  virtual void ShowUpdatesPanel(bool Visible) = 0;
  virtual void SetNewVersionText(const QString& S) = 0;
  // Makes the Settings tab active with its "About" page.
  virtual void ShowAboutPage() = 0;
  // Asks the program to end once the current handler returns.
  virtual void Terminate() = 0;
};

// While a request runs the status bar names what is fetched; afterwards it
// shows again what it showed before.
HttpClient::Observer FetchingStatus(TUpdateWindow& Window);

// "Update stopped: " and the reason: what a command that stops before its
// end says; for one that ran out of its time, "no answer within N s" or
// "not finished within N s".
QString UpdateStoppedText(const QString& Reason);
QString UpdateStoppedText(const TTimeBudget& Budget);

// The two update commands of the main window: the check (Help > Check
// updates, and at start-up) and the update (the About page's "Update").
// Each creates its own client and leaves nothing behind but what it wrote
// into the window and the files it fetched. Each has a time limit by the
// clock, for its requests and the work between them together, and the
// update has caps on what one run writes; when either is reached the
// command stops with UpdateStoppedText in the log (and the status bar where
// interactive).
class TUpdateCommands {
 public:
  // What the change list shows of a published version's change lines: at
  // most kChangeLines of them, each cut to kChangeLineChars, then one line
  // telling how many more were left out.
  static constexpr int kChangeLines = 100;
  static constexpr qsizetype kChangeLineChars = 200;

  // Running: the running program's version (the window's). The desktop
  // shell of Dialogs starts the installer.
  TUpdateCommands(TUpdateWindow& Window, Dialogs& Shell, const TVersion& Running);

  enum class TCheckMode {
    Interactive,  // a failure goes to the status bar and the log
    AtStartup,    // a failure goes to the log only
  };

  // Asks the server for a newer version and for missing data folders and
  // files, and reports them in the status bar, the update panel and the
  // log. Creates and fetches nothing. False when a request failed or the
  // time ran out. Budget: the time it may take (shared with the news at
  // start-up); none: the mode's own (StartupMs or CommandMs) from now.
  bool CheckForUpdates2(TCheckMode Mode = TCheckMode::Interactive, TTimeBudget* Budget = nullptr);

  // Creates the missing data folders, fetches the missing data files, and
  // when a newer version publishes an installer, fetches it into the
  // installer folder, hands it to the desktop and asks the program to end.
  // False when a request failed, the command stopped at its time limit or
  // at a cap of TUpdateLimits, or the installer could not be started.
  // Takes CommandMs at most.
  bool TestUpdate();

  // The caps and time limits (UpdateLimits() at first).
  void SetLimits(const TUpdateLimits& Limits) { FLimits = Limits; }
  // The running program's file, for the "_old" file an update removes.
  void SetProgramFile(const QString& FileName) { FProgramFile = FileName; }

 private:
  void Prepare(TNetUpdate& Net, TTimeBudget& Budget);

  TUpdateWindow& FWindow;
  Dialogs& FShell;
  TVersion FRunning;
  TUpdateLimits FLimits = UpdateLimits();
  QString FProgramFile;
};
