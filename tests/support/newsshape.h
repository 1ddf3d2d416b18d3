#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace crvtest {

// What a news page, as the view is given it, holds: read back with the HTML
// parser, below the body.
struct TNewsShape {
  bool Read = false;       // the page parsed and has a body
  int Elements = 0;
  int Depth = 0;           // the deepest nesting of elements
  int TableDepth = 0;      // tables within tables
  int ListDepth = 0;       // lists (ul, ol, dl) within lists
  int Rows = 0;            // most rows of one table
  int Columns = 0;         // most columns of one table, cells placed as the view places them
  int TableCells = 0;      // rows x columns, of all tables together
  int Overlaps = 0;        // cells that span a position another cell holds
  int ColSpan = 1, RowSpan = 1;  // the largest spans written
  int TextChars = 0;
  QSet<QString> Tags;        // element names
  QSet<QString> Attributes;  // attribute names
  QStringList Images;        // the sources of the images
  QStringList Links;         // the targets of the links
};

TNewsShape MeasureNewsPage(const QString& Html);

}  // namespace crvtest
