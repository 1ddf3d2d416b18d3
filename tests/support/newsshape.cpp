/*
 * Reads back the shape of a news page: the HTML is parsed with libxml2, the body element is found,
 * and every node below it is visited depth first without recursion. Element, text, tag, attribute,
 * image and link counts go into one TNewsShape. A stack of Level entries carries the nesting
 * depth, table depth and list depth of the node being visited. Each table is handed to
 * MeasureTable when the walk reaches it, and the walk still goes on into the table's cells.
 */
#include "support/newsshape.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <QByteArray>
#include <algorithm>
#include <string_view>
#include <vector>

namespace crvtest {
namespace {

std::string_view Name(const xmlNode* node) { return reinterpret_cast<const char*>(node->name); }

bool Is(const xmlNode* node, std::initializer_list<std::string_view> names) {
  return node->type == XML_ELEMENT_NODE && std::find(names.begin(), names.end(), Name(node)) != names.end();
}

// xmlGetProp returns its own copy of the value, which is released here. A missing attribute gives
// a null QString.
QString Value(const xmlNode* node, const char* attribute) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(attribute));
  const QString text = value ? QString::fromUtf8(reinterpret_cast<const char*>(value)) : QString();
  xmlFree(value);
  return text;
}

// A missing, non-numeric, zero or negative span counts as 1. For example, " 3 " gives 3, and "0"
// or "x" give 1.
int Span(const xmlNode* cell, const char* attribute) {
  bool ok = false;
  const int span = Value(cell, attribute).trimmed().toInt(&ok);
  return ok && span > 1 ? span : 1;
}

// Places the cells of a table row by row as the view does: each after the
// columns that cells above still span.
void MeasureTable(const xmlNode* table, TNewsShape& shape) {
  // Only direct children named tr count as rows of this table. The rows of a nested table are
  // counted when the walk reaches that table.
  std::vector<const xmlNode*> rows;
  for (const xmlNode* row = table->children; row; row = row->next)
    if (Is(row, {"tr"})) rows.push_back(row);
  std::vector<int> taken;  // the row up to which each column is spanned
  int columns = 0;
  for (int r = 0; r < int(rows.size()); ++r) {
    int column = 0;
    for (const xmlNode* cell = rows[size_t(r)]->children; cell; cell = cell->next) {
      if (!Is(cell, {"td", "th"})) continue;
      while (column < int(taken.size()) && taken[size_t(column)] > r) ++column;
      const int colSpan = Span(cell, "colspan"), rowSpan = Span(cell, "rowspan");
      shape.ColSpan = std::max(shape.ColSpan, colSpan);
      shape.RowSpan = std::max(shape.RowSpan, rowSpan);
      if (taken.size() < size_t(column + colSpan)) taken.resize(size_t(column + colSpan), 0);
      for (int c = column; c < column + colSpan; ++c) {
        // The loop above only skips held columns where a cell starts, so an overlap comes from a
        // wide cell running into a column still held from above. For example, a cell in row 0,
        // column 1 with rowspan 2, and a colspan 2 cell at the start of row 1.
        if (taken[size_t(c)] > r) ++shape.Overlaps;
        // A row span is clipped at the last row. With 3 rows, a cell in row 1 with rowspan 100000
        // holds its columns up to row 1 + min(100000, 2) = 3.
        taken[size_t(c)] = r + std::min(rowSpan, int(rows.size()) - r);
      }
      column += colSpan;
      columns = std::max(columns, column);
    }
  }
  shape.Rows = std::max(shape.Rows, int(rows.size()));
  shape.Columns = std::max(shape.Columns, columns);
  // Counts each row as wide as the widest row of the table, so ragged rows still add the full
  // width.
  shape.TableCells += int(rows.size()) * columns;
}

// Steps into html and otherwise moves along siblings, so the body is found only at the top level
// or directly inside html.
const xmlNode* Body(const xmlDoc* document) {
  for (const xmlNode* node = xmlDocGetRootElement(document); node;) {
    if (Is(node, {"body"})) return node;
    node = Is(node, {"html"}) ? node->children : node->next;
  }
  return nullptr;
}

}  // namespace

TNewsShape MeasureNewsPage(const QString& Html) {
  TNewsShape shape;
  const QByteArray bytes = Html.toUtf8();
  // HTML_PARSE_NONET stops the parser from fetching anything over the network, and the two other
  // flags keep its errors and warnings quiet.
  xmlDoc* document = htmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, "UTF-8",
                                    HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING);
  const xmlNode* body = document ? Body(document) : nullptr;
  shape.Read = body != nullptr;
  struct Level {
    int Depth, Tables, Lists;
  };
  // The bottom entry stands for the body's own children, at depth 0.
  std::vector<Level> levels{{0, 0, 0}};
  const xmlNode* node = body ? body->children : nullptr;
  while (node) {
    const Level level = levels.back();
    bool enter = false;
    if (node->type == XML_TEXT_NODE) {
      shape.TextChars += int(QString::fromUtf8(reinterpret_cast<const char*>(node->content)).size());
    } else if (node->type == XML_ELEMENT_NODE) {
      ++shape.Elements;
      shape.Tags.insert(QString::fromUtf8(Name(node).data()));
      for (const xmlAttr* attribute = node->properties; attribute; attribute = attribute->next)
        shape.Attributes.insert(QString::fromUtf8(reinterpret_cast<const char*>(attribute->name)));
      if (Is(node, {"img"})) shape.Images << Value(node, "src");
      if (Is(node, {"a"})) shape.Links << Value(node, "href");
      // Each bool adds 0 or 1. For example, a ul inside two tables gives Tables 2 and Lists 1.
      const Level inner{level.Depth + 1, level.Tables + Is(node, {"table"}), level.Lists + Is(node, {"ul", "ol", "dl"})};
      shape.Depth = std::max(shape.Depth, inner.Depth);
      shape.TableDepth = std::max(shape.TableDepth, inner.Tables);
      shape.ListDepth = std::max(shape.ListDepth, inner.Lists);
      if (Is(node, {"table"})) MeasureTable(node, shape);
      if (node->children) {
        levels.push_back(inner);
        node = node->children;
        enter = true;
      }
    }
    if (enter) continue;
    // Climbs out of finished subtrees, popping one level per parent. It stops at the body's
    // children, so the stack never loses its bottom entry.
    while (node && !node->next && node->parent != body) {
      node = node->parent;
      levels.pop_back();
    }
    node = node ? node->next : nullptr;
  }
  xmlFreeDoc(document);
  return shape;
}

}  // namespace crvtest
