#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "data/numread.h"
#include "data/pairstore.h"

#if defined(__SANITIZE_ADDRESS__)
#define CRV_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CRV_ASAN 1
#endif
#endif

#ifdef CRV_ASAN
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace {

std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

void ExpectHolds(const TPairStore& store, const std::vector<double>& values, const char* what) {
  ASSERT_EQ(store.Size(), values.size() / 2) << what;
  for (std::size_t i = 0; i < store.Size(); ++i) {
    const TDataPair pair = store.Get(i);
    ASSERT_EQ(Bits(pair.FirstValue), Bits(values[2 * i])) << what << ": value " << 2 * i;
    ASSERT_EQ(Bits(pair.SecondValue), Bits(values[2 * i + 1])) << what << ": value " << 2 * i + 1;
  }
}

// Values are stored in two, four or eight bytes, as narrow as every value
// stored allows, and each reads back bit for bit.
TEST(PairStoreTest, ValuesTakeTheNarrowestWidthThatHoldsThemExactly) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case { std::vector<double> values; int width; } cases[] = {
      {{0.5, 0.3}, 2},
      {{-0.0, 0.0}, 2},
      {{-12.25, 204.7}, 2},
      {{2047, -0.002047}, 2},
      {{1e-15, 2.047e-12}, 2},
      {{2048, 0}, 4},            // more than 11 bits
      {{1e-16, 0}, 4},           // more than 15 places
      {{0.1234567, -67.108863}, 4},
      {{1e-22, 6.7108863e-15}, 4},
      {{67108864, 0}, 8},        // more than 26 bits
      {{1e-23, 0}, 8},           // more than 22 places
      {{0.1 + 0.2, 0}, 8},       // no short decimal gives this double
      {{9.9988156591627e-01, -1.2565750475362e-02}, 8},
      {{inf, -inf}, 8},
      {{std::numeric_limits<double>::quiet_NaN(), 0}, 8},
      {{4.9e-324, 0}, 8},
      {{1e300, 0}, 8},
  };
  for (const auto& c : cases) {
    TPairStore store;
    for (std::size_t i = 0; i < c.values.size(); i += 2) store.Append(c.values[i], c.values[i + 1]);
    EXPECT_EQ(store.Width(), c.width) << c.values[0] << " " << c.values[1];
    ExpectHolds(store, c.values, "appended");
  }
}

// Numbers appended as read from text, digits and places, are stored as
// their values are: at the same width, each reading back bit for bit.
TEST(PairStoreTest, NumbersAsReadAreStoredAsTheirValues) {
  const std::vector<std::vector<std::string>> cases = {
      {".5", ".3", "-12.25", "204.7", "-0", "0.000"},
      {"2047", "-.002047", "1e-15", "2.047e-12", "-2.047e-12", "0"},
      {"2048", ".5"},                          // 12 bits: four bytes
      {".0000000000000001", "-.5"},            // 16 places: four bytes
      {".5", "-.5", "67108863", "-.67108863"},  // widened by the third
      {"1e-22", "-6.7108863e-15", "22e-23", "1"},
      {"67108864", ".5"},                      // 27 bits: eight bytes
      {"1e-23", ".5"},                         // 23 places
      {".5", "5e2", "12.5e1", "-.25"},         // digits before an exponent
      {"00000000000000000000.5", ".5"},         // more digits than kept
      {".5", ".25", "inf", "nan", ".125", "0.1234567890123"},
  };
  for (const auto& words : cases) {
    TPairStore read, plain;
    read.Reserve(words.size());  // room ahead, as the reader makes it
    std::vector<double> values;
    for (std::size_t i = 0; i + 1 < words.size(); i += 2) {
      TReadNumber pair[2];
      for (int k = 0; k < 2; ++k) {
        const std::string& word = words[i + std::size_t(k)];
        ASSERT_NE(ReadPlainNumberWord(word.data(), word.data() + word.size(), pair[k]), nullptr) << word;
        double v = 0;
        ASSERT_TRUE(ReadPlainNumber(word, v)) << word;
        values.push_back(v);
      }
      read.AppendRead(pair[0], pair[1]);
      plain.Append(values[i], values[i + 1]);
    }
    EXPECT_EQ(read.Width(), plain.Width()) << words[0] << " " << words[1];
    for (std::size_t i = 0; i < read.Size(); ++i) {
      const TDataPair got = read.Get(i), expected = plain.Get(i);
      EXPECT_EQ(Bits(got.FirstValue), Bits(expected.FirstValue)) << words[2 * i];
      EXPECT_EQ(Bits(got.SecondValue), Bits(expected.SecondValue)) << words[2 * i + 1];
    }
    ExpectHolds(plain, values, "appended");
  }
}

// A value that needs more room widens every value already stored, wherever
// it comes: appended, or set in place.
TEST(PairStoreTest, WideningKeepsEveryValue) {
  std::mt19937_64 random(7);
  std::vector<double> values;
  TPairStore store;
  for (int i = 0; i < 3000; ++i) {
    // Short decimals of one to four places, then wider ones.
    const int places = 1 + i % 4;
    const double v = double(std::int64_t(random() % 2001) - 1000) / std::pow(10.0, places);
    values.push_back(i == 1500 ? 0.1234567 : i == 2500 ? 1.0 / 3.0 : v);
    if (values.size() % 2 == 0) store.Append(values[values.size() - 2], values.back());
    if (i == 1499) EXPECT_EQ(store.Width(), 2);
    if (i == 2499) EXPECT_EQ(store.Width(), 4);
  }
  EXPECT_EQ(store.Width(), 8);
  ExpectHolds(store, values, "appended");

  TPairStore set;
  set.Resize(values.size() / 2);
  ExpectHolds(set, std::vector<double>(values.size(), 0.0), "resized");
  for (std::size_t i = values.size() / 2; i-- > 0;) set.Set(i, TDataPair{values[2 * i], values[2 * i + 1]});
  ExpectHolds(set, values, "set from the end");
}

// While one lives, the blocks the heap hands out are full of 0xFF bytes, so
// a value read before it is written decodes as the widest code there is.
// The address sanitizer fills fresh blocks itself and holds freed ones back,
// so there its allocation hook fills them; elsewhere filled blocks of the
// sizes asked for are freed first, and the allocator hands them back first.
class HeapOfOnes {
 public:
  explicit HeapOfOnes(std::initializer_list<std::size_t> sizes) {
#ifdef CRV_ASAN
    static const int installed = __sanitizer_install_malloc_and_free_hooks(
        [](const volatile void* block, std::size_t size) {
          if (filling) std::memset(const_cast<void*>(block), 0xFF, size);
        },
        [](const volatile void*) {});
    EXPECT_NE(installed, 0) << "the allocation hook was not taken";
    (void)sizes;
#else
    for (std::size_t size : sizes) {
      auto* block = new std::uint8_t[size];
      std::memset(block, 0xFF, size);
      delete[] block;
    }
#endif
    filling = true;
  }
  ~HeapOfOnes() { filling = false; }
  HeapOfOnes(const HeapOfOnes&) = delete;
  HeapOfOnes& operator=(const HeapOfOnes&) = delete;

 private:
  static inline bool filling = false;
};

// A widening re-encodes only the values written so far: never the two
// slots of a pair being appended, which hold whatever the heap left there
// (a code of all ones names 31 decimal places, past the table of powers).
TEST(PairStoreTest, WideningReadsOnlyWrittenValues) {
  const std::vector<double> values = {0.5, 0.25, 2048, 0.5, 0.1 + 0.2, -1};
  TPairStore store;
  {
    // The blocks of 16 pairs at two, four and eight bytes a value.
    const HeapOfOnes heap{64, 128, 256};
    store.Append(values[0], values[1]);
    EXPECT_EQ(store.Width(), 2);
    store.Append(values[2], values[3]);  // 12 bits: four bytes
    EXPECT_EQ(store.Width(), 4);
    store.Append(values[4], values[5]);  // no short form: eight bytes
  }
  EXPECT_EQ(store.Width(), 8);
  ExpectHolds(store, values, "appended over a heap of ones");
}

TEST(PairStoreTest, ReserveShrinkAndClear) {
  TPairStore store;
  store.Reserve(100);
  EXPECT_EQ(store.Capacity(), 100u);
  for (int i = 0; i < 10; ++i) store.Append(i, -i);
  store.ShrinkToFit();
  EXPECT_EQ(store.Capacity(), 10u);
  ExpectHolds(store, {0, 0, 1, -1, 2, -2, 3, -3, 4, -4, 5, -5, 6, -6, 7, -7, 8, -8, 9, -9}, "shrunk");
  store.Append(0.1 + 0.2, 1);
  EXPECT_EQ(store.Width(), 8);
  store.Clear();
  EXPECT_EQ(store.Size(), 0u);
  EXPECT_EQ(store.Capacity(), 0u);
  store.Append(0.5, 0.25);
  EXPECT_EQ(store.Width(), 2);
}

}  // namespace
