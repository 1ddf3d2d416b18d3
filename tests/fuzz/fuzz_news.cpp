// Feeds arbitrary bytes to the news window's reading of its page, as the
// page that came from the update server: the page is reduced without a
// crash, and the page the view would get stays within TNewsLimits, holds
// only the elements and attributes that a news page needs, and names only
// images that were asked for, all on the page's own server, at most
// kImages of them.

#include <cstddef>
#include <cstdint>

#include <QCoreApplication>
#include <QSet>
#include <QStringDecoder>
#include <QStringList>
#include <QUrl>

#include "fuzz_check.h"
#include "settings/newspage.h"
#include "support/newsshape.h"

namespace {

using L = TNewsLimits;

const QSet<QString> kTags = {"a",  "b",     "strong", "i",  "em",   "u",   "s",   "strike", "sub", "sup",
                             "small", "big", "code",  "tt", "kbd",  "samp", "var", "cite", "dfn", "p",
                             "div", "h1",   "h2",     "h3", "h4",   "h5",  "h6",  "blockquote", "pre", "br",
                             "hr",  "img",  "ul",     "ol", "dl",   "li",  "dt",  "dd",   "table", "tr",
                             "td",  "th"};
const QSet<QString> kAttributes = {"href",   "src",    "alt",  "width",       "height",      "align", "valign",
                                   "colspan", "rowspan", "border", "cellpadding", "cellspacing", "start", "type"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const QByteArray body(reinterpret_cast<const char*>(bytes), qsizetype(size));
  // As the window decodes it.
  QStringDecoder decoder = QStringDecoder::decoderForHtml(body);
  if (!decoder.isValid()) decoder = QStringDecoder(QStringDecoder::Utf8);
  const QString html = decoder(body);

  const QUrl page(QStringLiteral("http://news.test:8080/apps/crv2/adv/index.html"));
  QStringList asked, names;
  const TNewsPage reduced = ReduceNewsPage(html, page, [&](const QUrl& address) {
    FUZZ_CHECK(address.scheme() == QStringLiteral("http") && address.host() == QStringLiteral("news.test"));
    FUZZ_CHECK(address.port() == 8080 && address.userInfo().isEmpty() && !address.hasFragment());
    FUZZ_CHECK(!asked.contains(address.toString()));
    asked << address.toString();
    // Every other image does not come.
    if (asked.size() % 2 == 0) return QString();
    names << QStringLiteral("image:%1").arg(asked.size());
    return names.back();
  });
  FUZZ_CHECK(asked.size() <= L::kImages);
  if (!reduced.Ok) {
    FUZZ_CHECK(reduced.Html.isEmpty() && !reduced.Error.isEmpty());
    return 0;
  }
  const crvtest::TNewsShape shape = crvtest::MeasureNewsPage(reduced.Html);
  FUZZ_CHECK(shape.Read);
  FUZZ_CHECK(shape.Elements <= L::kElements);
  FUZZ_CHECK(shape.Depth <= L::kDepth);
  FUZZ_CHECK(shape.TableDepth <= L::kTableDepth);
  FUZZ_CHECK(shape.ListDepth <= L::kListDepth);
  FUZZ_CHECK(shape.Rows <= L::kTableRows);
  FUZZ_CHECK(shape.Columns <= L::kTableColumns);
  FUZZ_CHECK(shape.TableCells <= L::kTableCells);
  FUZZ_CHECK(shape.Overlaps == 0);
  FUZZ_CHECK(shape.TextChars <= L::kTextChars);
  for (const QString& tag : shape.Tags) FUZZ_CHECK(kTags.contains(tag));
  for (const QString& attribute : shape.Attributes) FUZZ_CHECK(kAttributes.contains(attribute));
  for (const QString& source : shape.Images) FUZZ_CHECK(names.contains(source));
  for (const QString& link : shape.Links)
    FUZZ_CHECK(!link.trimmed().isEmpty() && QUrl(link).scheme().compare(QStringLiteral("data"), Qt::CaseInsensitive) != 0);
  return 0;
}
