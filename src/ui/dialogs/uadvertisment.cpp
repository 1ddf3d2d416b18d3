#include "ui/dialogs/uadvertisment.h"

#include <QCheckBox>
#include <QFont>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStringDecoder>

#include "settings/unetupdate.h"
#include "settings/usettings.h"
#include "ui/dialogs/dialogs.h"
#include "ui_TfmAdvertisment.h"

QVariant TNewsBrowser::loadResource(int, const QUrl&) {
  // A value that is not null, so the document does not go and read a local
  // file of that name itself; an image of it stays empty.
  return QByteArray("");
}

TfmAdvertisment::TfmAdvertisment(Dialogs& Shell, QWidget* parent)
    : QDialog(parent),
      ui(std::make_unique<Ui::TfmAdvertisment>()),
      FShell(Shell),
      FPageBytes(UpdateLimits().NewsBytes) {
  FClient.SetTimeLimit(UpdateLimits().RequestMs);
  ui->setupUi(this);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                 Qt::WindowCloseButtonHint);
  QFont font = ui->htmlPanel->font();
  font.setPointSize(12);
  ui->htmlPanel->setFont(font);
  ui->htmlPanel->document()->setDefaultStyleSheet(
      QStringLiteral("pre, code, tt, kbd, samp { font-family: 'Courier New'; } a { text-decoration: underline; }"));
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  connect(ui->htmlPanel, &QTextBrowser::anchorClicked, this, &TfmAdvertisment::htmlPanelHotClick);
}

TfmAdvertisment::~TfmAdvertisment() = default;

bool TfmAdvertisment::Setup(const QString& URL) {
  const HttpClient::Result page = FClient.Get(URL, FPageBytes);
  FError = page.Error;
  if (!page.Ok) return false;
  FPage = QUrl(URL);
  QStringDecoder decoder = QStringDecoder::decoderForHtml(page.Body);
  if (!decoder.isValid()) decoder = QStringDecoder(QStringDecoder::Utf8);
  const QString html = decoder(page.Body);
  ui->htmlPanel->setHtml(html);
  return true;
}

bool TfmAdvertisment::DontShowAgain() const { return ui->cbDontShowAgain->isChecked(); }

void TfmAdvertisment::SetDontShowAgain(bool Value) { ui->cbDontShowAgain->setChecked(Value); }

QString NewsLinkTarget(const QUrl& Link) {
  const QString scheme = Link.scheme().toLower();
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) return Link.toString();
  if (scheme != QLatin1String("mailto")) return {};
  // A mail program takes fields such as "attach" or "cc" from the link;
  // only the subject and the text of the mail come along.
  QUrl mail;
  mail.setScheme(QStringLiteral("mailto"));
  mail.setPath(Link.path(QUrl::FullyEncoded), QUrl::TolerantMode);
  QStringList kept;
  const QString query = Link.query(QUrl::FullyEncoded);
  for (const QString& field : query.split('&', Qt::SkipEmptyParts)) {
    const QString name = QUrl::fromPercentEncoding(field.section('=', 0, 0).toUtf8()).toLower();
    if (name == QLatin1String("subject") || name == QLatin1String("body")) kept.append(field);
  }
  if (!kept.isEmpty()) mail.setQuery(kept.join('&'), QUrl::TolerantMode);
  return mail.toString(QUrl::FullyEncoded);
}

void TfmAdvertisment::htmlPanelHotClick(const QUrl& Link) {
  // Relative links point into the page's own site.
  const QString target = NewsLinkTarget(FPage.resolved(Link));
  if (!target.isEmpty()) FShell.OpenUrl(target);
}

bool ShowAdvertisement(QWidget* Owner, TSettings& Settings, Dialogs& Shell, QCheckBox* ShowNews,
                       HttpClient::Observer Fetching, TTimeBudget* Budget) {
  // Owned by the window that shows it; the guard notices should the owner
  // go first.
  QPointer<TfmAdvertisment> window = new TfmAdvertisment(Shell, Owner);
  window->Client().SetObserver(std::move(Fetching));
  window->Client().SetBudget(Budget);
  bool shown = false;
  if (window->Setup(UrlAdvertisement())) {
    window->SetDontShowAgain(Settings.DontShowAds());
    window->exec();
    shown = true;
    if (window) {
      Settings.SetDontShowAds(window->DontShowAgain());
      if (ShowNews) ShowNews->setChecked(!Settings.DontShowAds());
    }
  }
  delete window;
  return shown;
}
