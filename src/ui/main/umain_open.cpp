// Opening Touchstone files: File > Open, dropped files and the command line.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>

#include "charts/uchartinfo.h"
#include "charts/usmithhelper.h"
#include "data/usnp.h"
#include "data/uutils.h"
#include "ui/main/busycursor.h"
#include "ui/dialogs/dialogs.h"
#include "ui/main/umain.h"
#include "ui_TfmMain.h"

namespace {

// Reads and parses a file into a fresh model; none when it cannot be read,
// does not parse or holds no frequency point, with the reason in `Reason`.
std::unique_ptr<TSNP> ReadTouchstone(const QByteArray& EncodedName, QString& Reason) {
  auto model = std::make_unique<TSNP>();
  try {
    const std::string path(EncodedName.constData(), std::size_t(EncodedName.size()));
    // A missing file loads as nothing; the model still says why.
    if (!model->Load(path) || model->FileName != path || !model->Parse()) {
      Reason = QString::fromStdString(model->LastError());
      return nullptr;
    }
  } catch (const std::exception& e) {
    Reason = QString::fromUtf8(e.what());
    return nullptr;
  }
  if (model->NetworkData.GetCount() == 0) {
    Reason = QStringLiteral("no frequency point");
    return nullptr;
  }
  return model;
}

// What the reader did beyond reading, for the status bar and the log.
QStringList ReadingNotes(const TSNP& Model) {
  QStringList notes;
  if (!Model.ConvertedFrom.empty())
    notes << QStringLiteral("converted from %1-parameters").arg(QString::fromStdString(Model.ConvertedFrom));
  if (!Model.MixedModeOrder.empty())
    notes << QStringLiteral("mixed-mode order: ") + QString::fromStdString(Model.MixedModeOrder);
  if (Model.DroppedLines == 1)
    notes << QStringLiteral("1 line dropped whose frequency does not rise (line %1)").arg(Model.FirstDroppedLine);
  else if (Model.DroppedLines > 1)
    notes << QStringLiteral("%1 lines dropped whose frequency does not rise, the first at line %2")
                 .arg(Model.DroppedLines)
                 .arg(Model.FirstDroppedLine);
  return notes;
}

}  // namespace

QString TfmMain::OpenDialogFilter() {
  return QStringLiteral("All files (*);;SNP files (*.s?p);;TS files (*.ts);;S2P files (*.s2p)");
}

bool TfmMain::OpenFile(const QString& FileName) { return OpenEncodedFile(QFile::encodeName(FileName)); }

bool TfmMain::OpenEncodedFile(const QByteArray& EncodedName) {
  // Shown only: the bytes open the file, whatever their encoding.
  const QString FileName = QFile::decodeName(EncodedName);
  SetStatus(QStringLiteral("Loading from ") + FileName);
  BusyCursor busy;
  // The new file replaces the old one only once it has been read whole, so a
  // failed opening leaves every view on the previous file.
  QString reason;
  std::unique_ptr<TSNP> model = ReadTouchstone(EncodedName, reason);
  if (!model) {
    busy.Restore();
    AppDialogs().Message(this, QStringLiteral("Error"),
                         QStringLiteral("File open failed\n") + FileName + QStringLiteral("\n") + reason,
                         Dialogs::Icon::Error, {Dialogs::Answer::Close});
    SetCaption();
    ui->PC->setCurrentWidget(ui->tsGraph);
    const QString message = QStringLiteral("File open failed: ") + FileName + QStringLiteral(" (") + reason + QStringLiteral(")");
    Say(message);
    SetStatus(message);
    return false;
  }

  const bool keepCharts = ui->cbKeepCharts->isChecked();
  if (!keepCharts) FChartHelper->Clear();
  FSNP = std::move(model);
  SetCaption();
  ui->PC->setCurrentWidget(ui->tsGraph);

  PrepareFrequency();
  SelectFrequency();
  const QString unitText = QString::fromStdString(FSNP->Options.FrequencyUnit);
  ui->gbFrequency->setTitle(QStringLiteral("Frequency, ") + unitText);
  ui->lFreqUnits->setText(unitText);
  FChartHelper->SetUnits(UnitFromString(FSNP->Options.FrequencyUnit));

  const bool addSnn = ui->cbAddSnn->isChecked();
  const bool addSn1 = ui->cbAddSn1->isChecked();
  if (addSnn || addSn1) {
    const int ports = FSNP->NetworkData.Size;
    for (int i = 1; i <= ports; ++i) {
      if (addSnn) AddChartWrapper(i, i, 0);
      if (addSn1 && i > 1) AddChartWrapper(1, i, 0);
    }
    FChartHelper->AutoFit();
  }
  if (ui->cbAddAsPrevious->isChecked() && ui->cbSY->currentIndex() >= 0 && ui->cbSX->currentIndex() >= 0)
    AddChartWrapper(ui->cbSY->currentIndex() + 1, ui->cbSX->currentIndex() + 1, ui->cbGraphFormat->currentIndex());

  if (!keepCharts) ClearSmithChart();
  if (ui->cbSmithSnn->isChecked()) AddSmithChart(ui->cbSmithIndex->currentIndex());
  // The Smith view fits the new file as the graph does.
  FSmithHelper->AutoFit();

  const TDoublePoint range = GetThresholdRange();
  MinThreshold = range.X;
  MaxThreshold = range.Y;
  SetThreshold(MinThreshold, MaxThreshold);
  busy.Restore();
  const QString loaded = QStringLiteral("Loaded ") + FileName;
  QString status = loaded;
  if (const QStringList notes = ReadingNotes(*FSNP); !notes.isEmpty())
    status += QStringLiteral("; ") + notes.join(QStringLiteral("; "));
  status += ReferenceResistanceNote();
  SetStatus(status);
  // What goes beyond the plain "Loaded" stays in the log too.
  if (status != loaded) Say(status);
  return true;
}

void TfmMain::miOpenClick() {
  const QString name = AppDialogs().OpenFileName(this, QStringLiteral("Open snp file"), OpenDialogFilter());
  if (name.isEmpty()) return;
  if (OpenFile(name)) SetCaption();
}

bool TfmMain::FormDropFiles(const QStringList& FileNames) {
  for (const QString& name : FileNames)
    if (!OpenFile(name)) return false;
  return true;
}
