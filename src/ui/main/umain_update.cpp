// The window side of the update client and the site news: the update check
// (at start-up and from Help > Check updates), the About page's update panel
// and its Update button, and the news window at activation and from
// Help > Site news.
#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <functional>
#include <utility>

#include "ui/dialogs/uadvertisment.h"
#include "settings/unetupdate.h"
#include "ui/main/uupdatecommands.h"
#include "ui/dialogs/dialogs.h"
#include "ui/main/umain.h"
#include "ui_TfmMain.h"

namespace {

// Hands each activation of a window to a handler once the activation has
// been delivered, so a modal window the handler opens does not run inside
// the platform's activation.
class ActivationWatcher : public QObject {
 public:
  ActivationWatcher(QWidget* window, std::function<void()> activated)
      : QObject(window), FActivated(std::move(activated)) {
    window->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == parent() && event->type() == QEvent::WindowActivate)
      QMetaObject::invokeMethod(this, FActivated, Qt::QueuedConnection);
    return false;
  }

 private:
  std::function<void()> FActivated;
};

}  // namespace

void TfmMain::ConnectUpdates() {
  Bind(ui->miUpdates, &QAction::triggered, &TfmMain::miUpdatesClick);
  Bind(ui->bUpdate, &QAbstractButton::clicked, &TfmMain::bUpdateClick);
  Bind(ui->miSiteNews, &QAction::triggered, &TfmMain::miSiteNewsClick);
  new ActivationWatcher(this, [this] { WindowActivated(); });
}

void TfmMain::CheckForUpdatesAtStartup() {
  // The check and the news at the first activation share one budget; its
  // clock runs while either does, not in between.
  FStartupBudget = std::make_unique<TTimeBudget>(UpdateLimits().StartupMs);
  if (ui->cbCheckForUpdates->isChecked()) {
    // Whatever goes wrong ends only the check, and only the log hears of it.
    Guarded([this](const QString& message) { Say(message); },
            [this] {
              TUpdateCommands commands(*this, AppDialogs(), *FVersion);
              commands.CheckForUpdates2(TUpdateCommands::TCheckMode::AtStartup, FStartupBudget.get());
            });
  }
  FStartupBudget->Stop();
}

void TfmMain::CheckForUpdates2() {
  TUpdateCommands commands(*this, AppDialogs(), *FVersion);
  commands.CheckForUpdates2(TUpdateCommands::TCheckMode::Interactive);
}

void TfmMain::TestUpdate() {
  TUpdateCommands commands(*this, AppDialogs(), *FVersion);
  commands.TestUpdate();
}

void TfmMain::miUpdatesClick() { CheckForUpdates2(); }

void TfmMain::bUpdateClick() { TestUpdate(); }

void TfmMain::miSiteNewsClick() { ShowAdvertisement(); }

void TfmMain::ShowAdvertisement(TTimeBudget* Budget) {
  const bool ranOutBefore = Budget && Budget->RanOut();
  // Shown from the menu counts as shown in this run too: otherwise unticking
  // "Don't show again" there would bring the news back at the activation
  // that follows its closing.
  if (::ShowAdvertisement(this, *FSettings, AppDialogs(), ui->cbShowNews, FetchingStatus(*this), Budget,
                          [this](const QString& line) { Say(line); }))
    FAdShowed = true;
  // At start-up the news is part of the check, which goes only to the log.
  if (Budget && !ranOutBefore && Budget->RanOut()) Say(UpdateStoppedText(*Budget));
}

void TfmMain::WindowActivated() {
  // A modal news window opened inside a running command (a request's local
  // loop, another modal window) would hold that command up until it closed.
  if (CommandRunning()) {
    FActivationPending = true;
    return;
  }
  Guard([this] { FormActivate(); });
}

void TfmMain::FormActivate() {
  // The first activation ends the start-up: the news it shows takes what
  // the check left of their budget; later ones have their own time.
  const std::unique_ptr<TTimeBudget> startup = std::move(FStartupBudget);
  if (FAdShowed || !ui->cbShowNews->isChecked()) return;
  // Set before the page is fetched: a page that does not load is not tried
  // again, and the activation after the news window closes finds it set.
  FAdShowed = true;
  if (startup) startup->Start();
  ShowAdvertisement(startup.get());
  if (startup) startup->Stop();
}

void TfmMain::ClearChanges() { ui->lbChanges->clear(); }

void TfmMain::AddChange(const QString& S) { ui->lbChanges->addItem(S); }

void TfmMain::ShowUpdatesPanel(bool Visible) { ui->pUpdates->setVisible(Visible); }

void TfmMain::SetNewVersionText(const QString& S) { ui->stNewVersion->setText(S); }

void TfmMain::ShowAboutPage() {
  ui->PC->setCurrentWidget(ui->tsSettings);
  // Selecting the tree's node is what a user does; its change handler shows
  // the page, which is made current here as well.
  const QList<QTreeWidgetItem*> about = ui->tvSettings->findItems(QStringLiteral("About"), Qt::MatchExactly);
  if (!about.isEmpty()) ui->tvSettings->setCurrentItem(about.first());
  ui->pcSettings->setCurrentWidget(ui->tsAbout);
}

void TfmMain::Terminate() {
  QMetaObject::invokeMethod(this, [this] { miExitClick(); }, Qt::QueuedConnection);
}
