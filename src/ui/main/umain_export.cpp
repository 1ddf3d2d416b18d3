// Chart export: the graph and the Smith chart as PNG, JPEG or BMP images,
// the charts on the clipboard, and the Smith traces as CSV files.
#include <QAction>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QMenu>
#include <QSaveFile>
#include <QUrl>
#include <filesystem>
#include <stdexcept>

#include "charts/smithcsv.h"
#include "charts/usmithgrid.h"
#include "data/usnp.h"
#include "plot/tchart.h"
#include "ui/chartview/chartview.h"
#include "ui/dialogs/dialogs.h"
#include "ui/main/umain.h"
#include "ui_TfmMain.h"

namespace {

struct ImageFormat {
  const char* Writer;
  QString Filter;
  QString Extension;
};

// "png", "jpg", or BMP for any other text.
ImageFormat FormatOf(const QString& Fmt) {
  if (Fmt == QStringLiteral("png")) return {"PNG", QStringLiteral("PNG files (*.png)"), QStringLiteral("png")};
  if (Fmt == QStringLiteral("jpg")) return {"JPG", QStringLiteral("JPEG files (*.jpg *.jpeg)"), QStringLiteral("jpg")};
  return {"BMP", QStringLiteral("BMP files (*.bmp)"), QStringLiteral("bmp")};
}

std::filesystem::path PathOf(const QString& name) { return std::filesystem::path(QFile::encodeName(name).toStdString()); }

// Whether two names reach one file: through symlinks, "..", the letter case
// the file system ignores or hard links, not only as equal texts.
bool SameFile(const QString& A, const QString& B) {
  if (A.isEmpty() || B.isEmpty()) return false;
  std::error_code error;
  if (std::filesystem::equivalent(PathOf(A), PathOf(B), error)) return true;
  return QDir::cleanPath(QFileInfo(A).absoluteFilePath()) == QDir::cleanPath(QFileInfo(B).absoluteFilePath());
}

// The chart drawn as on screen at its size, in the screen's pixels.
QImage ChartImage(ChartView* Chart) {
  QSize size = Chart->size();
  // A chart never laid out has no size of its own yet: take its place's.
  if (size.isEmpty() && Chart->parentWidget()) size = Chart->parentWidget()->size();
  if (size.isEmpty()) size = QSize(640, 480);
  QImage image = Chart->toPixmap(size.width(), size.height(), Chart->devicePixelRatioF()).toImage();
  if (image.isNull() || image.size().isEmpty()) throw std::runtime_error("the chart could not be drawn");
  return image;
}

[[noreturn]] void NotSaved(const QString& What, const QString& FileName, QString Why) {
  // A short write (a full disk, a size limit) leaves the system no reason to give.
  if (Why.isEmpty() || Why == QLatin1String("Unknown error"))
    Why = QStringLiteral("the file could not be written whole (is the disk full?)");
  throw std::runtime_error((What + QStringLiteral(" not saved: ") + FileName + QStringLiteral(": ") + Why).toStdString());
}

// Written to a temporary file in the same folder and renamed into place,
// so a failed write leaves any earlier file as it was.
void WriteAtomically(const QString& FileName, const QString& What, QByteArrayView Bytes) {
  QSaveFile file(FileName);
  if (!file.open(QIODevice::WriteOnly)) NotSaved(What, FileName, file.errorString());
  // Flushed here, where a failure shows: a buffer that fails only while the
  // file is committed would still be renamed into place.
  if (file.write(Bytes.data(), Bytes.size()) != Bytes.size() || !file.flush()) {
    const QString why = file.errorString();
    file.cancelWriting();
    NotSaved(What, FileName, why);
  }
  if (!file.commit()) NotSaved(What, FileName, file.errorString());
}

}  // namespace

void TfmMain::ConnectExport() {
  auto item = [](QMenu* menu, const char* name) { return menu->findChild<QAction*>(name); };
  Bind(ui->miAsPNG, &QAction::triggered, &TfmMain::miAsPNGClick);
  Bind(ui->miAsBMP, &QAction::triggered, &TfmMain::miAsBMPClick);
  Bind(ui->miAsJPG, &QAction::triggered, &TfmMain::miAsJPGClick);
  Bind(ui->miCSVRI, &QAction::triggered, &TfmMain::miSaveSmithAsCSVRIClick);
  Bind(ui->miCSVMA, &QAction::triggered, &TfmMain::mSaveSmithAsCSVMAClick);

  Bind(item(PMChart, "miSaveChartAsPNG"), &QAction::triggered, &TfmMain::miAsPNGClick);
  Bind(item(PMChart, "miSaveChartAsBMP"), &QAction::triggered, &TfmMain::miAsBMPClick);
  Bind(item(PMChart, "miSaveChartAsJPG"), &QAction::triggered, &TfmMain::miAsJPGClick);
  Bind(item(PMChart, "miCopyToClipboard"), &QAction::triggered, &TfmMain::miCopyToClipboardClick);

  Bind(item(PMSmith, "miSaveSmithAsPNG"), &QAction::triggered, &TfmMain::miAsPNGClick);
  Bind(item(PMSmith, "miSaveSmithAsBMP"), &QAction::triggered, &TfmMain::miAsBMPClick);
  Bind(item(PMSmith, "miSaveSmithAsJPG"), &QAction::triggered, &TfmMain::miAsJPGClick);
  Bind(item(PMSmith, "miSaveSmithAsCSVRI"), &QAction::triggered, &TfmMain::miSaveSmithAsCSVRIClick);
  Bind(item(PMSmith, "mSaveSmithAsCSVMA"), &QAction::triggered, &TfmMain::mSaveSmithAsCSVMAClick);
  Bind(item(PMSmith, "miSmithToClipboard"), &QAction::triggered, &TfmMain::miSmithToClipboardClick);

  Bind(item(PMStats, "miStatsToClipboard"), &QAction::triggered, &TfmMain::miStatsToClipboardClick);
}

ChartView* TfmMain::ImageChart() const {
  QWidget* page = ui->PC->currentWidget();
  if (page == ui->tsGraph) return aChart;
  if (page == ui->tsSmith) return SChart;
  return nullptr;
}

void TfmMain::miAsPNGClick() {
  if (ChartView* chart = ImageChart()) SaveImageAs(chart, QStringLiteral("png"));
}

void TfmMain::miAsJPGClick() {
  if (ChartView* chart = ImageChart()) SaveImageAs(chart, QStringLiteral("jpg"));
}

void TfmMain::miAsBMPClick() {
  if (ChartView* chart = ImageChart()) SaveImageAs(chart, QStringLiteral("bmp"));
}

void TfmMain::SaveImageAs(ChartView* Chart, const QString& Fmt) {
  const ImageFormat format = FormatOf(Fmt);
  const QString chosen =
      AppDialogs().SaveFileName(this, QStringLiteral("Save image as"), format.Filter, format.Extension);
  if (chosen.isEmpty()) return;
  QString target = chosen;
  if (QFileInfo(target).suffix().isEmpty()) target += QLatin1Char('.') + format.Extension;
  // The loaded data file is never replaced by an image.
  if (SameFile(target, QFile::decodeName(FSNP->FileName.c_str()))) target += QLatin1Char('.') + format.Extension;
  // The save dialog leaves the question to us: it would ask about the name
  // chosen, not about the name made here from it.
  if (QFileInfo::exists(target)) {
    const Dialogs::Answer answer = AppDialogs().Message(
        this, QStringLiteral("Save image as"), QFileInfo(target).fileName() + QStringLiteral(" already exists. Replace it?"),
        Dialogs::Icon::Question, {Dialogs::Answer::Yes, Dialogs::Answer::No});
    if (answer != Dialogs::Answer::Yes) return;
  }
  // Encoded in memory first: the file is then written in one piece, and an
  // encoder never meets a failing disk halfway.
  QByteArray encoded;
  QBuffer buffer(&encoded);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, format.Writer);
  if (!writer.write(ChartImage(Chart))) NotSaved(QStringLiteral("Image"), target, writer.errorString());
  WriteAtomically(target, QStringLiteral("Image"), encoded);
  OpenWithDesktop(target);
}

void TfmMain::miCopyToClipboardClick() { QGuiApplication::clipboard()->setImage(ChartImage(aChart)); }
void TfmMain::miSmithToClipboardClick() { QGuiApplication::clipboard()->setImage(ChartImage(SChart)); }
void TfmMain::miStatsToClipboardClick() { QGuiApplication::clipboard()->setImage(ChartImage(statChart)); }

void TfmMain::miSaveSmithAsCSVRIClick() { SaveSmithAsCSV(0); }
void TfmMain::mSaveSmithAsCSVMAClick() { SaveSmithAsCSV(1); }

void TfmMain::SaveSmithAsCSV(int Mode) {
  const TChart& chart = SmithChart();
  if (chart.SeriesCount() <= std::size_t(SmithGridSeriesCount)) return;
  const QString folder = AppDialogs().SelectFolder(this, QStringLiteral("Select folder"));
  if (folder.isEmpty()) return;
  const QDir dir(folder);
  const QString loaded = QFile::decodeName(FSNP->FileName.c_str());
  std::vector<std::string> titles;
  for (std::size_t i = SmithGridSeriesCount; i < chart.SeriesCount(); ++i) titles.push_back(chart.Series(i).Title());
  const std::vector<std::string> names = CsvFileNames(titles, [&](const std::string& name) {
    return SameFile(dir.filePath(QFile::decodeName(name.c_str())), loaded);
  });
  const SmithCsvLayout layout = Mode == 0 ? SmithCsvLayout::RealImaginary : SmithCsvLayout::MagnitudeAngle;
  for (std::size_t k = 0; k < names.size(); ++k) {
    const std::string text = SmithCsvText(chart.Series(SmithGridSeriesCount + k), layout);
    WriteAtomically(dir.filePath(QFile::decodeName(names[k].c_str())), QStringLiteral("CSV"), text);
  }
  OpenWithDesktop(folder);
}

void TfmMain::OpenWithDesktop(const QString& Path) {
  const QString url = QUrl::fromLocalFile(QFileInfo(Path).absoluteFilePath()).toString();
  if (!AppDialogs().OpenUrl(url)) Say(QStringLiteral("No program opens ") + Path);
}
