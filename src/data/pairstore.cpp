/*
 * Keeps value pairs in one byte block where every value has the same width (2, 4 or 8 bytes), and
 * value slot s sits at byte s times that width. Put encodes a value at the present width. When
 * that fails, it finds a wider width that holds the value and has Widen re-encode the stored
 * values before the value is stored.
 */
#include "data/pairstore.h"

#include <algorithm>
#include <cmath>
#include <new>

using namespace pairstore_detail;

// Width 8 copies the double's bits, so it never fails. Otherwise the remembered place count is
// tried first, then each count from 0 up. For example, 0.5 at width 2 fails at 0 places (it rounds
// to 1) and succeeds at 1 place as 5 over ten. The count that works is kept in FPlaces.
bool TPairStore::Encode(double value, int width, std::uint64_t& code) {
  if (width == 8) {
    std::memcpy(&code, &value, 8);
    return true;
  }
  const ShortForm form = Form(width);
  if (ShortCode(value, width, FPlaces, code)) return true;
  const double size = std::fabs(value);
  const double most = double((std::uint64_t(1) << form.Bits) - 1) + 0.5;
  for (int places = 0; places <= form.MostPlaces; ++places) {
    if (!(size * kPowersOfTen[places] < most)) break;  // more places only make it larger
    if (places != FPlaces && ShortCode(value, width, places, code)) {
      FPlaces = places;
      return true;
    }
  }
  return false;
}

double TPairStore::Decode(std::size_t slot) const {
  const std::uint8_t* at = FBytes.get() + slot * std::size_t(FWidth);
  if (FWidth == 2) {
    std::uint16_t code;
    std::memcpy(&code, at, 2);
    return ShortValue(code, 2);
  }
  if (FWidth == 4) {
    std::uint32_t code;
    std::memcpy(&code, at, 4);
    return ShortValue(code, 4);
  }
  double value;
  std::memcpy(&value, at, 8);
  return value;
}

void TPairStore::Put(std::size_t slot, double value, std::size_t written) {
  std::uint64_t code = 0;
  if (!Encode(value, FWidth, code)) {
    // Widths double from 2 to 4 to 8, and width 8 always encodes, so the loop ends.
    int width = FWidth * 2;
    while (!Encode(value, width, code)) width *= 2;
    Widen(width, written);
    // Encoded again at the width Widen chose, which can be 8 rather than width, with the FPlaces
    // carried over.
    Encode(value, FWidth, code);
  }
  Store(slot, code);
}

TDataPair TPairStore::GetShort(std::size_t index) const { return TDataPair{Decode(2 * index), Decode(2 * index + 1)}; }

void TPairStore::AppendShort(double first, double second) {
  if (FSize == FCapacity) Reserve(std::max<std::size_t>(16, FCapacity * 2));
  // The pair counts once both values are in; until then a widening carries
  // the values written so far and never the slots still to be written.
  Put(2 * FSize, first, 2 * FSize);
  Put(2 * FSize + 1, second, 2 * FSize + 1);
  ++FSize;
}

void TPairStore::Set(std::size_t index, const TDataPair& pair) {
  // Every stored pair is carried over on a widening, including the pair being overwritten.
  Put(2 * index, pair.FirstValue, 2 * FSize);
  Put(2 * index + 1, pair.SecondValue, 2 * FSize);
}

void TPairStore::Widen(int width, std::size_t written) {
  // Every short value has a form at any greater width; should one not, the
  // values go to full doubles.
  TPairStore wider;
  wider.FWidth = width;
  // Called while wider.FSize is still 0, so Reallocate copies nothing; FSize is set afterwards.
  wider.Reallocate(FCapacity);
  wider.FSize = FSize;
  for (std::size_t slot = 0; slot < written; ++slot) {
    std::uint64_t code = 0;
    const double value = Decode(slot);
    if (!wider.Encode(value, width, code)) {
      if (width < 8) Widen(8, written);
      return;
    }
    wider.Store(slot, code);
  }
  *this = std::move(wider);
}

void TPairStore::Reallocate(std::size_t pairs) {
  std::unique_ptr<std::uint8_t[]> bytes;
  if (pairs > 0) {
    // 16 bytes is a pair at the greatest width; this check keeps the byte count from overflowing.
    if (pairs > std::size_t(-1) / 16) throw std::bad_alloc();
    bytes.reset(new std::uint8_t[pairs * 2 * std::size_t(FWidth)]);
    if (FSize > 0) std::memcpy(bytes.get(), FBytes.get(), FSize * 2 * std::size_t(FWidth));
  }
  FBytes = std::move(bytes);
  FCapacity = pairs;
}

void TPairStore::Reserve(std::size_t pairs) {
  if (pairs > FCapacity) Reallocate(pairs);
}

void TPairStore::Resize(std::size_t pairs) {
  Reserve(pairs);
  // Zero bytes read back as +0.0 at every width; shrinking keeps the block as it is.
  if (pairs > FSize)
    std::memset(FBytes.get() + FSize * 2 * std::size_t(FWidth), 0, (pairs - FSize) * 2 * std::size_t(FWidth));
  FSize = pairs;
}

void TPairStore::ShrinkToFit() {
  if (FCapacity > FSize) Reallocate(FSize);
}

void TPairStore::Clear() { *this = TPairStore(); }
