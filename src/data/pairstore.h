#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

#include "data/datapair.h"
#include "data/numread_inline.h"

namespace pairstore_detail {

inline constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                          1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// A short value is a whole number of `Bits` bits, divided by a power of ten
// of at most `MostPlaces` places (counted in `PlaceBits` bits), and a sign:
// two bytes hold 11 bits and up to 15 places, four bytes 26 bits and 22.
struct ShortForm {
  int Bits;
  int PlaceBits;
  int MostPlaces;
};

constexpr ShortForm Form(int width) { return width == 2 ? ShortForm{11, 4, 15} : ShortForm{26, 5, 22}; }

[[gnu::always_inline]] inline double ShortValue(std::uint64_t code, int width) {
  const ShortForm form = Form(width);
  const std::uint64_t whole = code & ((std::uint64_t(1) << form.Bits) - 1);
  const int places = int((code >> form.Bits) & ((1u << form.PlaceBits) - 1));
  const double value = double(std::int64_t(whole)) / kPowersOfTen[places];
  return (code >> (form.Bits + form.PlaceBits)) & 1 ? -value : value;
}

// The short code of `value` at `width` with `places` places, when that
// gives back the very same double.
[[gnu::always_inline]] inline bool ShortCode(double value, int width, int places, std::uint64_t& code) {
  const ShortForm form = Form(width);
  if (places > form.MostPlaces) return false;
  const double scaled = (value < 0 ? -value : value) * kPowersOfTen[places];
  // Rounded to a whole number it must fit; NaN and infinities never do.
  if (!(scaled < double((std::uint64_t(1) << form.Bits) - 1) + 0.5)) return false;
  const std::uint64_t candidate = (std::uint64_t(std::signbit(value)) << (form.Bits + form.PlaceBits)) |
                                  (std::uint64_t(places) << form.Bits) | std::uint64_t(scaled + 0.5);
  const double back = ShortValue(candidate, width);
  if (std::memcmp(&back, &value, sizeof value) != 0) return false;
  code = candidate;
  return true;
}

// The short code at `Width` of a value read as `form`, when the form fits:
// ShortValue divides the digits by the same power of ten as the reading
// did, so the code gives back the very double read, with no check.
template <int Width>
[[gnu::always_inline]] inline bool DecimalCode(const TReadNumber& form, std::uint64_t& code) {
  constexpr ShortForm f = Form(Width);
  if (form.Places < 0 || form.Places > f.MostPlaces || form.Digits >= (std::uint64_t(1) << f.Bits)) return false;
  code = (std::uint64_t(form.Negative) << (f.Bits + f.PlaceBits)) | (std::uint64_t(form.Places) << f.Bits) |
         form.Digits;
  return true;
}

}  // namespace pairstore_detail

// The value pairs of a network, in order, stored as tightly as their values
// allow: the short decimals of a wide matrix (".5", "-12.25") take two or
// four bytes a value instead of eight. Every value reads back bit for bit as
// it was stored: a short form is used only where it gives back the very same
// double, and the store widens all its values at once when one does not fit.
class TPairStore {
 public:
  std::size_t Size() const { return FSize; }
  std::size_t Capacity() const { return FCapacity; }
  // Bytes a value takes: 2, 4 or 8.
  int Width() const { return FWidth; }

  TDataPair Get(std::size_t index) const {
    if (FWidth == 8) {
      TDataPair pair;
      std::memcpy(&pair.FirstValue, FBytes.get() + index * 16, 8);
      std::memcpy(&pair.SecondValue, FBytes.get() + index * 16 + 8, 8);
      return pair;
    }
    return GetShort(index);
  }
  // Calls `each(pair)` for the pairs from..to-1 in order: a loop over the
  // bytes at one width, for scans of millions of pairs.
  template <class F>
  void ForEach(std::size_t from, std::size_t to, F&& each) const {
    switch (FWidth) {
      case 2: return ForEachAt<2>(from, to, each);
      case 4: return ForEachAt<4>(from, to, each);
      default: return ForEachAt<8>(from, to, each);
    }
  }
  [[gnu::always_inline]] void Append(double first, double second) {
    if (FSize < FCapacity) {
      if (FWidth == 8) {
        std::memcpy(FBytes.get() + FSize * 16, &first, 8);
        std::memcpy(FBytes.get() + FSize * 16 + 8, &second, 8);
        ++FSize;
        return;
      }
      // Values of a file mostly have as many places as the one before.
      std::uint64_t a = 0, b = 0;
      if (pairstore_detail::ShortCode(first, FWidth, FPlaces, a) &&
          pairstore_detail::ShortCode(second, FWidth, FPlaces, b)) {
        Store(2 * FSize, a);
        Store(2 * FSize + 1, b);
        ++FSize;
        return;
      }
    }
    AppendShort(first, second);
  }
  // Append of two numbers as read from text.
  [[gnu::always_inline]] void AppendRead(const TReadNumber& firstForm, const TReadNumber& secondForm) {
    if (FSize < FCapacity) {
      std::uint64_t a = 0, b = 0;
      if (FWidth == 2 && pairstore_detail::DecimalCode<2>(firstForm, a) &&
          pairstore_detail::DecimalCode<2>(secondForm, b)) {
        const std::uint16_t codes[2] = {std::uint16_t(a), std::uint16_t(b)};
        std::memcpy(FBytes.get() + FSize * 4, codes, 4);
        ++FSize;
        return;
      }
      if (FWidth == 4 && pairstore_detail::DecimalCode<4>(firstForm, a) &&
          pairstore_detail::DecimalCode<4>(secondForm, b)) {
        const std::uint32_t codes[2] = {std::uint32_t(a), std::uint32_t(b)};
        std::memcpy(FBytes.get() + FSize * 8, codes, 8);
        ++FSize;
        return;
      }
    }
    Append(firstForm.Get(), secondForm.Get());
  }
  void Set(std::size_t index, const TDataPair& pair);

  // Room for `pairs` pairs in all, at the present width.
  void Reserve(std::size_t pairs);
  // Pairs of zeros added, or the last ones dropped, to hold `pairs`.
  void Resize(std::size_t pairs);
  void ShrinkToFit();
  // Lets go of everything; the next values start narrow again.
  void Clear();

 private:
  template <int W, class F>
  void ForEachAt(std::size_t from, std::size_t to, F& each) const {
    const std::uint8_t* at = FBytes.get() + from * 2 * W;
    for (std::size_t i = from; i < to; ++i, at += 2 * W) {
      TDataPair pair;
      if constexpr (W == 8) {
        std::memcpy(&pair.FirstValue, at, 8);
        std::memcpy(&pair.SecondValue, at + 8, 8);
      } else {
        using Code = std::conditional_t<W == 2, std::uint16_t, std::uint32_t>;
        Code a, b;
        std::memcpy(&a, at, W);
        std::memcpy(&b, at + W, W);
        pair.FirstValue = pairstore_detail::ShortValue(a, W);
        pair.SecondValue = pairstore_detail::ShortValue(b, W);
      }
      each(pair);
    }
  }
  TDataPair GetShort(std::size_t index) const;
  void AppendShort(double first, double second);
  // The code of `value` at `width` bytes, when that width holds it exactly.
  bool Encode(double value, int width, std::uint64_t& code);
  double Decode(std::size_t slot) const;
  void Store(std::size_t slot, std::uint64_t code) {
    std::uint8_t* at = FBytes.get() + slot * std::size_t(FWidth);
    if (FWidth == 2) {
      const std::uint16_t c = std::uint16_t(code);
      std::memcpy(at, &c, 2);
    } else if (FWidth == 4) {
      const std::uint32_t c = std::uint32_t(code);
      std::memcpy(at, &c, 4);
    } else {
      std::memcpy(at, &code, 8);
    }
  }
  // Stores value slot `slot`, widening first when it must; the first
  // `written` slots hold values to keep, the others nothing yet.
  void Put(std::size_t slot, double value, std::size_t written);
  // Every value at `width` bytes (8 should one not fit); the first
  // `written` slots carried over.
  void Widen(int width, std::size_t written);
  void Reallocate(std::size_t pairs);

  std::unique_ptr<std::uint8_t[]> FBytes;
  std::size_t FSize = 0;
  std::size_t FCapacity = 0;
  int FWidth = 2;
  // The decimal places of the value stored last in short form: the next
  // value most likely has as many.
  int FPlaces = 0;
};
