#pragma once

#include <QDialog>
#include <QTextBrowser>
#include <QUrl>
#include <memory>

#include "settings/httpclient.h"

class Dialogs;
class QCheckBox;
class TSettings;

namespace Ui {
class TfmAdvertisment;
}

// The news page's view. It never fetches or reads anything the page refers
// to (images, style sheets, local files): the page is shown as it came.
class TNewsBrowser : public QTextBrowser {
  Q_OBJECT
 public:
  using QTextBrowser::QTextBrowser;
  QVariant loadResource(int type, const QUrl& name) override;
};

// The site-news window: one HTML page from the update server, a "Don't
// show again" box and a "Close" button. A link clicked in the page opens in
// the desktop's browser, for http, https and mailto only.
class TfmAdvertisment : public QDialog {
  Q_OBJECT
 public:
  // Shell: the desktop shell that opens the links.
  explicit TfmAdvertisment(Dialogs& Shell, QWidget* parent = nullptr);
  ~TfmAdvertisment() override;

  // Fetches the page at URL and shows it. False, with nothing shown, when
  // it did not arrive whole with status 200.
  bool Setup(const QString& URL);

  HttpClient& Client() { return FClient; }
  bool DontShowAgain() const;
  void SetDontShowAgain(bool Value);

 private:
  // A link of the page was clicked.
  void htmlPanelHotClick(const QUrl& Link);

  std::unique_ptr<Ui::TfmAdvertisment> ui;
  Dialogs& FShell;
  HttpClient FClient;
  QUrl FPage;
};

// Shows the news page at UrlAdvertisement modally when it loads, with
// "Don't show again" taken from DontShowAds; when the window closes, its box
// goes back to DontShowAds and ShowNews (the Settings page's "Show news",
// when given) becomes its inverse. A page that does not load shows nothing
// and changes nothing. Returns whether the window was shown.
bool ShowAdvertisement(QWidget* Owner, TSettings& Settings, Dialogs& Shell, QCheckBox* ShowNews,
                       HttpClient::Observer Fetching = {});
