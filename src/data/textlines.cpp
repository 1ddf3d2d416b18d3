#include "data/textlines.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Blocks of this size are read at a time: large enough that the calls cost
// nothing, small enough to stay in the cache while they are walked.
constexpr std::size_t kBlock = std::size_t(1) << 18;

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

bool TLines::Load(const std::string& name, std::string& error, bool* missing) {
  Clear();
  return FFile.Open(name, error, missing);
}

void TLines::Assign(std::string_view text) {
  Clear();
  FText.assign(text);
}

void TLines::Clear() {
  FFile.Close();
  std::string().swap(FText);
}

int TLines::Count() const {
  int count = 0;
  ForEach([&count](std::string_view) { ++count; });
  return count;
}

TLines::Walker::Walker(const TLines& lines) {
  if (lines.FFile.IsOpen()) {
    FFile = &lines.FFile;
    FSize = FFile->Size();
    while (FEnd - FStart < 3 && Refill()) {
    }
  } else {
    FStart = lines.FText.data();
    FEnd = FStart + lines.FText.size();
    FSize = lines.FText.size();
    FAtEnd = true;
  }
  if (FEnd - FStart >= 3 && std::memcmp(FStart, "\xEF\xBB\xBF", 3) == 0) {
    FStart += 3;
    FStartOffset = 3;
  }
}

void TLines::Walker::Free::operator()(char* block) const noexcept { std::free(block); }

bool TLines::Walker::Refill() {
  if (FAtEnd || !FFile) return false;
  const std::size_t kept = std::size_t(FEnd - FStart);
  // What was walked goes.
  if (kept > 0 && FBuffer && FStart != FBuffer.get()) std::memmove(FBuffer.get(), FStart, kept);
  // A line longer than the buffer makes it grow, never beyond what the file
  // still holds. The block is resized in place where it can be: a large
  // one keeps its pages, and two copies of a long line are never held.
  if (!FBuffer || kept + kBlock > FCapacity) {
    const std::uint64_t rest = FSize - FStartOffset + 1;
    const std::size_t capacity =
        std::size_t(std::min<std::uint64_t>(std::max(kBlock * 4, kept + std::max(kBlock, kept / 2)), rest));
    char* larger = static_cast<char*>(std::realloc(FBuffer.get(), capacity));
    if (!larger) throw std::bad_alloc();
    (void)FBuffer.release();
    FBuffer.reset(larger);
    FCapacity = capacity;
  }
  FStart = FBuffer.get();
  FEnd = FStart + kept;
  const std::uint64_t offset = FStartOffset + kept;
  const long long got = FFile->ReadAt(offset, FBuffer.get() + kept, FCapacity - kept, FError);
  if (got <= 0) {
    FAtEnd = true;
    return false;
  }
  FEnd += got;
  if (offset + std::uint64_t(got) >= FSize) FAtEnd = true;
  return true;
}

bool TLines::Walker::Next(std::string_view& line) {
  if (!FError.empty()) return false;
  const char* scanned = FStart;  // no break before here
  for (;;) {
    const char* stop = NextBreak(scanned, FEnd);
    // A CR at the end of what is read may be the first half of CR LF.
    const bool whole = stop < FEnd && !(*stop == '\r' && stop + 1 == FEnd && !FAtEnd);
    if (whole || FAtEnd) {
      if (stop == FEnd || *stop == '\x1A') {
        // The last line, without an end; a Ctrl-Z ends the text where it stands.
        const bool some = stop > FStart;
        line = std::string_view(FStart, std::size_t(stop - FStart));
        FLineOffset = FStartOffset;
        FStartOffset += std::uint64_t(FEnd - FStart);
        FStart = FEnd;
        FAtEnd = true;
        return some;
      }
      line = std::string_view(FStart, std::size_t(stop - FStart));
      const char* next = stop + 1;
      if (*stop == '\r' && next < FEnd && *next == '\n') ++next;
      FLineOffset = FStartOffset;
      FStartOffset += std::uint64_t(next - FStart);
      FStart = next;
      return true;
    }
    const std::size_t seen = std::size_t(stop - FStart);
    if (!Refill()) {
      if (!FError.empty()) return false;
      scanned = FStart + seen;  // the end came: take what is there
      continue;
    }
    scanned = FStart + seen;
  }
}
