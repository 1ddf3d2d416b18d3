/*
 * The main window, which owns the loaded Touchstone model and shows its file name and the program
 * version in the title.
 */
#include "ui/umain.h"

#include <QCoreApplication>
#include <QStatusBar>

#include "crv_version.h"

// An empty model from the start keeps SNP() valid before any file is opened; statusBar() creates
// the bar so later messages have somewhere to go.
TfmMain::TfmMain(QWidget* parent) : QMainWindow(parent), FSNP(std::make_unique<TSNP>()) {
  setObjectName("fmMain");
  resize(857, 650);
  statusBar();
  SetCaption();
  const QStringList args = QCoreApplication::arguments();
  // The first command-line argument, if any, is opened as a file.
  if (args.size() > 1) OpenFile(args.at(1));
}

TfmMain::~TfmMain() = default;

QString TfmMain::StringVersion() const {
  // With version parts 1, 2, 3 and build 4 this reads "v1.2.3 build 4".
  return QStringLiteral("v%1.%2.%3 build %4")
      .arg(CRV_VERSION_MAJOR)
      .arg(CRV_VERSION_MINOR)
      .arg(CRV_VERSION_PATCH)
      .arg(CRV_VERSION_BUILD);
}

void TfmMain::SetCaption() {
  setWindowTitle(QStringLiteral("Corvina %1  %2")
                     .arg(StringVersion(), QString::fromStdString(FSNP->GetShortFileName())));
}

// Loads into a fresh model and swaps it in only on success, so a failed open keeps the file shown
// before; a file that parses but has no points counts as a failure.
bool TfmMain::OpenFile(const QString& name) {
  auto model = std::make_unique<TSNP>();
  model->Clear();
  const bool ok = model->Load(name.toStdString()) && model->Parse() &&
                  model->NetworkData.GetCount() > 0;
  if (ok) FSNP = std::move(model);
  SetCaption();
  statusBar()->showMessage(ok ? QStringLiteral("Loaded %1").arg(name)
                              : QStringLiteral("File open failed"));
  return ok;
}
