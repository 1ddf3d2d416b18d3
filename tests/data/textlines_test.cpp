#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/textlines.h"

namespace {

std::vector<std::string> LinesOf(const std::string& text) {
  TLines lines;
  lines.Assign(text);
  std::vector<std::string> out;
  for (int i = 0; i < lines.Count(); ++i) out.emplace_back(lines[i]);
  return out;
}

TEST(LinesTest, LineEnds) {
  using V = std::vector<std::string>;
  struct Case { std::string text; V lines; } cases[] = {
      {"a\nb\n", V{"a", "b"}},
      {"a\r\nb\r\n", V{"a", "b"}},
      {"a\rb\r", V{"a", "b"}},
      {"a\r\rb", V{"a", "", "b"}},
      {"a\n\nb", V{"a", "", "b"}},
      {"last line without end", V{"last line without end"}},
      {"a\nb\x1A" "c\nd", V{"a", "b"}},  // Ctrl-Z ends the file
      {"", V{}},
      {"\n", V{""}},
      {"a\tb\n", V{"a\tb"}},
      {"\xEF\xBB\xBF" "a\nb", V{"a", "b"}},  // the byte-order mark belongs to no line
      {"a\xEF\xBB\xBF\n", V{"a\xEF\xBB\xBF"}},
  };
  for (const auto& c : cases) EXPECT_EQ(LinesOf(c.text), c.lines) << c.text;
}

}  // namespace
