#include "data/textlines.h"

#include <algorithm>
#include <cstring>

void TLines::Clear() {
  FText.clear();
  FText.shrink_to_fit();
  FLines.clear();
  FLines.shrink_to_fit();
}

void TLines::Assign(std::string text) {
  Clear();
  if (auto z = text.find('\x1A'); z != std::string::npos) text.resize(z);
  FText = std::move(text);
  const char* base = FText.data();
  // A UTF-8 byte-order mark belongs to no line.
  const char* p = FText.compare(0, 3, "\xEF\xBB\xBF") == 0 ? base + 3 : base;
  const char* end = base + FText.size();
  auto emit = [&](const char* from, const char* to) {
    FLines.emplace_back(std::size_t(from - base), std::size_t(to - from));
  };
  // Room for the lines, judged from how many the start of the text holds.
  if (!FText.empty()) {
    const std::size_t sample = std::min<std::size_t>(FText.size(), 1 << 16);
    const std::size_t perSample = std::size_t(std::count(base, base + sample, '\n')) + 1;
    const std::size_t expected = perSample * FText.size() / sample;
    FLines.reserve(expected + expected / 16 + 16);
  }
  // Most files end their lines with LF alone: then one search a line will do.
  if (!std::memchr(p, '\r', std::size_t(end - p))) {
    while (p < end) {
      const char* nl = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
      emit(p, nl ? nl : end);
      p = nl ? nl + 1 : end;
    }
  }
  while (p < end) {
    const char* nl = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
    const char* segmentEnd = nl ? nl : end;
    bool endedByCrLf = false;
    // A CR ends a line of its own; CR LF ends one line.
    while (const char* cr = static_cast<const char*>(std::memchr(p, '\r', std::size_t(segmentEnd - p)))) {
      emit(p, cr);
      p = cr + 1;
      if (p == segmentEnd) {
        endedByCrLf = nl != nullptr;
        break;
      }
    }
    if (!endedByCrLf && (nl || p < segmentEnd)) emit(p, segmentEnd);
    p = nl ? nl + 1 : end;
  }
  if (FLines.capacity() - FLines.size() > FLines.size() / 8) FLines.shrink_to_fit();
}
