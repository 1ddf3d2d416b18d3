#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "data/textfile.h"

// A text, given as such or as a file opened to be read, walked line by line.
// A file is read as it is walked, a block at a time into a buffer that one
// line at most fills, and no index of the lines is kept: reading a file
// costs little more memory than its longest line. Shared by the Touchstone
// and goal readers.
//
// A line ends at LF, CR LF or a lone CR; a last line without an end counts;
// a Ctrl-Z ends the text; a leading UTF-8 byte-order mark belongs to no line.
class TLines {
 public:
  // Opens the regular file `name` in place of the text; it is read when the
  // lines are walked. Fails as TFileReader::Open does, leaving no text.
  bool Load(const std::string& name, std::string& error, bool* missing = nullptr);
  void Assign(std::string_view text);
  // Lets go of the text or the file.
  void Clear();
  bool IsEmpty() const { return !FFile.IsOpen() && FText.empty(); }
  // The number of lines: one walk over the text.
  int Count() const;

  // Walks the lines in order. A line's text stays valid until the next one
  // is asked for.
  class Walker {
   public:
    explicit Walker(const TLines& lines);
    // The next line without its end; false after the last, or when the file
    // could not be read on (Error() then says why).
    bool Next(std::string_view& line);
    // Where in the text the last line begins, and the text's size.
    std::uint64_t Offset() const { return FLineOffset; }
    std::uint64_t Size() const { return FSize; }
    const std::string& Error() const { return FError; }

    // The text read and not yet walked, from the start of the next line:
    // a reader may find a line's end in it itself and then Take the line,
    // as Next would have given it, without a second look for the end.
    const char* Begin() const { return FStart; }
    const char* End() const { return FEnd; }
    std::uint64_t NextOffset() const { return FStartOffset; }
    // Whether the line that ends with the LF or CR at `lineEnd` (in
    // [Begin(), End())) can be taken: not when it ends with a CR last in
    // what is read, which may be the first half of CR LF.
    bool CanTake(const char* lineEnd) const { return !(*lineEnd == '\r' && lineEnd + 1 == FEnd && !FAtEnd); }
    // Takes that line, as Next would have given it.
    void Take(const char* lineEnd) {
      const char* next = lineEnd + 1;
      if (*lineEnd == '\r' && next < FEnd && *next == '\n') ++next;
      FLineOffset = FStartOffset;
      FStartOffset += std::uint64_t(next - FStart);
      FStart = next;
    }

   private:
    // Reads on, keeping the bytes from FStart on; false when nothing more
    // came (the end, or an error).
    bool Refill();

    const TFileReader* FFile = nullptr;
    struct Free {
      void operator()(char* block) const noexcept;
    };
    std::unique_ptr<char, Free> FBuffer;
    std::size_t FCapacity = 0;
    const char* FStart = nullptr;  // the rest not yet walked
    const char* FEnd = nullptr;    // of what has been read
    std::uint64_t FStartOffset = 0;  // of FStart in the text
    std::uint64_t FLineOffset = 0;
    std::uint64_t FSize = 0;
    bool FAtEnd = false;  // everything read, or a Ctrl-Z seen
    std::string FError;
  };

  template <typename Visit>
  void ForEach(Visit visit) const {
    Walker walker(*this);
    std::string_view line;
    while (walker.Next(line)) visit(line);
  }

 private:
  std::string FText;
  TFileReader FFile;
};
