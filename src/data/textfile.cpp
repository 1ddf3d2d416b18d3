#include "data/textfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

bool ReadWholeFile(const std::string& name, std::string& text, std::string& error) {
  std::FILE* f = std::fopen(name.c_str(), "rb");
  if (!f) {
    error = "Cannot open " + name + ": " + std::strerror(errno);
    return false;
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> guard(f, &std::fclose);
  std::error_code ec;
  const auto size = std::filesystem::file_size(name, ec);
  if (!ec) text.reserve(text.size() + std::size_t(size));
  // Straight into the string, a block at a time: each block is cleared and
  // filled while it is still in the cache.
  constexpr std::size_t kBlock = 1 << 18;
  for (;;) {
    const std::size_t start = text.size();
    // Stay within the room reserved; past it the file grew, read on.
    const std::size_t room = text.capacity() - start;
    if (room == 0) {
      // Full as announced: grow only when the file really goes on.
      char probe[1 << 12];
      const std::size_t got = std::fread(probe, 1, sizeof probe, f);
      text.append(probe, got);
      if (got < sizeof probe) break;
      text.reserve(2 * text.capacity());
      continue;
    }
    const std::size_t block = std::min(room, kBlock);
    text.resize(start + block);
    const std::size_t got = std::fread(text.data() + start, 1, block, f);
    text.resize(start + got);
    if (got < block) break;
  }
  if (std::ferror(f)) {
    error = "Cannot read " + name + ": " + std::strerror(errno);
    return false;
  }
  return true;
}
