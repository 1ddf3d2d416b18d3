#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A regular file open for reading, with its size at opening: nothing beyond
// that size is read, so a file that grows meanwhile cannot keep a reader
// busy. Anything but a regular file (a folder, a FIFO, a device) is refused
// before it is opened: a FIFO would block and a device may never end.
class TFileReader {
 public:
  TFileReader() = default;
  ~TFileReader() { Close(); }
  TFileReader(TFileReader&& other) noexcept;
  TFileReader& operator=(TFileReader&& other) noexcept;
  TFileReader(const TFileReader&) = delete;
  TFileReader& operator=(const TFileReader&) = delete;

  // Opens the regular file `name` (links followed). On failure returns false
  // with a message "cannot open <name>: <reason>" (or "cannot read ...");
  // `missing`, when given, tells whether no such file exists.
  bool Open(const std::string& name, std::string& error, bool* missing = nullptr);
  void Close();
  bool IsOpen() const { return FFd >= 0; }
  std::uint64_t Size() const { return FSize; }
  // Reads at most `count` bytes from `offset` on, never beyond Size():
  // how many were read, 0 at the end (also of a file that shrank), -1 with
  // "cannot read <name>: <reason>" in `error`.
  long long ReadAt(std::uint64_t offset, char* buffer, std::size_t count, std::string& error) const;

 private:
  int FFd = -1;
  std::uint64_t FSize = 0;
  std::string FName;
};

// Appends the bytes of the regular file `name` to `text`, as TFileReader
// reads them; false with its message on failure.
bool ReadWholeFile(const std::string& name, std::string& text, std::string& error,
                   bool* missing = nullptr);
