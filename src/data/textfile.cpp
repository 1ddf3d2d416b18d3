#include "data/textfile.h"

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
  if (!ec && size > 0) {
    // Straight into the string: no second copy of a large file.
    const std::size_t start = text.size();
    text.resize(start + std::size_t(size));
    text.resize(start + std::fread(text.data() + start, 1, std::size_t(size), f));
  }
  char buffer[1 << 16];
  for (;;) {
    const std::size_t got = std::fread(buffer, 1, sizeof buffer, f);
    text.append(buffer, got);
    if (got < sizeof buffer) break;
  }
  if (std::ferror(f)) {
    error = "Cannot read " + name + ": " + std::strerror(errno);
    return false;
  }
  return true;
}
