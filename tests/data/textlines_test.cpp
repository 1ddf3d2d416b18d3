#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "data/textlines.h"
#include "settings/tempenv.h"

namespace {

std::vector<std::string> LinesOf(const std::string& text) {
  TLines lines;
  lines.Assign(text);
  std::vector<std::string> out;
  lines.ForEach([&out](std::string_view line) { out.emplace_back(line); });
  EXPECT_EQ(lines.Count(), int(out.size())) << text;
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

// The lines as the rules give them, one character at a time.
std::vector<std::string> ReferenceLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t i = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  std::string line;
  bool open = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\x1A') break;
    if (c == '\n' || c == '\r') {
      lines.push_back(line);
      line.clear();
      open = false;
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      continue;
    }
    line.push_back(c);
    open = true;
  }
  if (open) lines.push_back(line);
  return lines;
}

// A file is read a block at a time as its lines are walked: lines and line
// ends that straddle blocks, lines longer than the buffer and a Ctrl-Z far
// into the file come out as from the same text in memory.
TEST(LinesTest, FileWalkedBlockByBlockGivesTheLinesOfItsText) {
  std::mt19937 engine(5);
  const char* ends[] = {"\n", "\r\n", "\r"};
  auto randomText = [&](std::size_t size) {
    std::string text = "\xEF\xBB\xBF";
    while (text.size() < size) {
      const std::size_t length = engine() % 5 == 0 ? engine() % 3000 : engine() % 60;
      text.append(length, char('a' + engine() % 26));
      text += ends[engine() % 3];
    }
    return text;
  };
  std::string withLongLine = randomText(700000);
  withLongLine += std::string(2500000, 'L') + "\r\n" + randomText(400000);
  std::string withEof = randomText(1500000);
  withEof += "tail\x1A" + randomText(5000);
  // A CR LF split across every position near the first reads.
  std::string crlf;
  for (int i = 0; i < 60000; ++i) crlf += std::string(std::size_t(i % 41), 'x') + "\r\n";
  std::vector<std::string> texts = {randomText(3000000), withLongLine, withEof, crlf, "no end", "", "\xEF\xBB"};
  // Line ends at and around the power-of-two offsets where reads may end.
  for (std::size_t boundary : {std::size_t(1) << 18, std::size_t(1) << 19, std::size_t(1) << 20, std::size_t(1) << 21})
    for (std::size_t before : {boundary - 2, boundary - 1, boundary})
      for (const char* end : {"\r\n", "\r", "\r\r\n", "\n\r"}) texts.push_back(std::string(before, 'x') + end + "y\nz");

  crvtest::TempFolder folder;
  int n = 0;
  for (const std::string& text : texts) {
    SCOPED_TRACE(n);
    const auto path = folder.path() / ("lines" + std::to_string(n++) + ".txt");
    crvtest::WriteBytes(path, text);
    TLines file;
    std::string error;
    ASSERT_TRUE(file.Load(path.string(), error)) << error;
    std::vector<std::string> walked;
    file.ForEach([&walked](std::string_view line) { walked.emplace_back(line); });
    const std::vector<std::string> expected = ReferenceLines(text);
    EXPECT_EQ(walked.size(), expected.size());
    EXPECT_TRUE(walked == expected);
    EXPECT_TRUE(LinesOf(text) == expected);
    EXPECT_EQ(file.Count(), int(expected.size()));  // walked once more
  }
}

TEST(LinesTest, AFileThatCannotBeOpenedLeavesNoText) {
  crvtest::TempFolder folder;
  TLines lines;
  lines.Assign("kept?");
  std::string error;
  bool missing = false;
  EXPECT_FALSE(lines.Load((folder.path() / "absent.txt").string(), error, &missing));
  EXPECT_TRUE(missing);
  EXPECT_TRUE(lines.IsEmpty());
  EXPECT_EQ(lines.Count(), 0);
}

}  // namespace
