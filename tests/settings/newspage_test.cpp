// The news page as the view gets it: hostile pages within the limits, only
// what a news page needs, images from the page's own server only, spans
// that fit their table, and no page without a body.
#include "settings/newspage.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <string>
#include <utility>

#include "support/newspages.h"
#include "support/newsshape.h"
#include "ui/qt_print.h"

namespace {

using crvtest::HostileNewsPage;
using crvtest::MeasureNewsPage;
using crvtest::TNewsShape;
using L = TNewsLimits;

// Relative image sources resolve against this address. Its scheme, host and port 8080 define the
// page's own server.
const QUrl kPage("http://news.test:8080/apps/crv2/adv/index.html");

TNewsPage Reduce(const std::string& html, const TNewsImages& images = {}) {
  return ReduceNewsPage(QString::fromStdString(html), kPage, images);
}

// The limits every page the view gets keeps.
void ExpectWithinLimits(const TNewsShape& shape, const std::string& what) {
  // Read must be set, or the other measures of the shape describe nothing.
  EXPECT_TRUE(shape.Read) << what;
  EXPECT_LE(shape.Elements, L::kElements) << what;
  EXPECT_LE(shape.Depth, L::kDepth) << what;
  EXPECT_LE(shape.TableDepth, L::kTableDepth) << what;
  EXPECT_LE(shape.ListDepth, L::kListDepth) << what;
  EXPECT_LE(shape.Rows, L::kTableRows) << what;
  EXPECT_LE(shape.Columns, L::kTableColumns) << what;
  EXPECT_LE(shape.TableCells, L::kTableCells) << what;
  // No two table cells may cover the same place, which is why the span test drops a colspan that
  // would run into a rowspan from above.
  EXPECT_EQ(shape.Overlaps, 0) << what;
  EXPECT_LE(shape.TextChars, L::kTextChars) << what;
}

// Each hostile page stays within 1 MiB and is reduced, and then every limit must hold. The measure
// the page targets must land exactly on its limit, so content is cut at the limit rather than
// dropped whole.
TEST(NewsPageTest, HostilePagesComeOutWithinTheLimits) {
  struct Case {
    std::string what;
    std::string page;
    // What the page runs into, kept up to it.
    int TNewsShape::*reaches;
    int limit;
  };
  // A million characters in lines of a thousand; and one run of text
  // without markup, which the reader holds whole before it reads it.
  std::string line(1000, 'w');
  // A space after every seven letters gives words the view can wrap.
  for (std::size_t i = 7; i < line.size(); i += 8) line[i] = ' ';
  // A thousand lines of a thousand characters, each followed by a break, make about a million
  // characters of text.
  const std::string text = crvtest::Repeat(line + "\n<br>", 1000);
  // The same million characters with no tag at all form a single run of text.
  const std::string run = crvtest::Repeat(line, 1000);
  const Case cases[] = {
      {"3000 nested tables", HostileNewsPage("tables", 3000), &TNewsShape::TableDepth, L::kTableDepth},
      {"1000 cells spanning 100000", HostileNewsPage("spans", 1000), &TNewsShape::Columns, L::kTableColumns},
      {"20000 nested lists", HostileNewsPage("lists", 20000), &TNewsShape::ListDepth, L::kListDepth},
      {"85000 nested blocks", HostileNewsPage("divs", 85000), &TNewsShape::Depth, L::kDepth},
      {"one tag of 100000 attributes", HostileNewsPage("attrs", 100000), &TNewsShape::Elements, 1},
      {"nested tables of 256 rows", HostileNewsPage("grids", 4), &TNewsShape::Rows, L::kTableRows},
      {"262000 breaks", "<p>" + crvtest::Repeat("<br>", 262000), &TNewsShape::Elements, L::kElements},
      {"a million characters", "<p>" + text + "</p>", &TNewsShape::TextChars, L::kTextChars},
      {"a million characters without markup", "<p>" + run, &TNewsShape::Elements, 1},
  };
  for (const Case& c : cases) {
    // 1 << 20 is 1048576 bytes.
    ASSERT_LE(c.page.size(), std::size_t(1) << 20) << c.what;
    const TNewsPage page = Reduce(c.page);
    ASSERT_TRUE(page.Ok) << c.what;
    const TNewsShape shape = MeasureNewsPage(page.Html);
    ExpectWithinLimits(shape, c.what);
    // The pointer to member picks the one measure the case aims at.
    EXPECT_EQ(shape.*c.reaches, c.limit) << c.what;
  }
  // The table cells of all tables together.
  EXPECT_GT(MeasureNewsPage(Reduce(HostileNewsPage("grids", 4)).Html).TableCells, L::kTableCells - 256 * 32);
  // One run longer than the reader holds unread ends the page there.
  EXPECT_LT(MeasureNewsPage(Reduce("<p>" + run).Html).TextChars, L::kTextChars);
}

// Spans nest ten levels past kParseDepth. Everything from the deep nest on is dropped, including
// the later paragraph, while what came before stays.
TEST(NewsPageTest, APageNestedDeeperThanTheReaderGoesEndsThere) {
  const std::string page = crvtest::Repeat("<span>", L::kParseDepth + 10) + "deep" +
                           crvtest::Repeat("</span>", L::kParseDepth + 10) + "<p>after</p>";
  const TNewsPage reduced = Reduce("<p>before</p>" + page);
  ASSERT_TRUE(reduced.Ok);
  EXPECT_EQ(reduced.Html, "<html><body><p>before</p></body></html>");
}

TEST(NewsPageTest, OnlyWhatANewsPageNeedsIsKept) {
  const std::string page =
      "<!DOCTYPE html><html><head><title>T</title><style>p{color:red}</style>"
      "<link rel=\"stylesheet\" href=\"news.css\"><meta http-equiv=\"refresh\" content=\"0;url=file:///etc\">"
      "<base href=\"file:///\"></head><body bgcolor=\"red\" background=\"bg.png\">"
      "<h1 style=\"color:red\" onclick=\"run()\" class=\"c\" id=\"top\">Corvina 2.1</h1>"
      "<p align=\"CENTER\">New <b>Smith</b> chart, <a href=\"more.html\" target=\"_blank\">more</a>"
      "<a href=\"data:text/html,hello\">data</a><a href=\"DATA:text/html,hello\">DATA</a>"
      "<a href=\"Data:text/html,hello\">Data</a><a href=\" \t\ndAtA:text/html,hello\">dAtA</a>.</p>"
      "<ul type=\"square\"><li>one<li>two</ul><table border=\"1\" style=\"x\" background=\"t.png\"><thead>"
      "<tr><th>a<th>b</thead><tbody><tr><td colspan=\"2\" bgcolor=\"red\">c</td></tr></tbody></table>"
      "<script>alert(1)</script><form action=\"x\"><input value=\"in\"><textarea>t</textarea><select>"
      "<option>o</option></select>sent</form><iframe src=\"x.html\">f</iframe><object data=\"x\">o</object>"
      "<svg><text>s</text></svg><pre>  kept  </pre></body></html>";
  const TNewsPage reduced = Reduce(page);
  ASSERT_TRUE(reduced.Ok);
  // Head, style, script, form controls, iframe, object and svg go, the last three with their
  // content. Event, style, class, id, target and bgcolor attributes go as well. A data: link in
  // any case, even after whitespace, loses its element but keeps its text. Only the text of a form
  // remains. align is lowercased, list items are closed, thead and tbody are flattened, and pre
  // keeps its spaces.
  EXPECT_EQ(reduced.Html,
            "<html><body><h1>Corvina 2.1</h1><p align=\"center\">New <b>Smith</b> chart, "
            "<a href=\"more.html\">more</a>dataDATADatadAtA.</p><ul type=\"square\"><li>one</li><li>two</li></ul>"
            "<table border=\"1\"><tr><th>a</th><th>b</th></tr><tr><td colspan=\"2\">c</td></tr></table>"
            "sent <pre>  kept  </pre></body></html>");
}

// An element that never has content ends where it starts, whether the
// reader knows it as such or holds it open: what follows it stays, in the
// body, in a block and in a table cell.
TEST(NewsPageTest, TextAfterAnUnclosedVoidElementStays) {
  struct Case {
    const char* element;
    const char* kept;  // what is written of it
  };
  // Only br and hr are written. Every other void element is dropped, and what follows it must not
  // end up inside it.
  const Case cases[] = {
      {"area", ""},   {"base", ""},   {"basefont", ""}, {"bgsound", ""}, {"br", "<br>"},   {"col", ""},
      {"embed", ""},  {"frame", ""},  {"hr", "<hr>"},   {"img", ""},     {"input", ""},    {"isindex", ""},
      {"keygen", ""}, {"link", ""},   {"meta", ""},     {"param", ""},   {"source", ""},   {"track", ""},
      {"wbr", ""},
  };
  for (const Case& c : cases) {
    // A src attribute is added, so elements that load something still end where they start.
    const std::string tag = std::string("<") + c.element + " src=\"x\">";
    const std::string kept = c.kept;
    // The same element is tried in the body between blocks, inside a block, and in a table cell.
    const std::pair<std::string, std::string> pages[] = {
        {"<p>one</p>" + tag + "<p>two <b>bold</b></p>three", "<p>one</p>" + kept + "<p>two <b>bold</b></p>three"},
        {"<div>one " + tag + "two</div><p>three</p>", "<div>one " + kept + "two</div><p>three</p>"},
        {"<table><tr><td>one" + tag + "two</td><td>three</td></tr></table><p>four</p>",
         "<table><tr><td>one" + kept + "two</td><td>three</td></tr></table><p>four</p>"},
    };
    for (const auto& [page, written] : pages) {
      const TNewsPage reduced = Reduce(page);
      ASSERT_TRUE(reduced.Ok) << page;
      EXPECT_EQ(reduced.Html, QString::fromStdString("<html><body>" + written + "</body></html>")) << page;
    }
  }
}

// Sources resolve against kPage. Only http on news.test port 8080 without user info is asked. The
// host compares without case, the fragment is dropped, and an address already seen is not asked
// again.
TEST(NewsPageTest, ImagesComeOnlyFromThePagesOwnServer) {
  struct Source {
    const char* src;
    const char* asked;  // the address asked for; null: never asked
  };
  const Source sources[] = {
      {"banner.png", "http://news.test:8080/apps/crv2/adv/banner.png"},
      {"/img/logo.png#top", "http://news.test:8080/img/logo.png"},
      {"http://NEWS.test:8080/a.png", "http://news.test:8080/a.png"},
      {"/etc/passwd", "http://news.test:8080/etc/passwd"},
      {"http://news.test/b.png", nullptr},
      {"http://other.test:8080/c.png", nullptr},
      {"https://news.test:8080/d.png", nullptr},
      {"//other.test:8080/e.png", nullptr},
      {"http://user@news.test:8080/f.png", nullptr},
      {"ftp://news.test:8080/g.png", nullptr},
      {"file:///etc/passwd", nullptr},
      {"data:image/png;base64,iVBORw0KGgo=", nullptr},
      {"", nullptr},
  };
  std::string page = "<p>";
  QStringList expected;
  for (const Source& source : sources) {
    page += std::string("<img src=\"") + source.src + "\" alt=\"[" + source.src + "]\">";
    if (source.asked) expected << source.asked;
  }
  // Seen again: not asked again.
  page += "<img src=\"banner.png\" alt=\"again\">";
  QStringList asked;
  // The callback hands back a marker for each image. An empty string stands for an image that did
  // not arrive.
  const TNewsPage reduced = Reduce(page, [&](const QUrl& address) {
    asked << address.toString();
    // The one at /etc/passwd does not come.
    return address.path() == "/etc/passwd" ? QString() : QStringLiteral("image:%1").arg(asked.size());
  });
  ASSERT_TRUE(reduced.Ok);
  EXPECT_EQ(asked, expected);
  const TNewsShape shape = MeasureNewsPage(reduced.Html);
  // The asked images are banner, logo, a.png and /etc/passwd. The passwd image returned nothing
  // and is not shown, and the repeated banner reuses image:1.
  EXPECT_EQ(shape.Images, QStringList({"image:1", "image:2", "image:3", "image:1"}));
  // The others show their alt text.
  for (const Source& source : sources)
    if (!source.asked || QLatin1String(source.src) == "/etc/passwd") {
      // The output is HTML, so the alt text is compared in escaped form.
      EXPECT_TRUE(reduced.Html.contains(QStringLiteral("[%1]").arg(source.src).toHtmlEscaped())) << source.src;
    }
}

// Three times kImages distinct images are listed, but only the first kImages are asked and shown.
TEST(NewsPageTest, AtMostAFewImagesAreAsked) {
  std::string page = "<p>";
  for (int i = 0; i < 3 * L::kImages; ++i) page += "<img src=\"i" + std::to_string(i) + ".png\" alt=\"a\">";
  int asked = 0;
  const TNewsPage reduced = Reduce(page, [&](const QUrl&) { return QStringLiteral("image:%1").arg(++asked); });
  ASSERT_TRUE(reduced.Ok);
  EXPECT_EQ(asked, L::kImages);
  EXPECT_EQ(MeasureNewsPage(reduced.Html).Images.size(), L::kImages);
}

TEST(NewsPageTest, TableSpansFitTheirTable) {
  struct Case {
    const char* what;
    std::string page;
    std::string table;  // as written
  };
  const std::string wide = "<table><tr>" + crvtest::Repeat("<td>c</td>", 40) + "</tr></table>";
  const std::string tall = "<table>" + crvtest::Repeat("<tr><td>r</td></tr>", 300) + "</table>";
  // A colspan is cut to 32 columns and a rowspan to the rows that exist, and the cell the span
  // then covers is dropped. A colspan that would run into a rowspan from above is removed.
  // Negative or non-integer spans are removed. Cells outside a row get one. Rows of 40 cells keep
  // 32, and 300 rows keep 256.
  const Case cases[] = {
      {"spans past the table",
       "<table><tr><td colspan=\"100000\" rowspan=\"100000\">a</td></tr><tr><td>b</td></tr></table>",
       "<table><tr><td colspan=\"32\" rowspan=\"2\">a</td></tr><tr></tr></table>"},
      {"a span over a cell from above",
       "<table><tr><td>1</td><td rowspan=\"2\">a</td><td>c</td></tr><tr><td colspan=\"3\">b</td><td>d</td></tr>"
       "</table>",
       "<table><tr><td>1</td><td rowspan=\"2\">a</td><td>c</td></tr><tr><td>b</td><td>d</td></tr></table>"},
      {"spans that are no numbers", "<table><tr><td colspan=\"-3\" rowspan=\"1e9\">a</td></tr></table>",
       "<table><tr><td>a</td></tr></table>"},
      {"cells without a row", "<table><td>x</td><td>y</td></table>", "<table><tr><td>x</td><td>y</td></tr></table>"},
      {"40 cells in a row", wide, "<table><tr>" + crvtest::Repeat("<td>c</td>", 32) + "</tr></table>"},
      {"300 rows", tall, "<table>" + crvtest::Repeat("<tr><td>r</td></tr>", 256) + "</table>"},
  };
  for (const Case& c : cases) {
    const TNewsPage reduced = Reduce(c.page);
    ASSERT_TRUE(reduced.Ok) << c.what;
    EXPECT_EQ(reduced.Html, QString::fromStdString("<html><body>" + c.table + "</body></html>")) << c.what;
  }
}

// A page that yields nothing to show is refused with exactly "no body": empty text, whitespace, a
// head alone, or a frameset. Plain text and a page fragment are accepted with an empty error.
TEST(NewsPageTest, APageWithoutABodyIsRefused) {
  struct Case {
    const char* page;
    bool ok;
  };
  const Case cases[] = {
      {"", false},
      {" \n\t", false},
      {"<html><head><title>news</title></head></html>", false},
      {"<frameset><frame src=\"a.html\"></frameset>", false},
      {"plain text", true},
      {"<p>a part of a page", true},
  };
  for (const Case& c : cases) {
    const TNewsPage reduced = Reduce(c.page);
    EXPECT_EQ(reduced.Ok, c.ok) << c.page;
    EXPECT_EQ(reduced.Error, c.ok ? "" : "no body") << c.page;
  }
}

}  // namespace
