/*
 * Keeps an ini file as a list of lines, each with its own line end, so an edit rewrites or inserts
 * single lines and everything else is written back as it was read. Load checks the file with
 * CheckFileToRead and TextRefusal, then SetText splits it into lines, and Text joins them again
 * with the BOM. Lookups parse each line on demand with ParseLine, so every read or write scans the
 * lines from the top. Save follows links to the final target, refuses whatever WriteRefusal names,
 * writes a fresh temporary file beside the target, syncs it, copies the old permissions and
 * renames it over the target. RemoveStaleTemporaries deletes the temporary files that an
 * interrupted Save leaves behind.
 */
#include "settings/inifile.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

#include "data/filecheck.h"
#include "data/textfile.h"

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
// Gates the POSIX calls fsync, access and open with O_DIRECTORY; without it Save does not sync,
// and IsReadOnly goes by the permission bits alone.
#define CRV_HAVE_FSYNC 1
#endif

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

#ifdef _WIN32
// Used by SetText when the text has no line end to copy, such as an empty file or a single
// unterminated line.
constexpr const char* kDefaultNewline = "\r\n";
#else
constexpr const char* kDefaultNewline = "\n";
#endif

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Only spaces and tabs are trimmed, so a CR left inside a line's text stays part of its name or
// value.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Folds only ASCII letters; bytes of non-ASCII UTF-8 names must match exactly.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  return true;
}

enum class LineKind { Other, Section, Key };

struct ParsedLine {
  LineKind kind = LineKind::Other;
  std::string_view name;
  std::string_view value;
};

// For "  Key = a ; b" this gives Key with the value "a ; b": a comment is recognised only at the
// start of a line. "[ Main ] x" gives the section Main, and the text after "]" is ignored. A line
// with no "=", or with an empty key, is Other.
ParsedLine ParseLine(std::string_view line) {
  const std::string_view t = Trim(line);
  if (t.empty() || t.front() == ';' || t.front() == '#') return {};
  if (t.front() == '[') {
    const auto close = t.find(']');
    if (close == std::string_view::npos) return {};
    return {LineKind::Section, Trim(t.substr(1, close - 1)), {}};
  }
  const auto eq = t.find('=');
  if (eq == std::string_view::npos) return {};
  const std::string_view key = Trim(t.substr(0, eq));
  if (key.empty()) return {};
  return {LineKind::Key, key, Trim(t.substr(eq + 1))};
}

bool HasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

// Needs a non-empty string; WriteString tests for emptiness before it calls this.
bool HasOuterBlank(std::string_view s) { return IsBlank(s.front()) || IsBlank(s.back()); }

void SetError(std::string* error, std::string message) {
  if (error) *error = std::move(message);
}

std::string ErrnoText(int code) { return std::error_code(code, std::generic_category()).message(); }

// Why Load refuses `text` once it is read, or nothing. Save writes no text
// that Load would refuse, so a save never locks the user out of the file.
std::string TextRefusal(std::string_view text) {
  // The size is tested first, so an oversized text is refused before its bytes are inspected.
  if (text.size() > IniFile::MaxFileSize)
    return "too large (" + std::to_string(text.size()) + " bytes, at most " + std::to_string(IniFile::MaxFileSize) +
           ")";
  // A UTF-16 file would be read as garbage and then overwritten by Save.
  if (text.size() >= 2 && ((text[0] == '\xFF' && text[1] == '\xFE') || (text[0] == '\xFE' && text[1] == '\xFF')))
    return "UTF-16 text is not supported";
  return {};
}

constexpr std::size_t kSuffixDigits = 12;
constexpr std::string_view kTemporaryExtension = ".tmp";

// The engine is seeded once per process; each call uses the low 48 bits of one draw as 12 hex
// digits, lowest nibble first.
std::string RandomSuffix() {
  static std::mt19937_64 engine{std::random_device{}()};
  static constexpr char kHex[] = "0123456789abcdef";
  std::uint64_t bits = engine();
  std::string s;
  for (std::size_t i = 0; i < kSuffixDigits; ++i, bits >>= 4) s += kHex[bits & 0xF];
  return s;
}

// Whether `name` is one of the temporary files Save makes for `base`.
bool IsTemporaryOf(std::string_view name, std::string_view base) {
  // For the base "app.ini" the length is 7 + 1 + 12 + 4 = 24, as in "app.ini.0123456789ab.tmp".
  const std::size_t length = base.size() + 1 + kSuffixDigits + kTemporaryExtension.size();
  if (name.size() != length || name.substr(0, base.size()) != base || name[base.size()] != '.') return false;
  if (name.substr(length - kTemporaryExtension.size()) != kTemporaryExtension) return false;
  const std::string_view digits = name.substr(base.size() + 1, kSuffixDigits);
  return std::all_of(digits.begin(), digits.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Follows a chain of symbolic links to the path they end at, which need not
// exist; false when the chain is too long or a link cannot be read.
bool FinalTarget(const fs::path& path, fs::path& target, std::string* error) {
  target = path;
  // When is_symlink fails, the path is taken as the end of the chain rather than as an error.
  for (int hops = 0;; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(target, ec)) return true;
    // Forty links are followed; a forty-first ends the walk.
    if (hops == 40) {
      SetError(error, "Cannot follow " + path.string() + ": too many levels of links");
      return false;
    }
    const fs::path next = fs::read_symlink(target, ec);
    if (ec) {
      SetError(error, "Cannot follow " + target.string() + ": " + ec.message());
      return false;
    }
    // A relative link is resolved against the folder of the link that holds it, not against the
    // starting path.
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
}

// A file whose every write permission is off counts as read-only even for
// an account the system would let write it anyway.
bool IsReadOnly(const fs::path& file, fs::perms permissions) {
  constexpr fs::perms kWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  if ((permissions & kWrite) == fs::perms::none) return true;
#ifdef CRV_HAVE_FSYNC
  // ENOENT is not counted as read-only, because a file that is missing can still be created.
  if (::access(file.c_str(), W_OK) != 0 && errno != ENOENT) return true;
#endif
  return false;
}

// Makes a rename in `folder` durable.
void SyncFolder(const fs::path& folder) {
#ifdef CRV_HAVE_FSYNC
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // The rename has already happened, so a folder that cannot be opened only costs durability, and
  // nothing is reported.
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
#endif
}

// Creates a new file that did not exist before, so two writers never share
// one temporary file.
std::FILE* CreateTemporary(const fs::path& folder, const std::string& base, fs::path& name,
                           std::string* error) {
  // Exclusive creation ("wbx") fails with EEXIST when the name is taken, and only that error leads
  // to another random name, for at most 64 tries.
  for (int attempt = 0; attempt < 64; ++attempt) {
    name = folder / (base + "." + RandomSuffix() + ".tmp");
    // Cleared so that a value left by an earlier call is not read as this call's cause.
    errno = 0;
    if (std::FILE* f = std::fopen(name.string().c_str(), "wbx")) return f;
    if (errno != EEXIST) {
      SetError(error, "Cannot create " + name.string() + ": " + ErrnoText(errno));
      return nullptr;
    }
  }
  SetError(error, "Cannot create a temporary file in " + folder.string());
  return nullptr;
}

}  // namespace

bool IniFile::Load(const std::string& path, std::string* error) {
  // Cleared before any check, so every failure leaves the content empty.
  SetText({});
  std::string why;
  switch (CheckFileToRead(path, MaxFileSize, why)) {
    case TFileCheck::Missing: return true;
    case TFileCheck::Refused: SetError(error, "Cannot read " + why); return false;
    case TFileCheck::Ready: break;
  }
  std::string text, message;
  if (!ReadWholeFile(path, text, message)) {
    SetError(error, message);
    return false;
  }
  if (const std::string why = TextRefusal(text); !why.empty()) {
    SetError(error, "Cannot read " + path + ": " + why);
    return false;
  }
  SetText(text);
  return true;
}

void IniFile::SetText(std::string_view text) {
  lines_.clear();
  newline_.clear();
  // A BOM counts only at the very start; it is kept apart from the lines and put back by Text.
  bom_ = text.substr(0, kBom.size()) == kBom;
  if (bom_) text.remove_prefix(kBom.size());
  while (!text.empty()) {
    const auto lf = text.find('\n');
    if (lf == std::string_view::npos) {
      lines_.push_back({std::string(text), {}});
      break;
    }
    // A CR is stripped only directly before LF; a lone CR stays in the line's text.
    const bool crlf = lf > 0 && text[lf - 1] == '\r';
    Line line{std::string(text.substr(0, crlf ? lf - 1 : lf)), crlf ? "\r\n" : "\n"};
    // The first line end found decides the line end of every line added later.
    if (newline_.empty()) newline_ = line.ending;
    lines_.push_back(std::move(line));
    text.remove_prefix(lf + 1);
  }
  if (newline_.empty()) newline_ = kDefaultNewline;
}

std::string IniFile::Text() const {
  std::string out;
  if (bom_) out += kBom;
  for (const Line& line : lines_) {
    out += line.text;
    out += line.ending;
  }
  return out;
}

long IniFile::FindSection(std::string_view section) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const ParsedLine p = ParseLine(lines_[i].text);
    // Returns the first match only; a later header with the same name is never returned here.
    if (p.kind == LineKind::Section && SameName(p.name, section)) return long(i);
  }
  return -1;
}

long IniFile::FindKey(std::string_view section, std::string_view key) const {
  bool inside = false;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const ParsedLine p = ParseLine(lines_[i].text);
    // The flag is reset at every header, so a key is found in any repeated section of that name,
    // and keys above the first header never match.
    if (p.kind == LineKind::Section)
      inside = SameName(p.name, section);
    else if (inside && p.kind == LineKind::Key && SameName(p.name, key))
      return long(i);
  }
  return -1;
}

bool IniFile::HasSection(std::string_view section) const { return FindSection(section) >= 0; }

std::optional<std::string> IniFile::ReadValue(std::string_view section, std::string_view key) const {
  const long at = FindKey(section, key);
  if (at < 0) return std::nullopt;
  return std::string(ParseLine(lines_[std::size_t(at)].text).value);
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
  if (auto value = ReadValue(section, key)) return *value;
  return std::string(fallback);
}

void IniFile::InsertLine(std::size_t at, std::string text) {
  // The line before gains a line end when it was the unterminated last line;
  // after a CR that ends it, only CR LF reads back with the CR in the line.
  if (at > 0 && lines_[at - 1].ending.empty()) {
    Line& last = lines_[at - 1];
    last.ending = !last.text.empty() && last.text.back() == '\r' ? "\r\n" : newline_;
  }
  // The new line always takes newline_, even where its neighbours use the other line end.
  lines_.insert(lines_.begin() + long(at), Line{std::move(text), newline_});
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
  // Each test rules out a line that ParseLine would read back with a different section, key or
  // value.
  if (section.empty() || key.empty() || HasOuterBlank(section) || HasOuterBlank(key) ||
      HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value) ||
      section.find(']') != std::string_view::npos || key.find('=') != std::string_view::npos ||
      key.front() == '[' || key.front() == ';' || key.front() == '#')
    return false;

  std::string text(key);
  text += '=';
  text += value;

  if (const long at = FindKey(section, key); at >= 0) {
    std::string& line = lines_[std::size_t(at)].text;
    const ParsedLine old = ParseLine(line);
    // "KEY = 1" set to key "key" with value "1" is rewritten as "key=1", while "key = 1" is left
    // alone, because names compare exactly here and the value is already trimmed.
    if (old.name != key || old.value != value) line = std::move(text);
    return true;
  }

  const long header = FindSection(section);
  if (header < 0) {
    // A blank line keeps the new section apart from whatever ends the file.
    if (!lines_.empty() && !Trim(lines_.back().text).empty()) InsertLine(lines_.size(), {});
    std::string head = "[";
    head += section;
    head += ']';
    InsertLine(lines_.size(), std::move(head));
    InsertLine(lines_.size(), std::move(text));
    return true;
  }

  // After the section's last key, so blank lines and comments that lead
  // into the next section stay with it.
  std::size_t after = std::size_t(header);
  // With [A] at 0, x=1 at 1, ";c" at 2, a blank line at 3 and [B] at 4, after ends at 1 and the
  // key is inserted at 2.
  for (std::size_t i = after + 1; i < lines_.size(); ++i) {
    const ParsedLine p = ParseLine(lines_[i].text);
    if (p.kind == LineKind::Section) break;
    if (p.kind == LineKind::Key) after = i;
  }
  InsertLine(after + 1, std::move(text));
  return true;
}

bool IniFile::IsProtected(const std::string& path, std::string* error) {
  fs::path target;
  // A link chain that cannot be followed counts as protected, with its reason.
  if (!FinalTarget(path, target, error)) return true;
  std::error_code ec;
  const fs::file_status old = fs::status(target, ec);
  // A status call that fails for any other reason gives a type that is not regular, so that case
  // counts as protected as well.
  if (old.type() == fs::file_type::not_found) return false;
  if (old.type() != fs::file_type::regular) {
    SetError(error, target.string() + " is not a regular file");
    return true;
  }
  if (IsReadOnly(target, old.permissions())) {
    SetError(error, target.string() + " is read-only");
    return true;
  }
  return false;
}

int IniFile::RemoveStaleTemporaries(const std::string& path, std::chrono::seconds age) {
  fs::path target;
  if (!FinalTarget(path, target, nullptr)) return 0;
  const std::string base = target.filename().string();
  const auto now = fs::file_time_type::clock::now();
  int removed = 0;
  std::error_code ec;
  // Iteration stops at the first directory error, and the count reached so far is returned.
  for (fs::directory_iterator it(target.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code ignored;
    // Links and anything that is not a regular file are skipped, so only files that Save could
    // have made are removed.
    if (!IsTemporaryOf(it->path().filename().string(), base) || !it->is_regular_file(ignored) ||
        it->is_symlink(ignored))
      continue;
    const auto written = it->last_write_time(ignored);
    // A file whose time cannot be read is kept.
    if (ignored || now - written < age) continue;
    if (fs::remove(it->path(), ignored)) ++removed;
  }
  return removed;
}

namespace {

// Why `text` must not replace the file at `target` (links followed), or
// nothing.
std::string WriteRefusal(const fs::path& target, std::string_view text) {
  std::string why;
  if (IniFile::IsProtected(target.string(), &why)) return why;
  why = TextRefusal(text);
  return why.empty() ? why : target.string() + " would not be read back: " + why;
}

}  // namespace

std::string IniFile::SaveRefusal(const std::string& path) const {
  fs::path target;
  std::string why;
  if (!FinalTarget(path, target, &why)) return why;
  // Text is built here only to be checked; Save builds it once and writes the same string.
  return WriteRefusal(target, Text());
}

bool IniFile::Save(const std::string& path, std::string* error) const {
  fs::path target;
  if (!FinalTarget(path, target, error)) return false;
  const std::string text = Text();
  if (const std::string why = WriteRefusal(target, text); !why.empty()) {
    SetError(error, why);
    return false;
  }
  std::error_code ec;
  fs::path folder = target.parent_path();
  // A bare file name has an empty parent path, which would not name a folder to create in or sync.
  if (folder.empty()) folder = ".";

  fs::path temporary;
  std::FILE* f = CreateTemporary(folder, target.filename().string(), temporary, error);
  if (!f) return false;

  bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // The flush result is combined with the write result, and errno is kept from the first step that
  // failed.
  written = std::fflush(f) == 0 && written;
  int code = written ? 0 : errno;
#ifdef CRV_HAVE_FSYNC
  // The rename must not reach the disk before the data it points at.
  if (written && ::fsync(::fileno(f)) != 0) {
    written = false;
    code = errno;
  }
#endif
  // A close error is recorded only when nothing failed before, so an earlier cause is not
  // overwritten.
  if (std::fclose(f) != 0 && written) {
    written = false;
    code = errno;
  }
  if (!written) {
    fs::remove(temporary, ec);
    SetError(error, "Cannot write " + temporary.string() + ": " + ErrnoText(code));
    return false;
  }

  const fs::file_status old = fs::status(target, ec);
  // Without this, the new file keeps the default permissions it was created with; an error in
  // copying is ignored.
  if (!ec && fs::exists(old)) fs::permissions(temporary, old.permissions(), ec);

  // The rename replaces the target in one step, so a reader sees the whole old file or the whole
  // new one.
  fs::rename(temporary, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    SetError(error, "Cannot replace " + target.string() + ": " + ec.message());
    return false;
  }
  SyncFolder(folder);
  return true;
}
