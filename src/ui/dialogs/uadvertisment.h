#pragma once

#include <QDialog>
#include <QTextBrowser>
#include <QUrl>
#include <functional>
#include <memory>

#include "settings/httpclient.h"

class Dialogs;
class QCheckBox;
class QDeadlineTimer;
class TSettings;

namespace Ui {
class TfmAdvertisment;
}

// The news page's view. It never fetches or reads anything itself: the
// page's images come with the page, and whatever else it might ask for
// (another image, a style sheet) is nothing.
class TNewsBrowser : public QTextBrowser {
  Q_OBJECT
 public:
  using QTextBrowser::QTextBrowser;
  QVariant loadResource(int type, const QUrl& name) override;
};

// The site-news window: one HTML page from the update server, a "Don't
// show again" box and a "Close" button. A link clicked in the page opens in
// the desktop's browser, for http, https and mailto only; a mail link keeps
// its address and only its "subject" and "body" fields. The page is shown
// within TNewsLimits, with the images that its own server gives. Shown, the
// window keeps within the available part of its screen, centred there.
class TfmAdvertisment : public QDialog {
  Q_OBJECT
 public:
  // Shell: the desktop shell that opens the links.
  explicit TfmAdvertisment(Dialogs& Shell, QWidget* parent = nullptr);
  ~TfmAdvertisment() override;

  // Fetches the page at URL, then its images from the same server (all of
  // them within the client's time limit for one request), and shows it.
  // False, with nothing shown, when it did not arrive whole with status 200
  // within PageBytes, when it has no body (which the log is told), or when
  // the program's end interrupted the page or one of its images.
  bool Setup(const QString& URL);
  // The most the page may hold (UpdateLimits().NewsBytes at first).
  void SetPageBytes(qint64 Bytes) { FPageBytes = Bytes; }
  // Why the last Setup failed; empty after one that succeeded.
  const QString& Error() const { return FError; }

  HttpClient& Client() { return FClient; }
  // Where a refused page is reported (the main window's log).
  void SetLog(std::function<void(const QString&)> Log) { FLog = std::move(Log); }
  bool DontShowAgain() const;
  void SetDontShowAgain(bool Value);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // A link of the page was clicked.
  void htmlPanelHotClick(const QUrl& Link);
  // Fetches the image at Address for the page and hands it to the view;
  // the name it has there, or empty. Once a request was interrupted, the
  // reason is the Error and nothing more is fetched.
  QString FetchImage(const QUrl& Address, const QDeadlineTimer& Deadline);

  std::unique_ptr<Ui::TfmAdvertisment> ui;
  Dialogs& FShell;
  HttpClient FClient;
  qint64 FPageBytes;
  QString FError;
  QUrl FPage;
  std::function<void(const QString&)> FLog;
  int FImages = 0;
  bool FFitted = false;
};

// Shows the news page at UrlAdvertisement modally when it loads, with
// "Don't show again" taken from DontShowAds; when the window closes, its box
// goes back to DontShowAds and ShowNews (the Settings page's "Show news",
// when given) becomes its inverse. A page that does not load shows nothing
// and changes nothing. Returns whether the window was shown. Fetching is
// told while the page is fetched; Budget, when given, is the time the fetch
// may draw on (the start-up check's); Log, when given, hears of a page that
// was refused.
bool ShowAdvertisement(QWidget* Owner, TSettings& Settings, Dialogs& Shell, QCheckBox* ShowNews,
                       HttpClient::Observer Fetching = {}, TTimeBudget* Budget = nullptr,
                       std::function<void(const QString&)> Log = {});

// What a link of the news page hands to the desktop: an http or https
// address as it is, a mail link with its address and only its "subject"
// and "body" fields; empty for anything else, and for a mail address that
// holds "?", "&", "%" or a control character once decoded.
QString NewsLinkTarget(const QUrl& Link);
