#pragma once

#include <QString>
#include <QUrl>
#include <QtGlobal>
#include <functional>

// What the news view is given at most. Within these bounds any page lays
// out in a fraction of a second; a page from the server that goes past them
// is cut or flattened, never passed on as it came.
struct TNewsLimits {
  // Open elements while the page is read: a page nested deeper ends there.
  static constexpr int kParseDepth = 256;
  // What the reader may hold unread at once: one tag, comment or run of text
  // longer than this ends the page there (the reader's work on one tag grows
  // with the square of its attributes).
  static constexpr qsizetype kPendingBytes = 64 * 1024;
  // Nesting of the elements kept, of tables within tables and of lists
  // within lists; deeper ones give way to their content.
  static constexpr int kDepth = 32;
  static constexpr int kTableDepth = 3;
  static constexpr int kListDepth = 8;
  // Elements kept in all, and characters of text.
  static constexpr int kElements = 4000;
  static constexpr int kTextChars = 100000;
  // Columns of a table (cells and their spans), rows of a table, and the
  // cells that all tables of the page lay out together (rows x columns).
  static constexpr int kTableColumns = 32;
  static constexpr int kTableRows = 256;
  static constexpr int kTableCells = 16384;
  // Images fetched per page, the bytes of each, the pixels a file may
  // declare, and the longest side shown.
  static constexpr int kImages = 8;
  static constexpr qint64 kImageBytes = 1024 * 1024;
  static constexpr qint64 kImagePixels = 2048 * 2048;
  static constexpr int kImageSide = 1024;
  // Scans of a JPEG: a progressive file from an encoder has about ten, and
  // the decoder goes over the whole image again for each one (a few
  // milliseconds at 2048 x 2048), so tens of thousands of tiny scans would
  // take minutes; 64 stay within a quarter of a second.
  static constexpr int kJpegScans = 64;
  // Marker segments of a JPEG, scans included: a file has a few dozen, one
  // with tables of its own before each scan about twice its scans. The
  // decoder's work on comment and application segments grows with the
  // square of their number (200,000 of them take minutes).
  static constexpr int kJpegSegments = 256;
  // A link's address, an image's alt text.
  static constexpr int kUrlChars = 2048;
  static constexpr int kAltChars = 256;
};

// Gives the name under which the view finds the image at Address, or an
// empty text when it could not be had (the image's alt text stands in).
using TNewsImages = std::function<QString(const QUrl& Address)>;

struct TNewsPage {
  bool Ok = false;
  QString Html;   // the page as the view gets it, when Ok
  QString Error;  // why the page was refused, when not Ok
};

// Reads the page that came from Address and writes it again within
// TNewsLimits, with only what a news page needs: text, headings,
// paragraphs, breaks, emphasis, links (no data: addresses), lists, simple
// tables, rules, preformatted text and images; no scripts, styles, forms,
// frames or objects, and no attributes beyond alignment, sizes and spans.
// An image is kept only when its address, resolved against Address, is
// http on the same host and port, and Images gives it a name; at most
// kImages addresses are asked for. A page without a body is refused.
TNewsPage ReduceNewsPage(const QString& Html, const QUrl& Address, const TNewsImages& Images = {});
