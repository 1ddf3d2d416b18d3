#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QImageWriter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QScrollBar>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "settings/newspage.h"
#include "settings/update_fixture.h"
#include "settings/usettings.h"
#include "support/newsimages.h"
#include "support/newspages.h"
#include "support/whenshown.h"
#include "ui/dialogs/uadvertisment.h"
#include "ui/fake_dialogs.h"
#include "ui/image_probe.h"
#include "ui/main/uupdatecommands.h"
#include "ui/qt_print.h"
#include "ui/test_screens.h"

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

std::string Text(const QRect& r) {
  return QString("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y()).toStdString();
}

// Clicks Widget as a user can: in the middle of what of it shows on the
// screen, on whatever the screen shows there. It must show whole.
void ClickWhereShown(QWidget* widget, const QRect& available) {
  const QRect shown(widget->mapToGlobal(QPoint(0, 0)), widget->size());
  EXPECT_TRUE(available.contains(shown)) << widget->objectName().toStdString() << " at " << Text(shown);
  const QPoint point = shown.intersected(available).center();
  QWidget* there = QApplication::widgetAt(point);
  ASSERT_EQ(there, widget) << widget->objectName().toStdString() << " is not what shows at its place";
  QTest::mouseClick(there, Qt::LeftButton, {}, there->mapFromGlobal(point));
}

// What the view's document holds.
struct ViewShape {
  int tableDepth = 0;  // tables within tables
  int rows = 0, columns = 0;  // the most of one table
  int rowSpan = 1, columnSpan = 1;  // the largest of a cell
  int listDepth = 0;
  int blocks = 0;
  QStringList images;  // the names of the images
};

ViewShape ShapeOf(QTextDocument* document) {
  ViewShape shape;
  shape.blocks = document->blockCount();
  std::vector<std::pair<QTextFrame*, int>> frames{{document->rootFrame(), 0}};
  while (!frames.empty()) {
    const auto [frame, depth] = frames.back();
    frames.pop_back();
    for (QTextFrame* child : frame->childFrames()) {
      auto* table = qobject_cast<QTextTable*>(child);
      const int inner = depth + (table ? 1 : 0);
      shape.tableDepth = std::max(shape.tableDepth, inner);
      if (table) {
        shape.rows = std::max(shape.rows, table->rows());
        shape.columns = std::max(shape.columns, table->columns());
        for (int r = 0; r < table->rows(); ++r)
          for (int c = 0; c < table->columns(); ++c) {
            shape.rowSpan = std::max(shape.rowSpan, table->cellAt(r, c).rowSpan());
            shape.columnSpan = std::max(shape.columnSpan, table->cellAt(r, c).columnSpan());
          }
      }
      frames.push_back({child, inner});
    }
  }
  for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
    if (block.textList()) shape.listDepth = std::max(shape.listDepth, block.textList()->format().indent());
    for (auto it = block.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().isImageFormat())
        shape.images << it.fragment().charFormat().toImageFormat().name();
  }
  return shape;
}

QByteArray Png(int width, int height, const QColor& colour) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// A progressive JPEG of noise, whose coded data holds stuffed bytes.
QByteArray NoiseJpeg(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  QRandomGenerator random(7);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, random.generate() | 0xFF000000u);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(95);
  writer.setProgressiveScanWrite(true);
  writer.write(image);
  return bytes;
}

// A PNG of 16 bits for each of red, green, blue and alpha: the most bytes a
// pixel takes once decoded.
QByteArray DeepPng(int width, int height) {
  QImage image(width, height, QImage::Format_RGBA64);
  image.fill(QColor(30, 60, 200));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// Every open or read of a file in a folder, as the kernel tells it.
class FolderWatch {
 public:
  explicit FolderWatch(const std::filesystem::path& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    EXPECT_GE(::inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_ACCESS), 0);
  }
  ~FolderWatch() { ::close(fd_); }
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // The names of the files opened or read since the last call.
  QStringList Touched() {
    QStringList names;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;)
      for (const char* at = buffer; at < buffer + n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        names << (event->len ? QString::fromUtf8(event->name) : QStringLiteral("."));
        at += sizeof(inotify_event) + event->len;
      }
    return names;
  }

 private:
  int fd_;
};

// A FIFO whose reader, should one ever open it, is let go at once: a
// writer that does not wait opens it only while a reader waits in open(),
// which then returns, so a test of a program that opens it still ends.
class Fifo {
 public:
  explicit Fifo(const std::filesystem::path& path) : path_(path) {
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    writer_ = std::thread([this] {
      while (!stop_) {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
          opened_ = true;
          ::close(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
  }
  ~Fifo() {
    stop_ = true;
    writer_.join();
  }
  Fifo(const Fifo&) = delete;
  Fifo& operator=(const Fifo&) = delete;

  bool Opened() const { return opened_; }

 private:
  std::filesystem::path path_;
  std::thread writer_;
  std::atomic<bool> stop_{false}, opened_{false};
};

// The working folder for the life of the object.
class ScopedCurrentFolder {
 public:
  explicit ScopedCurrentFolder(const std::filesystem::path& folder) : old_(QDir::currentPath()) {
    EXPECT_TRUE(QDir::setCurrent(QString::fromStdString(folder.string())));
  }
  ~ScopedCurrentFolder() { QDir::setCurrent(old_); }

 private:
  QString old_;
};

class NewsTest : public crvtest::UpdateTest {
 protected:
  void SetUp() override {
    UpdateTest::SetUp();
    // The Settings page's "Show news" box as the main window binds it.
    showNews_.setChecked(!settings_.DontShowAds());
    QObject::connect(&showNews_, &QCheckBox::toggled, [this](bool on) { settings_.SetDontShowAds(!on); });
  }

  bool Show() {
    return ShowAdvertisement(&owner_, settings_, shell_, &showNews_, {}, nullptr,
                             [this](const QString& line) { log_ << line; });
  }
  // A folder on the local disk with a picture drawn in red, "red.png", and
  // a style sheet that paints paragraphs red, "style.css".
  std::filesystem::path LocalFiles() {
    const std::filesystem::path local = temp_.path() / "local";
    std::filesystem::create_directories(local);
    WriteBytes(local / "red.png", Png(64, 64, Qt::red).toStdString());
    WriteBytes(local / "style.css", "p { background-color: red }");
    return local;
  }
  // A news page of the images Images names (files beside it, each with its
  // alt text), shown in the window: the sizes of the images shown, in the
  // page's order, the page's text, and the text the images hold.
  struct ImagesShown {
    bool shown = false;
    QStringList sizes;  // "40 x 30"
    QString text;
    QStringList imageTexts;
  };
  ImagesShown ShowImages(const std::vector<std::pair<std::string, std::string>>& Images) {
    std::string page = "<html><body><p>news</p><p>";
    for (const auto& [file, alt] : Images) page += "<img src=\"" + file + "\" alt=\"" + alt + "\">";
    PublishNews(page + "</p></body></html>");
    ImagesShown result;
    WhenShown shown([&](QDialog* window) {
      QTextDocument* document = window->findChild<QTextBrowser*>("htmlPanel")->document();
      result.text = document->toPlainText();
      for (const QString& name : ShapeOf(document).images) {
        const QImage image = document->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
        result.sizes << QStringLiteral("%1 x %2").arg(image.width()).arg(image.height());
        result.imageTexts << image.textKeys();
      }
      window->close();
    });
    result.shown = Show() && shown.shown();
    return result;
  }
  // A file of the news page's folder on the server.
  void PublishBeside(const std::string& name, const QByteArray& bytes) {
    WriteBytes(ServerRoot() / "apps" / "crv2" / "adv" / name, bytes.toStdString());
  }

  QStringList log_;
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

// Mail links through the window: the address is written again from its
// decoded form and refused when it would hold a field or a line break;
// only the subject and the text of the mail come along.
TEST_F(NewsTest, MailLinksHandTheDesktopOnlyAnAddressSubjectAndBody) {
  struct Link {
    const char* href;
    QString handed;  // empty: nothing is opened
  };
  const Link links[] = {
      {"mailto:news@example.test", "mailto:news@example.test"},
      {"MAILTO:news@example.test", "mailto:news@example.test"},
      {"mailto:news@example.test?subject=Hello%20there&body=Line%201%0D%0ALine%202",
       "mailto:news@example.test?subject=Hello%20there&body=Line%201%0D%0ALine%202"},
      {"mailto:news@example.test?cc=spy@example.test&subject=Hi&attach=/etc/passwd&to=x@example.test&bcc=y@example.test",
       "mailto:news@example.test?subject=Hi"},
      {"mailto:%6Eews@example.test", "mailto:news@example.test"},
      {"mailto:news@example.test,sales@example.test?body=Both", "mailto:news@example.test,sales@example.test?body=Both"},
      // Fields and breaks hidden in the address.
      {"mailto:a@b.c%3Fattach=/path", ""},
      {"mailto:a@b.c%3fattach=/path&subject=Hi", ""},
      {"mailto:a@b.c%26attach=/path", ""},
      {"mailto:a@b.c%253Fattach=/path", ""},
      {"mailto:a@b.c%0D%0Abcc:spy@example.test", ""},
      {"mailto:a@b.c%0Abcc:spy@example.test", ""},
      {"mailto:a@b.c%00x", ""},
      {"mailto:a@b.c%7F", ""},
      {"mailto:a@b.c%C2%85bcc:spy@example.test", ""},
  };
  QString page = "<html><body><h1>Write to us</h1>";
  for (const Link& link : links)
    page += QStringLiteral("<p><a href=\"%1\">%1</a></p>").arg(QString(link.href).toHtmlEscaped());
  PublishNews((page + "</body></html>").toStdString());
  QStringList handed;
  WhenShown shown([&](QDialog* window) {
    for (const Link& link : links) {
      const qsizetype before = shell_.openedUrls.size();
      ClickLink(window, link.href);
      EXPECT_LE(shell_.openedUrls.size(), before + 1) << link.href;
      handed << (shell_.openedUrls.size() > before ? shell_.openedUrls.back() : QString());
    }
    QTest::mouseClick(window->findChild<QPushButton*>("bClose"), Qt::LeftButton);
  });
  EXPECT_TRUE(Show());
  EXPECT_TRUE(shown.shown());
  ASSERT_EQ(handed.size(), qsizetype(std::size(links)));
  for (std::size_t i = 0; i < std::size(links); ++i)
    EXPECT_EQ(handed[qsizetype(i)], links[i].handed) << links[i].href;
}

// On a screen too small for the form, the window, frame included, shrinks
// to the available part of the screen, with "Don't show again" and "Close"
// in sight and working; where the form fits, it keeps its size. Either way
// it stands in the middle of the screen of its owner.
TEST_F(NewsTest, WindowKeepsWithinItsScreen) {
  struct Case {
    const char* screen;
    bool fits;
  };
  const Case cases[] = {{"laptop", true}, {"netbook", false}, {"panel", false}};
  const QSize form(747, 600);
  PublishNews("<h1>Corvina news</h1>" + crvtest::Repeat("<p>A paragraph of news.</p>", 60));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    QScreen* screen = crvtest::ScreenNamed(c.screen);
    ASSERT_NE(screen, nullptr);
    // The owner, as the main window would be, stands on that screen.
    const QRect available = screen->availableGeometry();
    owner_.setScreen(screen);
    owner_.move(available.topLeft());
    showNews_.setChecked(true);
    QRect frame, client;
    bool ticked = false, open = true;
    WhenShown shown([&](QDialog* window) {
      frame = window->frameGeometry();
      client = window->geometry();
      auto* box = window->findChild<QCheckBox*>("cbDontShowAgain");
      auto* close = window->findChild<QPushButton*>("bClose");
      EXPECT_EQ(close->size(), QSize(75, 25));
      ClickWhereShown(box, available);
      ticked = box->isChecked();
      ClickWhereShown(close, available);
      open = window->isVisible();
      if (open) window->close();
    });
    EXPECT_TRUE(Show());
    EXPECT_TRUE(shown.shown());
    EXPECT_TRUE(available.contains(frame)) << "window " << Text(frame) << " on " << Text(available);
    const QMargins margins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                           frame.bottom() - client.bottom());
    EXPECT_EQ(frame.size(), form.grownBy(margins).boundedTo(available.size())) << Text(frame);
    if (c.fits) {
      EXPECT_EQ(client.size(), form);
    }
    EXPECT_LE(std::abs(frame.center().x() - available.center().x()), 1) << Text(frame);
    EXPECT_LE(std::abs(frame.center().y() - available.center().y()), 1) << Text(frame);
    EXPECT_TRUE(ticked);
    EXPECT_FALSE(open);
    EXPECT_TRUE(settings_.DontShowAds());
    EXPECT_FALSE(showNews_.isChecked());
  }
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

TEST_F(NewsTest, HostilePagesAreShownWithinTheLimits) {
  struct Case {
    const char* what;
    std::string page;
    int ViewShape::*reaches;  // what the page runs into, kept up to its limit
    int limit;
  };
  const Case cases[] = {
      {"3000 nested tables", crvtest::HostileNewsPage("tables", 3000), &ViewShape::tableDepth,
       TNewsLimits::kTableDepth},
      {"1000 cells spanning 100000", crvtest::HostileNewsPage("spans", 1000), &ViewShape::columns,
       TNewsLimits::kTableColumns},
      {"20000 nested lists", crvtest::HostileNewsPage("lists", 20000), &ViewShape::listDepth,
       TNewsLimits::kListDepth},
  };
  for (const Case& c : cases) {
    PublishNews(c.page);
    ViewShape shape;
    WhenShown shown([&](QDialog* window) {
      auto* browser = window->findChild<QTextBrowser*>("htmlPanel");
      // Laid out to its end and drawn, as scrolling there would.
      browser->verticalScrollBar()->setValue(browser->verticalScrollBar()->maximum());
      window->grab();
      shape = ShapeOf(browser->document());
      window->close();
    });
    EXPECT_TRUE(Show()) << c.what;
    EXPECT_TRUE(shown.shown()) << c.what;
    EXPECT_EQ(shape.*c.reaches, c.limit) << c.what;
    EXPECT_LE(shape.tableDepth, TNewsLimits::kTableDepth) << c.what;
    EXPECT_LE(shape.rows, TNewsLimits::kTableRows) << c.what;
    EXPECT_LE(shape.columns, TNewsLimits::kTableColumns) << c.what;
    EXPECT_LE(shape.rowSpan, std::max(shape.rows, 1)) << c.what;
    EXPECT_LE(shape.listDepth, TNewsLimits::kListDepth) << c.what;
    EXPECT_LE(shape.blocks, TNewsLimits::kElements + TNewsLimits::kTableCells) << c.what;
  }
  EXPECT_TRUE(log_.isEmpty());
}

// Images named by local files, a FIFO among them, in every form a page can
// name them, and the other ways a page points at a file.
TEST_F(NewsTest, LocalFilesAreNeverRead) {
  const std::filesystem::path local = LocalFiles();
  const QString folder = QString::fromStdString(local.string());
  Fifo fifo(local / "pipe");
  QString page = "<html><head><link rel=\"stylesheet\" href=\"%1/style.css\"></head>"
                 "<body background=\"%1/red.png\"><p>news</p>";
  for (const char* name : {"%1/red.png", "file://%1/red.png", "red.png", "%1/pipe", "file://%1/pipe", "pipe"})
    page += QStringLiteral("<p><img src=\"%1\" alt=\"[%1]\"></p>").arg(name);
  page += "<table background=\"red.png\"><tr><td background=\"%1/red.png\">cell</td></tr></table>"
          "<div style=\"background-image: url(%1/red.png)\">styled</div></body></html>";
  PublishNews(page.arg(folder).toStdString());
  // Relative names are tried in the working folder, if anywhere.
  ScopedCurrentFolder current(local);
  FolderWatch watch(local);
  QImage drawn;
  QString text;
  WhenShown shown([&](QDialog* window) {
    drawn = window->grab().toImage();
    text = window->findChild<QTextBrowser*>("htmlPanel")->toPlainText();
    window->close();
  });
  EXPECT_TRUE(Show());
  EXPECT_TRUE(shown.shown());
  EXPECT_TRUE(watch.Touched().isEmpty()) << watch.Touched().join(' ').toStdString();
  EXPECT_FALSE(fifo.Opened());
  EXPECT_FALSE(crvtest::HasColour(drawn, Qt::red, 40));
  EXPECT_TRUE(text.contains("news"));
  EXPECT_TRUE(text.contains(QStringLiteral("[%1/red.png]").arg(folder)));
  EXPECT_TRUE(text.contains(QStringLiteral("[%1/pipe]").arg(folder)));
}

// Even an image the page was not cut down from: the view's own answer to
// anything it was not given keeps Qt from reading the file itself.
TEST_F(NewsTest, TheViewNeverTurnsToALocalFile) {
  const std::filesystem::path local = LocalFiles();
  const QString folder = QString::fromStdString(local.string());
  ScopedCurrentFolder current(local);
  FolderWatch watch(local);
  TNewsBrowser browser;
  browser.resize(400, 300);
  browser.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&browser));
  browser.setHtml(QStringLiteral("<html><head><link rel=\"stylesheet\" href=\"%1/style.css\"></head><body><p>text</p>"
                                 "<img src=\"%1/red.png\"><img src=\"file://%1/red.png\"><img src=\"red.png\">"
                                 "</body></html>")
                      .arg(folder));
  const QImage drawn = browser.grab().toImage();
  EXPECT_TRUE(watch.Touched().isEmpty()) << watch.Touched().join(' ').toStdString();
  EXPECT_FALSE(crvtest::HasColour(drawn, Qt::red, 40));
  const QVariant image = browser.document()->resource(QTextDocument::ImageResource, QUrl(folder + "/red.png"));
  EXPECT_EQ(image.value<QImage>().size(), QSize(1, 1));
  EXPECT_EQ(image.value<QImage>().pixelColor(0, 0).alpha(), 0);
  EXPECT_EQ(browser.loadResource(QTextDocument::StyleSheetResource, QUrl::fromLocalFile(folder + "/style.css")),
            QVariant(QString()));
}

TEST_F(NewsTest, ImagesComeFromThePagesOwnServerOnly) {
  TestHttpServer other(temp_.path() / "other");
  WriteBytes(temp_.path() / "other" / "x.png", Png(40, 30, Qt::green).toStdString());
  PublishBeside("banner.png", Png(40, 30, Qt::green));
  PublishBeside("wide.png", Png(2000, 500, Qt::blue));
  PublishBeside("huge.png", Png(3000, 3000, Qt::blue));
  PublishBeside("text.png", "<p>not a picture</p>");
  PublishBeside("style.css", "p { color: red }");
  const QString port = server_.Host().section(':', 1);
  QString page = "<html><head><link rel=\"stylesheet\" href=\"style.css\"></head><body><p>news</p>"
                 "<p><img src=\"banner.png\" alt=\"[banner]\"></p><p><img src=\"/apps/crv2/adv/wide.png\"></p>";
  const QStringList refused = {"huge.png", "text.png", other.Url("/x.png"), "http://localhost:" + port + "/y.png",
                               "https://127.0.0.1:" + port + "/z.png", "data:image/png;base64," + Png(4, 4, Qt::green).toBase64()};
  for (int i = 0; i < refused.size(); ++i)
    page += QStringLiteral("<p><img src=\"%1\" alt=\"[refused %2]\"></p>").arg(refused[i]).arg(i);
  PublishNews((page + "</body></html>").toStdString());
  QImage drawn;
  QString text;
  ViewShape shape;
  QList<QImage> images;
  WhenShown shown([&](QDialog* window) {
    auto* browser = window->findChild<QTextBrowser*>("htmlPanel");
    drawn = window->grab().toImage();
    text = browser->toPlainText();
    shape = ShapeOf(browser->document());
    for (const QString& name : shape.images)
      images << browser->document()->resource(QTextDocument::ImageResource, QUrl(name)).value<QImage>();
    window->close();
  });
  EXPECT_TRUE(Show());
  EXPECT_TRUE(shown.shown());
  const QString folder = "/apps/crv2/adv/";
  EXPECT_EQ(server_.Paths(), QStringList({folder + "index.html", folder + "banner.png", folder + "wide.png",
                                          folder + "huge.png", folder + "text.png"}));
  EXPECT_TRUE(other.Paths().isEmpty());
  // Shown: the banner as it is, the wide picture scaled to fit.
  EXPECT_TRUE(crvtest::HasColour(drawn, Qt::green, 40));
  ASSERT_EQ(images.size(), 2);
  EXPECT_EQ(images[0].size(), QSize(40, 30));
  EXPECT_EQ(images[1].size(), QSize(TNewsLimits::kImageSide, TNewsLimits::kImageSide / 4));
  for (int i = 0; i < refused.size(); ++i) EXPECT_TRUE(text.contains(QStringLiteral("[refused %1]").arg(i))) << i;
  EXPECT_FALSE(text.contains("[banner]"));
}

TEST_F(NewsTest, NewsThatTheProgramsEndInterruptsIsNotShown) {
  // The desktop asks the program to end while the page, or a picture of
  // it, trickles in.
  const QByteArray page =
      "<html><body><p>" + QByteArray(4000, 'n') + "</p><p><img src=\"banner.png\"></p></body></html>";
  const QByteArray picture = Png(40, 30, Qt::green);
  struct Case {
    const char* what;
    QString trickled;
    QByteArray body;
  };
  const Case cases[] = {
      {"the page", "/apps/crv2/adv/index.html", page},
      {"a picture", "/apps/crv2/adv/banner.png", picture},
  };
  PublishNews(page.toStdString());
  PublishBeside("banner.png", picture);
  for (const Case& c : cases) {
    server_.Set(c.trickled, TestHttpServer::Trickle(c.body, 20, 5));
    bool told = false;
    server_.onBodySent = [&](const QString& path, qint64 sent) {
      if (told || path != c.trickled || sent < c.body.size() / 2) return;
      told = true;
      QCoreApplication::quit();
    };
    WhenShown shown([](QDialog* window) { window->close(); });
    EXPECT_FALSE(crvtest::InMainLoop([&] { return Show(); })) << c.what;
    server_.onBodySent = nullptr;
    EXPECT_TRUE(told) << c.what;
    EXPECT_FALSE(shown.shown()) << c.what;
    EXPECT_TRUE(owner_.findChildren<QDialog*>().isEmpty()) << c.what;
    server_.Unset(c.trickled);
  }
}

TEST_F(NewsTest, APageWithoutABodyIsRefusedWithALogLine) {
  PublishNews("<html><head><title>news</title><script>show()</script></head></html>");
  WhenShown shown([](QDialog* window) { window->close(); });
  EXPECT_FALSE(Show());
  EXPECT_FALSE(shown.shown());
  EXPECT_EQ(log_, QStringList({"Refused news page: no body"}));
  EXPECT_TRUE(shell_.messages.isEmpty());
  EXPECT_TRUE(owner_.findChildren<QDialog*>().isEmpty());
}

// Each on a page of its own, between a sound image of each format: an
// image whose decoding would take far more memory or time than its size
// allows is refused, its alt text standing in, and the rest of the page is
// shown.
TEST_F(NewsTest, ImagesThatWouldTakeTooMuchToDecodeAreRefused) {
  using L = TNewsLimits;
  const QByteArray jpeg = NoiseJpeg(48, 32);
  // The walk over the coded data passes stuffed bytes by.
  ASSERT_TRUE(jpeg.contains(QByteArray("\xFF\x00", 2)));
  PublishBeside("sound.png", Png(40, 30, Qt::green));
  PublishBeside("sound.jpg", jpeg);
  PublishBeside("sound.gif", QByteArray::fromStdString(crvtest::Gif(24, 16, 24, 16, 0x00FF00)));
  struct Case {
    const char* what;
    std::string bytes;
  };
  const Case cases[] = {
      {"a GIF of 10 x 10 on a screen of 3000 x 3000", crvtest::Gif(3000, 3000, 10, 10, 0x0000FF)},
      {"a JPEG of one scan more than allowed", crvtest::ProgressiveJpeg(64, L::kJpegScans - 1)},
      // Within the segments allowed, so that only the scans count.
      {"a JPEG of as many segments as allowed, nearly all scans", crvtest::ProgressiveJpeg(256, L::kJpegSegments - 6)},
      {"a JPEG of one segment more than allowed", crvtest::JpegWithComments(64, L::kJpegSegments - 5)},
      {"a PNG whose data goes on for 1 MB past its pixels", crvtest::GreyPng(64, 64, 1, false, 1 << 20)},
  };
  for (const Case& c : cases) {
    PublishBeside("hostile", QByteArray::fromStdString(c.bytes));
    const ImagesShown shown =
        ShowImages({{"sound.png", "[png]"}, {"hostile", "[hostile]"}, {"sound.jpg", "[jpeg]"}, {"sound.gif", "[gif]"}});
    EXPECT_TRUE(shown.shown) << c.what;
    EXPECT_EQ(shown.sizes, QStringList({"40 x 30", "48 x 32", "24 x 16"})) << c.what;
    EXPECT_TRUE(shown.text.contains("news")) << c.what;
    EXPECT_TRUE(shown.text.contains("[hostile]")) << c.what;
    EXPECT_FALSE(shown.text.contains("[png]") || shown.text.contains("[jpeg]") || shown.text.contains("[gif]"))
        << c.what;
  }
}

// Images right at the limits are shown at the size they declare (scaled
// to fit when larger); a PNG's text is not read.
TEST_F(NewsTest, ImagesAtTheLimitsAreShown) {
  using L = TNewsLimits;
  struct Case {
    const char* what;
    QByteArray bytes;
    QSize shown;
    bool withText = false;  // the file holds text, which the image shown does not
  };
  auto bytes = [](const std::string& image) { return QByteArray::fromStdString(image); };
  const Case cases[] = {
      {"a JPEG of as many scans as allowed, each block a restart interval",
       bytes(crvtest::ProgressiveJpeg(64, L::kJpegScans - 2, true)), {64, 64}},
      {"a JPEG of as many segments as allowed", bytes(crvtest::JpegWithComments(64, L::kJpegSegments - 6)), {64, 64}},
      {"a GIF whose screen has as many pixels as allowed", bytes(crvtest::Gif(2048, 2048, 10, 10, 0x0000FF)),
       {L::kImageSide, L::kImageSide}},
      {"a PNG of as many pixels as allowed, 16 bits for each of RGBA", DeepPng(2048, 2048),
       {L::kImageSide, L::kImageSide}},
      {"an interlaced PNG of 1 x 1", bytes(crvtest::GreyPng(1, 1, 8, true)), {1, 1}},
      {"an interlaced PNG of 13 x 7 of 1 bit", bytes(crvtest::GreyPng(13, 7, 1, true)), {13, 7}},
      {"an interlaced PNG of 13 x 7 of 16 bits", bytes(crvtest::GreyPng(13, 7, 16, true)), {13, 7}},
      {"a PNG with text", bytes(crvtest::PngWithText(3, 1000)), {2, 2}, true},
  };
  for (const Case& c : cases) {
    ASSERT_LE(c.bytes.size(), L::kImageBytes) << c.what;
    PublishBeside("image", c.bytes);
    const ImagesShown shown = ShowImages({{"image", "[image]"}});
    EXPECT_TRUE(shown.shown) << c.what;
    EXPECT_EQ(shown.sizes, QStringList({QStringLiteral("%1 x %2").arg(c.shown.width()).arg(c.shown.height())}))
        << c.what;
    EXPECT_FALSE(shown.text.contains("[image]")) << c.what;
    if (c.withText) {
      EXPECT_TRUE(shown.imageTexts.isEmpty()) << c.what;
    }
  }
}

}  // namespace
