// The plain number reading and the label format on arbitrary texts.

#include <charconv>
#include <cstring>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/generalnumber.h"
#include "data/numread.h"
#include "data/numread_inline.h"
#include "data/ulimits.h"
#include "data/uutils.h"
#include "fuzz_check.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The text after leading blanks and the sign, as from_chars wants it.
std::string_view Body(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  return text.substr(i);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(bytes), size);
  double value = 0;
  const bool readable = ReadPlainNumber(text, value);
  FUZZ_CHECK(PlainNumberOr0(text) == (readable ? value : 0.0) ||
             (readable && std::isnan(value) && std::isnan(PlainNumberOr0(text))));
  const std::size_t prefix = PlainNumberPrefix(text);
  FUZZ_CHECK(prefix <= text.size());

  if (readable) {
    FUZZ_CHECK(!text.empty() && text.size() <= 255);
    FUZZ_CHECK(text.back() != ' ');
    const std::string_view body = Body(text);
    const bool word = !body.empty() && !IsDigit(body[0]) && body[0] != '.';
    if (!word) {
      // A decimal text is read whole, and from_chars agrees unless the value
      // lies outside the doubles.
      FUZZ_CHECK(prefix == text.size());
      double expected = 0;
      const auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), expected);
      FUZZ_CHECK(end == body.data() + body.size());
      if (ec == std::errc()) FUZZ_CHECK(std::abs(value) == std::abs(expected));
      else FUZZ_CHECK(std::isinf(value) || value == 0.0);
    }
  }

  // The reader's in-place reading of the first word agrees with the plain
  // reading of that word, to the bit, and ends where the word ends.
  if (!text.empty() && static_cast<unsigned char>(text[0]) > 0x21) {
    std::size_t wordEnd = 0;
    while (wordEnd < text.size() && static_cast<unsigned char>(text[wordEnd]) > 0x21) ++wordEnd;
    double inPlace = 0;
    const char* end = ReadPlainNumberWord(text.data(), text.data() + text.size(), inPlace);
    double whole = 0;
    const bool wordReadable = ReadPlainNumber(text.substr(0, wordEnd), whole);
    FUZZ_CHECK((end != nullptr) == wordReadable);
    if (end) {
      FUZZ_CHECK(end == text.data() + wordEnd);
      FUZZ_CHECK(std::memcmp(&inPlace, &whole, sizeof whole) == 0);
    }
  }

  // The label format reads back within its four decimals.
  if (readable && std::isfinite(value) && std::abs(value) < 1e12) {
    double back = 0;
    FUZZ_CHECK(ReadPlainNumber(FloatToStrFine(value), back));
    FUZZ_CHECK(std::abs(back - value) <= 0.00005 + 1e-9 * std::abs(value));
  }
  if (readable) FUZZ_CHECK(!FloatToStrFine(value, ',').empty());
  // Every finite number's label text reads back, however large, and the
  // exponent form reads back exactly, with either separator.
  if (readable && std::isfinite(value)) {
    double back = 0;
    FUZZ_CHECK(ReadPlainNumber(FloatToStrFine(value), back));
    FUZZ_CHECK(ReadPlainNumber(FloatToStrExponent(value), back) && back == value);
    FUZZ_CHECK(ReadRangeText(FloatToStrExponent(value, ','), back) && back == value);
  }

  // Range texts: the first comma stands for the point.
  double range = 0;
  std::string swapped(text);
  if (auto comma = swapped.find(','); comma != std::string::npos) swapped[comma] = '.';
  FUZZ_CHECK(ReadRangeText(text, range) == ReadPlainNumber(swapped, value));

  TLimits limits;
  int events = 0;
  limits.OnFromFrequencyChanged = [&] { ++events; };
  limits.SetFrom(text);
  FUZZ_CHECK(events <= 1);
  return 0;
}
