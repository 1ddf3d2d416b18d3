#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A text file's lines: the text as read, with the position of every line.
// Shared by the Touchstone and goal readers.
class TLines {
 public:
  int Count() const { return int(FLines.size()); }
  std::string_view operator[](int Index) const {
    const auto& l = FLines[std::size_t(Index)];
    return std::string_view(FText).substr(l.first, l.second);
  }
  void Clear();
  // Splits `text` at LF, CR LF and lone CR; a Ctrl-Z ends the text and a
  // leading UTF-8 byte-order mark is skipped.
  void Assign(std::string text);

 private:
  std::string FText;
  std::vector<std::pair<std::size_t, std::size_t>> FLines;
};
