#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QFrame>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/dialogs/uadvertisment.h"
#include "settings/update_fixture.h"
#include "settings/usettings.h"
#include "ui/main/uupdatecommands.h"
#include "support/whenshown.h"
#include "ui/fake_dialogs.h"

using crvtest::TestHttpServer;
using crvtest::WhenShown;
using crvtest::WriteBytes;

namespace {

// The middle of a link's text in the browser's viewport.
QPoint AnchorPoint(QTextBrowser* browser, const QString& href) {
  QTextDocument* document = browser->document();
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    for (auto it = block.begin(); !it.atEnd(); ++it) {
      const QTextFragment fragment = it.fragment();
      if (fragment.charFormat().anchorHref() != href) continue;
      QTextCursor cursor(document);
      cursor.setPosition(fragment.position() + 1);
      return browser->cursorRect(cursor).center();
    }
  }
  ADD_FAILURE() << "no link " << href.toStdString();
  return {};
}

void ClickLink(QDialog* window, const QString& href) {
  auto* browser = window->findChild<QTextBrowser*>("htmlPanel");
  QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, AnchorPoint(browser, href));
}

class NewsTest : public crvtest::UpdateTest {
 protected:
  void SetUp() override {
    UpdateTest::SetUp();
    // The Settings page's "Show news" box as the main window binds it.
    showNews_.setChecked(!settings_.DontShowAds());
    QObject::connect(&showNews_, &QCheckBox::toggled, [this](bool on) { settings_.SetDontShowAds(!on); });
  }

  bool Show() { return ShowAdvertisement(&owner_, settings_, shell_, &showNews_); }

  QWidget owner_;
  TSettings settings_;
  QCheckBox showNews_;
  FakeDialogs shell_;
};

TEST_F(NewsTest, WindowLayout) {
  TfmAdvertisment window(shell_);
  EXPECT_EQ(window.windowTitle(), "Site news");
  EXPECT_EQ(window.size(), QSize(747, 600));
  EXPECT_TRUE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
  ASSERT_NE(window.findChild<QTextBrowser*>("htmlPanel"), nullptr);
  EXPECT_FALSE(window.findChild<QTextBrowser*>("htmlPanel")->openLinks());
  ASSERT_NE(window.findChild<QFrame*>("Panel1"), nullptr);
  EXPECT_EQ(window.findChild<QFrame*>("Panel1")->maximumHeight(), 42);
  ASSERT_NE(window.findChild<QCheckBox*>("cbDontShowAgain"), nullptr);
  EXPECT_EQ(window.findChild<QCheckBox*>("cbDontShowAgain")->text(), "Don't show again");
  auto* close = window.findChild<QPushButton*>("bClose");
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->text(), "Close");
  EXPECT_EQ(close->maximumSize(), QSize(75, 25));
}

TEST_F(NewsTest, LinksOpenInTheBrowserOnlyForWebAndMail) {
  struct Link {
    const char* href;
    QString opened;  // empty: nothing is opened
  };
  const QString more = server_.Url("/apps/crv2/adv/more.html");
  const Link links[] = {
      {"http://example.test/release", "http://example.test/release"},
      {"https://example.test/secure", "https://example.test/secure"},
      {"mailto:news@example.test", "mailto:news@example.test"},
      {"more.html", more},
      {"file:///etc/passwd", ""},
      {"javascript:alert(1)", ""},
      {"crv-handler:run", ""},
      // A mail link keeps its address, its subject and its text only.
      {"mailto:news@example.test?subject=Hello%20there&attach=/etc/passwd&body=Dear%20team&cc=spy@example.test",
       "mailto:news@example.test?subject=Hello%20there&body=Dear%20team"},
      {"mailto:news@example.test?Attachment=%2Fetc%2Fshadow&SUBJECT=Hi&%61ttach=/etc/passwd&bcc=x@example.test",
       "mailto:news@example.test?SUBJECT=Hi"},
      {"mailto:news@example.test?to=other@example.test&attach=~/.ssh/id_rsa", "mailto:news@example.test"},
  };
  QString page = "<html><body><h1>Corvina news</h1>";
  for (const Link& link : links)
    page += QStringLiteral("<p><a href=\"%1\">%1</a></p>").arg(QString(link.href).toHtmlEscaped());
  PublishNews((page + "</body></html>").toStdString());
  bool stayedOpen = true;
  QString text;
  WhenShown shown([&](QDialog* window) {
    text = window->findChild<QTextBrowser*>("htmlPanel")->toPlainText();
    for (const Link& link : links) {
      ClickLink(window, link.href);
      stayedOpen = stayedOpen && window->isVisible();
    }
    QTest::mouseClick(window->findChild<QPushButton*>("bClose"), Qt::LeftButton);
  });
  EXPECT_TRUE(Show());
  EXPECT_TRUE(shown.shown());
  EXPECT_TRUE(text.contains("Corvina news"));
  EXPECT_TRUE(stayedOpen);
  QStringList expected;
  for (const Link& link : links)
    if (!link.opened.isEmpty()) expected << link.opened;
  EXPECT_EQ(shell_.openedUrls, expected);
}

TEST_F(NewsTest, DontShowAgainShowNewsAndTheSettingStayInStep) {
  struct Case {
    bool dontShowAds;   // the setting when the window opens
    bool toggle;        // the user clicks "Don't show again"
    bool closeByFrame;  // closed from the title bar rather than by "Close"
    bool after;         // DontShowAds afterwards
  };
  const Case cases[] = {
      {false, false, false, false},
      {false, true, false, true},
      {true, false, true, true},
      {true, true, true, false},
  };
  PublishNews("<p>news</p>");
  for (const Case& c : cases) {
    showNews_.setChecked(!c.dontShowAds);
    ASSERT_EQ(settings_.DontShowAds(), c.dontShowAds);
    bool boxAtStart = !c.dontShowAds;
    WhenShown shown([&](QDialog* window) {
      auto* box = window->findChild<QCheckBox*>("cbDontShowAgain");
      boxAtStart = box->isChecked();
      if (c.toggle) QTest::mouseClick(box, Qt::LeftButton);
      if (c.closeByFrame)
        window->close();
      else
        QTest::mouseClick(window->findChild<QPushButton*>("bClose"), Qt::LeftButton);
    });
    EXPECT_TRUE(Show());
    EXPECT_EQ(boxAtStart, c.dontShowAds);
    EXPECT_EQ(settings_.DontShowAds(), c.after);
    EXPECT_EQ(showNews_.isChecked(), !c.after);
  }
}

TEST_F(NewsTest, PageThatDoesNotLoadShowsNothingAndChangesNothing) {
  struct Case {
    const char* what;
    TestHttpServer::Canned answer;
  };
  const Case cases[] = {
      {"missing", TestHttpServer::Status(404, "<p>not found</p>")},
      {"moved", TestHttpServer::Redirect(302, "/apps/crv2/adv/other.html")},
      {"cut off", TestHttpServer::CutOff("<p>half a page of news</p>")},
      {"over the cap", TestHttpServer::Status(200, "<p>" + QByteArray(4096, 'n') + "</p>")},
  };
  // A page may hold 4 KiB here.
  TUpdateLimits limits;
  limits.NewsBytes = 4096;
  crvtest::ScopedUpdateLimits small(limits);
  settings_.SetDontShowAds(true);
  showNews_.setChecked(false);
  for (const Case& c : cases) {
    server_.Set("/apps/crv2/adv/index.html", c.answer);
    WhenShown shown([](QDialog* window) { window->close(); });
    EXPECT_FALSE(Show()) << c.what;
    EXPECT_FALSE(shown.shown()) << c.what;
    EXPECT_TRUE(settings_.DontShowAds()) << c.what;
    EXPECT_FALSE(showNews_.isChecked()) << c.what;
  }
  crvtest::ScopedEnv host("CRV_UPDATE_HOST", "127.0.0.1:1");
  EXPECT_FALSE(Show());
  EXPECT_TRUE(shell_.messages.isEmpty());
  EXPECT_TRUE(owner_.findChildren<QDialog*>().isEmpty());
}

TEST_F(NewsTest, PageOverItsCapEndsAtOnce) {
  struct Case {
    const char* what;
    TestHttpServer::Canned answer;
    qint64 cap;  // of the window
    QString error;
  };
  const Case cases[] = {
      {"at the cap", TestHttpServer::Status(200, "<p>" + QByteArray(4089, 'n') + "</p>"), 4096, ""},
      {"one byte over", TestHttpServer::Status(200, "<p>" + QByteArray(4090, 'n') + "</p>"), 4096,
       "reply larger than 4096 bytes"},
      {"endless", TestHttpServer::Endless("<p>"), 4096, "reply larger than 4096 bytes"},
      {"declares more than the program's cap", TestHttpServer::Declare(TUpdateLimits::kNewsBytes + 1, "<p>"),
       TUpdateLimits::kNewsBytes, "reply larger than 1048576 bytes"},
  };
  for (const Case& c : cases) {
    server_.Set("/apps/crv2/adv/index.html", c.answer);
    TfmAdvertisment window(shell_);
    window.SetPageBytes(c.cap);
    EXPECT_EQ(window.Setup(UrlAdvertisement()), c.error.isEmpty()) << c.what;
    EXPECT_EQ(window.Error(), c.error) << c.what;
  }
  // The connection was closed long before the server's own bound.
  EXPECT_LT(server_.BodyBytesSent("/apps/crv2/adv/index.html"), TestHttpServer::kEndlessBytes / 4);
}

TEST_F(NewsTest, NothingThePageRefersToIsFetched) {
  PublishNews(R"(<html><head><link rel="stylesheet" href="style.css"></head><body>
    <img src=")" + server_.Url("/apps/crv2/adv/banner.png").toStdString() + R"(">
    <img src="logo.png"><p>news</p></body></html>)");
  WhenShown shown([](QDialog* window) {
    window->grab();
    window->close();
  });
  EXPECT_TRUE(Show());
  EXPECT_TRUE(shown.shown());
  EXPECT_EQ(server_.Paths(), QStringList{"/apps/crv2/adv/index.html"});

  // Nor is a local file read.
  WriteBytes(temp_.path() / "secret.txt", "secret");
  TNewsBrowser browser;
  const QVariant local = browser.loadResource(
      QTextDocument::StyleSheetResource, QUrl::fromLocalFile(QString::fromStdString((temp_.path() / "secret.txt").string())));
  EXPECT_TRUE(local.toByteArray().isEmpty());
}

TEST_F(NewsTest, StatusAndBusyCursorWhileThePageIsFetched) {
  PublishNews("<p>news</p>");
  class StatusOnly : public TUpdateWindow {
   public:
    void SetStatus(const QString& S) override { status = S; }
    QString StatusText() const override { return status; }
    void Say(const QString&) override {}
    void ClearChanges() override {}
    void AddChange(const QString&) override {}
    void ShowUpdatesPanel(bool) override {}
    void SetNewVersionText(const QString&) override {}
    void ShowAboutPage() override {}
    void Terminate() override {}
    QString status = "Ready";
  } window;
  QString during;
  bool busy = false;
  server_.onRequest = [&](const TestHttpServer::Request&) {
    during = window.status;
    busy = QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
  };
  WhenShown shown([](QDialog* dialog) { dialog->close(); });
  EXPECT_TRUE(ShowAdvertisement(&owner_, settings_, shell_, &showNews_, FetchingStatus(window)));
  EXPECT_EQ(during, "Fetching " + server_.Url("/apps/crv2/adv/index.html"));
  EXPECT_TRUE(busy);
  EXPECT_EQ(window.status, "Ready");
}

}  // namespace
