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

// Lines of every length around the sixteen bytes the splitter looks at
// together, with every kind of line end.
TEST(LinesTest, LongLinesWithEveryLineEnd) {
  const char* ends[] = {"\n", "\r\n", "\r", "\n\r", "\r\r\n"};
  using V = std::vector<std::string>;
  for (int length = 0; length <= 40; ++length)
    for (const char* end : ends) {
      const std::string line(std::size_t(length), 'x');
      const std::string text = line + end + "y" + line + end + line;
      V expected = {line};
      if (std::string(end) == "\n\r" || std::string(end) == "\r\r\n") expected.push_back("");
      expected.push_back("y" + line);
      if (std::string(end) == "\n\r" || std::string(end) == "\r\r\n") expected.push_back("");
      if (length > 0) expected.push_back(line);
      EXPECT_EQ(LinesOf(text), expected) << length << " " << int(end[0]);
      // A Ctrl-Z ends the text where it stands.
      for (const std::string& before : {line, line + end + line, text})
        EXPECT_EQ(LinesOf(before + "\x1A" + end + "more"), LinesOf(before)) << length << " " << int(end[0]);
      EXPECT_EQ(LinesOf(line + "\x1A"), length > 0 ? V{line} : V{});
    }
}

}  // namespace
