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
  if (!ec) text.reserve(std::size_t(size));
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
