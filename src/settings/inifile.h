#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A small ini file that edits in place: every line it does not write to
// (other sections, keys, comments, blank lines, line endings, a UTF-8 BOM)
// comes back byte for byte.
//
// Reading follows the usual ini behaviour: section and key names compare
// without regard to ASCII letter case, names and values are trimmed of blanks
// and tabs, lines starting with ";" or "#" are comments, the first "=" splits
// key from value, and the first occurrence of a key wins. Keys above the
// first section belong to no section and are never read. Quotes are not
// stripped from values.
class IniFile {
 public:
  // Larger files are not read: an ini file of preferences is a few lines.
  static constexpr std::uintmax_t MaxFileSize = 4u << 20;

  // Reads `path`. A missing file reads as empty and is not created. Returns
  // false, with a message, when what is there is not a regular file (a
  // folder, a device, a pipe, links followed), is larger than MaxFileSize,
  // cannot be read or is in an encoding this reader does not handle
  // (UTF-16); the content is then empty.
  bool Load(const std::string& path, std::string* error = nullptr);

  // Replaces the content with `text` (CRLF or LF line ends, optional BOM).
  void SetText(std::string_view text);
  // The whole file as it would be written.
  std::string Text() const;

  bool HasSection(std::string_view section) const;
  // The trimmed value, or nothing when the section or key is missing.
  std::optional<std::string> ReadValue(std::string_view section, std::string_view key) const;
  // The trimmed value; `fallback` when the section or key is missing.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view fallback = {}) const;

  // Sets a key: an existing key keeps its place (its line is rewritten as
  // key=value, or left alone when it already says exactly that); a new key
  // follows the last key of the section; a missing section is added at the
  // end of the file. Refuses (returns false, changes nothing) a line break
  // anywhere, and names that are empty or would not read back: "=" in a key,
  // "]" in a section, a key starting with "[", ";" or "#", blanks around a
  // name.
  bool WriteString(std::string_view section, std::string_view key, std::string_view value);

  // Writes the content to a temporary file next to `path`, then renames it
  // over `path` and syncs the folder, so a failed write never leaves the old
  // file truncated. Nothing is written when SaveRefusal names a reason. A
  // symbolic link is followed to its final target, which is replaced, or
  // created when missing: the link itself stays. A read-only file, or
  // anything there that is not a regular file, is never replaced. The old
  // file's permissions are kept. Returns false, with a message, on any
  // failure; no temporary file is left behind.
  bool Save(const std::string& path, std::string* error = nullptr) const;

  // Whether Save would refuse to replace what is at `path` (after links)
  // because it is read-only or no regular file; the reason in `error`.
  static bool IsProtected(const std::string& path, std::string* error = nullptr);

  // Why Save of the present content to `path` is bound to fail, known
  // before trying, or empty: a link that cannot be followed, a file there
  // that IsProtected, or a text that Load would refuse to read back (larger
  // than MaxFileSize, or starting like UTF-16). Save refuses all of these
  // and leaves the old file as it was.
  std::string SaveRefusal(const std::string& path) const;

  // Removes the temporary files that Save of `path` leaves behind when it is
  // killed half-way ("<name>.<12 hex digits>.tmp" beside the file's final
  // target) once they are older than `age`; returns how many went.
  static int RemoveStaleTemporaries(const std::string& path, std::chrono::seconds age);

 private:
  struct Line {
    std::string text;    // without its line end
    std::string ending;  // "\n", "\r\n", or empty for a last line without one
  };

  // Index of the header line of the first section named `section`, or -1.
  long FindSection(std::string_view section) const;
  // Index of the first line of `key` in any section named `section`, or -1.
  long FindKey(std::string_view section, std::string_view key) const;
  void InsertLine(std::size_t at, std::string text);

  std::vector<Line> lines_;
  bool bom_ = false;
  std::string newline_;
};
