#include "ui/dialogs/uadvertisment.h"

#include <QCheckBox>
#include <QDeadlineTimer>
#include <QFont>
#include <QPointer>
#include <QStringDecoder>
#include <algorithm>

#include "settings/newsimage.h"
#include "settings/newspage.h"
#include "settings/unetupdate.h"
#include "settings/usettings.h"
#include "ui/common/screenfit.h"
#include "ui/dialogs/dialogs.h"
#include "ui_TfmAdvertisment.h"

QVariant TNewsBrowser::loadResource(int Type, const QUrl&) {
  // Qt reads a local file of the name itself when the value is null, or
  // when an image's value does not decode: a blank image and an empty text
  // are values it takes as they are.
  if (Type == QTextDocument::ImageResource) {
    static const QImage blank = [] {
      QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::transparent);
      return image;
    }();
    return blank;
  }
  return QString();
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
  connect(ui->htmlPanel, &QTextBrowser::anchorClicked, this, &TfmAdvertisment::htmlPanelHotClick);
}

TfmAdvertisment::~TfmAdvertisment() = default;

void TfmAdvertisment::showEvent(QShowEvent* event) {
  // The form's size where the screen holds it, and centred there.
  if (!FFitted) {
    FFitted = true;
    FitToScreen(this, size(), Centring::OnScreen);
  }
  QDialog::showEvent(event);
}

bool TfmAdvertisment::Setup(const QString& URL) {
  const HttpClient::Result page = FClient.Get(URL, FPageBytes);
  FError = page.Error;
  if (!page.Ok) return false;
  FPage = QUrl(URL);
  QStringDecoder decoder = QStringDecoder::decoderForHtml(page.Body);
  if (!decoder.isValid()) decoder = QStringDecoder(QStringDecoder::Utf8);
  const QString html = decoder(page.Body);
  const QDeadlineTimer images(FClient.TimeLimit());
  const TNewsPage news =
      ReduceNewsPage(html, FPage, [this, &images](const QUrl& address) { return FetchImage(address, images); });
  if (!FError.isEmpty()) return false;
  if (!news.Ok) {
    FError = news.Error;
    if (FLog) FLog(QStringLiteral("Refused news page: ") + news.Error);
    return false;
  }
  ui->htmlPanel->setHtml(news.Html);
  return true;
}

QString TfmAdvertisment::FetchImage(const QUrl& Address, const QDeadlineTimer& Deadline) {
  const qint64 left = Deadline.remainingTime();
  if (left <= 0 || !FError.isEmpty()) return {};
  const int limit = FClient.TimeLimit();
  FClient.SetTimeLimit(int(std::min<qint64>(limit, left)));
  const HttpClient::Result reply = FClient.Get(Address.toString(QUrl::FullyEncoded), TNewsLimits::kImageBytes);
  FClient.SetTimeLimit(limit);
  if (FClient.Interrupted()) {
    FError = reply.Error;
    return {};
  }
  const QImage image = reply.Ok ? DecodeNewsImage(reply.Body) : QImage();
  if (image.isNull()) return {};
  // A name of this window's own, which no page can point at.
  const QString name = QStringLiteral("crv-news-image:%1").arg(++FImages);
  ui->htmlPanel->document()->addResource(QTextDocument::ImageResource, QUrl(name), image);
  return name;
}

bool TfmAdvertisment::DontShowAgain() const { return ui->cbDontShowAgain->isChecked(); }

void TfmAdvertisment::SetDontShowAgain(bool Value) { ui->cbDontShowAgain->setChecked(Value); }

QString NewsLinkTarget(const QUrl& Link) {
  const QString scheme = Link.scheme().toLower();
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) return Link.toString();
  if (scheme != QLatin1String("mailto")) return {};
  // The address is written again from its decoded form: a mail program
  // that decodes it before it reads the fields must find no field in it.
  const QString address = Link.path(QUrl::FullyDecoded);
  const bool plain = std::none_of(address.cbegin(), address.cend(), [](QChar c) {
    return c == u'?' || c == u'&' || c == u'%' || c.category() == QChar::Other_Control;
  });
  if (!plain) return {};
  QUrl mail;
  mail.setScheme(QStringLiteral("mailto"));
  mail.setPath(address, QUrl::DecodedMode);
  // A mail program takes fields such as "attach" or "cc" from the link;
  // only the subject and the text of the mail come along.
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
                       HttpClient::Observer Fetching, TTimeBudget* Budget, std::function<void(const QString&)> Log) {
  // Owned by the window that shows it; the guard notices should the owner
  // go first.
  QPointer<TfmAdvertisment> window = new TfmAdvertisment(Shell, Owner);
  window->Client().SetObserver(std::move(Fetching));
  window->Client().SetBudget(Budget);
  window->SetLog(std::move(Log));
  bool shown = false;
  if (window->Setup(UrlAdvertisement())) {
    // The page is in: the time the user spends reading it is no part of the
    // command's limit.
    if (Budget) Budget->Stop();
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
