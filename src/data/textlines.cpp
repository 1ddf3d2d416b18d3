#include "data/textlines.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

bool IsBreak(char c) { return c == '\n' || c == '\r' || c == '\x1A'; }

// The first LF, CR or Ctrl-Z at or after p, or end: one pass finds all three,
// sixteen bytes at a time where the processor allows.
const char* NextBreak(const char* p, const char* end) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i eof = _mm_set1_epi8('\x1A');
  while (end - p >= 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr)),
                                     _mm_cmpeq_epi8(v, eof));
    if (const int mask = _mm_movemask_epi8(hit)) return p + __builtin_ctz(unsigned(mask));
    p += 16;
  }
#endif
  while (p < end && !IsBreak(*p)) ++p;
  return p;
}

}  // namespace

void TLines::Clear() {
  FText.clear();
  FText.shrink_to_fit();
  FLines.clear();
  FLines.shrink_to_fit();
}

void TLines::Assign(std::string text) {
  Clear();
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
  // A line ends at LF, CR LF or a lone CR; a last line without an end
  // counts; a Ctrl-Z ends the text.
  while (p < end) {
    const char* stop = NextBreak(p, end);
    if (stop == end || *stop == '\x1A') {
      if (stop > p) emit(p, stop);
      end = stop;
      break;
    }
    emit(p, stop);
    p = stop + 1;
    if (*stop == '\r' && p < end && *p == '\n') ++p;
  }
  FText.resize(std::size_t(end - base));
  if (FLines.capacity() - FLines.size() > FLines.size() / 8) FLines.shrink_to_fit();
}
