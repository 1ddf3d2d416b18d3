/*
 * Runs the two update commands against a TUpdateWindow. The check fetches the published version
 * and the file list and reports what needs updating. The update brings data folders and files up
 * to date; for a newer version that names an installer, it downloads and opens it and asks the
 * window to close. Each command builds its own TNetUpdate, which Prepare wires to the limits, a
 * time budget, the status observer and the log. TUpdateStopped and TNetError end a command with
 * false and a logged message; any other exception reaches the caller.
 */
#include "ui/main/uupdatecommands.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <memory>

#include "data/uutils.h"
#include "settings/confinedfile.h"
#include "ui/common/elidedlabel.h"
#include "ui/dialogs/dialogs.h"

namespace {

const QString kDataNeedsUpdate = QStringLiteral("Some data files needs update");
const QString kUpToDate = QStringLiteral("Program version is up to date");
const QString kInstallerNotStarted = QStringLiteral("The installer could not be started");

// Progress markers for the log; step 3 gives "checkForUpdates #3".
QString CheckLine(int Step) { return QStringLiteral("checkForUpdates #%1").arg(Step); }

}  // namespace

// Both lambdas share one saved text through the shared_ptr. Started keeps the current status and
// shows "Fetching <url>", and Finished puts the kept text back. The window is captured by
// reference, so it must outlive the observer.
HttpClient::Observer FetchingStatus(TUpdateWindow& Window) {
  auto previous = std::make_shared<QString>();
  HttpClient::Observer observer;
  observer.Started = [&Window, previous](const QString& url) {
    *previous = Window.StatusText();
    Window.SetStatus(QStringLiteral("Fetching ") + url);
  };
  observer.Finished = [&Window, previous] { Window.SetStatus(*previous); };
  return observer;
}

QString UpdateStoppedText(const QString& Reason) { return QStringLiteral("Update stopped: ") + Reason; }

QString UpdateStoppedText(const TTimeBudget& Budget) { return UpdateStoppedText(Budget.RanOutText()); }

TUpdateCommands::TUpdateCommands(TUpdateWindow& Window, Dialogs& Shell, const TVersion& Running)
    : FWindow(Window), FShell(Shell), FRunning(Running) {}

// Only a pointer to Budget is handed on, so the budget must outlive Net. The program file replaces
// TNetUpdate's own only when FProgramFile has been set.
void TUpdateCommands::Prepare(TNetUpdate& Net, TTimeBudget& Budget) {
  Net.SetLimits(FLimits);
  Net.SetBudget(&Budget);
  Net.Client().SetObserver(FetchingStatus(FWindow));
  Net.SetLog([this](const QString& line) { FWindow.Say(line); });
  if (!FProgramFile.isEmpty()) Net.SetProgramFile(FProgramFile);
}

// A budget from the caller, the start-up one, is charged so the check and the news share its time.
// Without one, a local budget of StartupMs or CommandMs is used, depending on Mode. ClearChanges
// runs first, so the list holds only this check's lines.
bool TUpdateCommands::CheckForUpdates2(TCheckMode Mode, TTimeBudget* Budget) {
  FWindow.ClearChanges();
  TTimeBudget own(Mode == TCheckMode::AtStartup ? FLimits.StartupMs : FLimits.CommandMs);
  TTimeBudget& budget = Budget ? *Budget : own;
  TNetUpdate net(FRunning);
  Prepare(net, budget);
  FWindow.Say(CheckLine(1));
  try {
    const std::unique_ptr<TVersion> published = net.NetVersion();
    // The panel is hidden once the version has arrived and shown again only for a newer version or
    // for data that needs updating.
    FWindow.ShowUpdatesPanel(false);
    FWindow.Say(CheckLine(2));
    if (TNetUpdate::NeedUpdate(*published, FRunning)) {
      FWindow.Say(CheckLine(3));
      FWindow.ShowUpdatesPanel(true);
      FWindow.ShowAboutPage();
      const QString headline = QStringLiteral("New version %1.%2.%3 build %4 available !")
                                   .arg(published->Major(), published->Minor(), published->Revision(),
                                        published->Build());
      FWindow.SetNewVersionText(headline);
      FWindow.SetStatus(headline);
      const QStringList& changes = published->Changes();
      if (!changes.isEmpty()) {
        FWindow.AddChange(QStringLiteral("Changes:"));
        // Only the first kChangeLines changes are listed, each cut to kChangeLineChars. With 12
        // changes and a limit of 10, ten lines are followed by "(2 more changes not shown)".
        for (const QString& line : changes.mid(0, kChangeLines)) FWindow.AddChange(ElidedLabel::Cut(line, kChangeLineChars));
        if (changes.size() > kChangeLines)
          FWindow.AddChange(QStringLiteral("(%1 more changes not shown)").arg(changes.size() - kChangeLines));
      }
    } else {
      FWindow.SetStatus(kUpToDate);
    }

    FWindow.Say(CheckLine(4));
    // The data files are checked whether or not the program itself is up to date.
    net.NetFiles();
    net.SetBaseDoc(QString::fromStdString(GetDocumentsDir()));
    if (!net.TestAll()) {
      FWindow.Say(CheckLine(5));
      FWindow.SetStatus(kDataNeedsUpdate);
      FWindow.AddChange(kDataNeedsUpdate);
      FWindow.ShowUpdatesPanel(true);
      FWindow.SetNewVersionText(kDataNeedsUpdate);
      FWindow.ShowAboutPage();
    }
    FWindow.Say(CheckLine(6));
    return true;
  } catch (const TUpdateStopped& e) {
    const QString message = UpdateStoppedText(QString::fromStdString(e.what()));
    FWindow.Say(message);
    // At start-up a failed check reaches only the log; only the menu command also puts it in the
    // status bar.
    if (Mode == TCheckMode::Interactive) FWindow.SetStatus(message);
    return false;
  } catch (const TNetError& e) {
    const QString message = QStringLiteral("Update check failed: ") + QString::fromStdString(e.what());
    FWindow.Say(message);
    if (Mode == TCheckMode::Interactive) FWindow.SetStatus(message);
    return false;
  }
}

// Folders are updated first, then files, and only then the version is fetched and the installer
// handled. Each status line marks the stage reached when a failure stops the command.
bool TUpdateCommands::TestUpdate() {
  FWindow.SetStatus(QStringLiteral("... start ..."));
  TTimeBudget budget(FLimits.CommandMs);
  TNetUpdate net(FRunning);
  Prepare(net, budget);
  FWindow.SetStatus(QStringLiteral("... updating data files ..."));
  try {
    net.NetFiles();
    net.SetBaseDoc(QString::fromStdString(GetDocumentsDir()));
    // Looking the data folder up creates nothing; the update is the command
    // that writes there, so it makes the folder (and a missing Documents).
    if (!QFileInfo(net.BaseDoc()).isDir() && !QDir().mkpath(net.BaseDoc()))
      FWindow.Say(QStringLiteral("Could not create folder ") + net.BaseDoc());
    // Folders first, so that files can land in new folders.
    if (!net.TestFolders()) net.UpdateFolders();
    if (!net.TestFiles()) net.UpdateFiles();

    const std::unique_ptr<TVersion> published = net.NetVersion();
    // An empty "setup" (or a refused one) publishes no installer.
    if (TNetUpdate::NeedUpdate(*published, FRunning)) {
      FWindow.SetStatus(QStringLiteral("... updating application ..."));
      if (!published->Setup().isEmpty()) {
        // The base is the user's own; the installer folder below it, like
        // the data folder's contents, is written only as a real folder.
        const QString base = InstallerBase();
        const QString folder = InstallerFolder();
        // A folder that cannot be made is only logged, and the download is still attempted.
        if (!QDir().mkpath(base) || MakeConfinedFolder(base, kInstallerFolderName) == TFolderResult::Failed)
          FWindow.Say(QStringLiteral("Could not create folder ") + folder);
        const QString destination = folder + published->Setup();
        FWindow.SetStatus(QStringLiteral("... download ..."));
        // The path is given relative to base under kInstallerFolderName, and the size is capped at
        // InstallerBytes. A false return skips the launch and still ends with "update completed".
        if (net.Download(net.RemoteUrl(published->Setup()), base, kInstallerFolderName + '/' + published->Setup(),
                         FLimits.InstallerBytes)) {
          FWindow.SetStatus(QStringLiteral("... launch installer ..."));
          // The installer is opened through the shell as a local file URL. If that fails, the
          // command returns false and the application stays open.
          if (!FShell.OpenUrl(QUrl::fromLocalFile(destination).toString())) {
            FWindow.Say(kInstallerNotStarted + QStringLiteral(": ") + destination);
            FWindow.SetStatus(kInstallerNotStarted);
            return false;
          }
          FWindow.SetStatus(QStringLiteral("... close application ..."));
          // Terminate only queues the exit, so this command still sets its final status and
          // returns before the window closes.
          FWindow.Terminate();
        }
      }
    }
    FWindow.SetStatus(QStringLiteral("update completed"));
    return true;
  } catch (const TUpdateStopped& e) {
    const QString message = UpdateStoppedText(QString::fromStdString(e.what()));
    FWindow.Say(message);
    FWindow.SetStatus(message);
    return false;
  } catch (const TNetError& e) {
    const QString message = QStringLiteral("Update failed: ") + QString::fromStdString(e.what());
    FWindow.Say(message);
    FWindow.SetStatus(message);
    return false;
  }
}
