#pragma once

// Hostile news pages, each well under the 1 MiB cap of a page; the tests
// and crv_generate make them here.
#include <cstddef>
#include <string>
#include <string_view>

namespace crvtest {

inline std::string Repeat(std::string_view piece, std::size_t count) {
  std::string text;
  text.reserve(piece.size() * count);
  for (std::size_t i = 0; i < count; ++i) text += piece;
  return text;
}

// A page of COUNT units of one shape; empty for an unknown shape.
//   tables  COUNT tables nested in each other's first cell, after its text
//   spans   one row of COUNT cells, each spanning 100000 rows and columns
//   lists   COUNT lists nested in each other's first item, after its text
//   divs    COUNT blocks nested in each other, after their text
//   attrs   one paragraph with COUNT attributes of different names
//   grids   COUNT tables of 256 rows, each row one cell across 32 columns,
//           with two more of the kind nested in the first cell: more
//           table cells than a page may hold
//   images  COUNT images of 1024 x 1024 pixels, from 16 files beside the
//           page ("i0.png" to "i15.png")
inline std::string HostileNewsPage(std::string_view shape, std::size_t count) {
  std::string body;
  if (shape == "tables") {
    body = Repeat("<table><tr><td>x", count) + Repeat("</td></tr></table>", count);
  } else if (shape == "spans") {
    body = "<table><tr>" + Repeat("<td colspan=\"100000\" rowspan=\"100000\">x</td>", count) + "</tr></table>";
  } else if (shape == "lists") {
    body = Repeat("<ul><li>x", count) + Repeat("</li></ul>", count);
  } else if (shape == "divs") {
    body = Repeat("<div>x", count) + Repeat("</div>", count);
  } else if (shape == "attrs") {
    body = "<p";
    for (std::size_t i = 0; i < count; ++i) body += " a" + std::to_string(i);
    body += ">x</p>";
  } else if (shape == "grids") {
    const std::string rows = Repeat("<tr><td colspan=\"32\">x</td></tr>", 255);
    std::string table = "<table border=\"1\">" + rows + "<tr><td colspan=\"32\">x</td></tr></table>";
    for (int level = 0; level < 2; ++level) table = "<table border=\"1\"><tr><td>" + table + "</td></tr>" + rows + "</table>";
    body = Repeat(table, count);
  } else if (shape == "images") {
    for (std::size_t i = 0; i < count; ++i)
      body += "<img src=\"i" + std::to_string(i % 16) + ".png\" width=\"1024\" height=\"1024\">";
  } else {
    return {};
  }
  return "<html><body>" + body + "</body></html>";
}

}  // namespace crvtest
