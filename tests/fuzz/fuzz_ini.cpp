// Round trip of the settings file's ini text: read, one key written, read
// back. The key takes its value wherever it is read, and every other line
// comes back byte for byte, line end included; only a last line without a
// line end gains one.
//
// The input is "section\0key\0value\0text"; without three NULs it is all
// text and "keepCharts=1" is written into section "main".

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "settings/inifile.h"

namespace {

struct Line {
  std::string_view text, ending;
  bool operator==(const Line&) const = default;
};

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The lines as the reader splits them: at LF, a CR before it belonging to
// the line end.
std::vector<Line> Lines(std::string_view text) {
  if (text.substr(0, kBom.size()) == kBom) text.remove_prefix(kBom.size());
  std::vector<Line> lines;
  while (!text.empty()) {
    const std::size_t lf = text.find('\n');
    if (lf == std::string_view::npos) {
      lines.push_back({text, {}});
      break;
    }
    const std::size_t end = lf > 0 && text[lf - 1] == '\r' ? lf - 1 : lf;
    lines.push_back({text.substr(0, end), text.substr(end, lf + 1 - end)});
    text.remove_prefix(lf + 1);
  }
  return lines;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Whether `before` line `i` is still `after`: the same bytes, the last
// line of all allowed to gain a line end.
bool Kept(const std::vector<Line>& before, std::size_t i, const Line& after) {
  if (before[i] == after) return true;
  return i + 1 == before.size() && before[i].ending.empty() && before[i].text == after.text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(bytes), size);
  std::string_view fields[3] = {"main", "keepCharts", "1"};
  if (std::size_t a = input.find('\0'), b = a == input.npos ? a : input.find('\0', a + 1),
      c = b == input.npos ? b : input.find('\0', b + 1);
      c != input.npos) {
    fields[0] = input.substr(0, a);
    fields[1] = input.substr(a + 1, b - a - 1);
    fields[2] = input.substr(b + 1, c - b - 1);
    input.remove_prefix(c + 1);
  }
  const auto [section, key, value] = fields;

  IniFile ini;
  ini.SetText(input);
  const std::string before = ini.Text();
  FUZZ_CHECK(before == input);
  const bool existed = ini.ReadValue(section, key).has_value();
  if (!ini.WriteString(section, key, value)) {
    FUZZ_CHECK(ini.Text() == before);
    return 0;
  }
  const std::string after = ini.Text();
  IniFile back;
  back.SetText(after);
  FUZZ_CHECK(back.Text() == after);
  FUZZ_CHECK(back.ReadValue(section, key) == std::optional<std::string>(Trim(value)));
  FUZZ_CHECK((before.substr(0, kBom.size()) == kBom) == (after.substr(0, kBom.size()) == kBom));

  const std::vector<Line> old = Lines(before), now = Lines(after);
  const std::string written = std::string(key) + "=" + std::string(value);
  if (existed) {
    // The key's line is rewritten in place; nothing else moves.
    FUZZ_CHECK(now.size() == old.size());
    std::size_t changed = 0;
    for (std::size_t i = 0; i < old.size(); ++i) {
      if (old[i] == now[i]) continue;
      ++changed;
      FUZZ_CHECK(now[i].text == written && now[i].ending == old[i].ending);
    }
    FUZZ_CHECK(changed <= 1);
    return 0;
  }
  // New lines only: the key, and before it perhaps a blank line and the
  // section header; the old lines keep their order and bytes.
  const std::string header = "[" + std::string(section) + "]";
  std::size_t i = 0, added = 0;
  for (const Line& line : now) {
    if (i < old.size() && Kept(old, i, line)) {
      ++i;
      continue;
    }
    ++added;
    FUZZ_CHECK(line.text == written || line.text == header || line.text.empty());
  }
  FUZZ_CHECK(i == old.size());
  FUZZ_CHECK(added >= 1 && added <= 3);
  return 0;
}
