/*
 * Checks how numbers become short texts such as "1.2k", and that the cached texts keep their
 * address. PrettifyNumber has integer, float and double forms that agree on whole numbers but
 * treat fractions differently. The suffix table, the append and prepend caches and the type names
 * are tested on their own.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "game/Utils/Extensions/StringExtensions.h"

using game::StringExtensions;

namespace game {
// Placed in a namespace so that GetStateName has a qualifier to strip.
struct SortingState {};
}  // namespace game

TEST(StringExtensions, PrettifyNumberTruncatesToOneDecimalWithSuffix) {
  struct Case {
    std::uint64_t value;
    const char* text;
  };
  // The decimal is cut, not rounded: 1999 gives 1.9k, and 999999 stays 999.9k instead of becoming
  // 1000k. A zero decimal is dropped, so 4099 (4.09) reads 4k while 4100 reads 4.1k.
  const Case cases[] = {
      {0, "0"},
      {7, "7"},
      {999, "999"},
      {1000, "1k"},
      {1234, "1.2k"},
      {1999, "1.9k"},
      {4099, "4k"},
      {4100, "4.1k"},
      {999999, "999.9k"},
      {1000000, "1M"},
      {1500000, "1.5M"},
      {2147483647, "2.1B"},
      {1000000000000ull, "1T"},
      {1000000000000000ull, "1aa"},
      {std::numeric_limits<std::uint64_t>::max(), "18.4ab"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StringExtensions::PrettifyNumber(c.value), c.text) << c.value;
    // Larger values don't fit an int, and the cast would change them.
    if (c.value <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
      EXPECT_EQ(StringExtensions::PrettifyNumber(static_cast<int>(c.value)), c.text) << c.value;
    }
    // Below 2^53 a double holds every whole number exactly. The largest 64-bit value would be
    // rounded by the cast, so it is left out.
    if (c.value < (1ull << 53)) {
      EXPECT_EQ(StringExtensions::PrettifyNumber(static_cast<double>(c.value)), c.text) << c.value;
    }
  }
}

TEST(StringExtensions, PrettifyNumberOfFractionsAndOddInputs) {
  EXPECT_EQ(StringExtensions::PrettifyNumber(12.9f), "12");   // the float form truncates first
  EXPECT_EQ(StringExtensions::PrettifyNumber(12.5), "12.5");  // the double form keeps the fraction
  EXPECT_EQ(StringExtensions::PrettifyNumber(1999.99f), "1.9k");
  EXPECT_EQ(StringExtensions::PrettifyNumber(-5), "-5");
  // The last suffix is "bz" (10^168); beyond it the number grows instead of overrunning the table.
  EXPECT_TRUE(StringExtensions::PrettifyNumber(5e168).ends_with("bz"));
  // 10^171 is 1000 times 10^168; with no suffix after "bz", the number in front grows to four
  // digits.
  EXPECT_EQ(StringExtensions::PrettifyNumber(1e171), "1000bz");
  EXPECT_EQ(StringExtensions::PrettifyNumber(std::numeric_limits<double>::quiet_NaN()), "nan");
  EXPECT_EQ(StringExtensions::PrettifyNumber(std::numeric_limits<double>::infinity()), "inf");
}

// The index is the power of 1000: 4 is 10^12 and 56 is 10^168. "aa" to "az" fill 5 to 30, "ba" to
// "bz" fill 31 to 56, and an index past the end gives an empty text.
TEST(StringExtensions, SuffixTableRunsFromKToBz) {
  EXPECT_EQ(StringExtensions::Suffix(0), "");
  EXPECT_EQ(StringExtensions::Suffix(4), "T");
  EXPECT_EQ(StringExtensions::Suffix(5), "aa");
  EXPECT_EQ(StringExtensions::Suffix(30), "az");
  EXPECT_EQ(StringExtensions::Suffix(31), "ba");
  EXPECT_EQ(StringExtensions::Suffix(56), "bz");
  EXPECT_EQ(StringExtensions::Suffix(57), "");
}

TEST(StringExtensions, CachedTextsAreTheSameObjectPerNumberAndText) {
  const std::string& a = StringExtensions::GetCachedAppend(1.5, "k");
  const std::string& b = StringExtensions::GetCachedAppend(1.5, "k");
  // Compares addresses, not texts: the second call must return the stored string, not build an
  // equal one.
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(a, "1.5k");
  EXPECT_EQ(StringExtensions::GetCachedAppend(1.5, "M"), "1.5M");
  EXPECT_EQ(StringExtensions::GetCachedPrepend(3.0, "x"), "x3");
  EXPECT_EQ(StringExtensions::GetCachedPrepend(std::uint64_t{42}, "+"), "+42");
  // Both numbers shorten to 1.2k and share one stored string.
  EXPECT_EQ(&StringExtensions::PrettifyNumber(1234), &StringExtensions::PrettifyNumber(1299));
  // Many misses later the first reference still reads the same (node-based caches).
  for (int i = 0; i < 5000; ++i) StringExtensions::GetCachedAppend(static_cast<double>(i) + 0.25, "k");
  // None of the 5000 numbers is 1.5, so nothing refreshed this entry. A cache that moved or
  // dropped its strings while growing would leave the reference dangling.
  EXPECT_EQ(a, "1.5k");
}

TEST(StringExtensions, StateNameIsTheBareTypeName) {
  EXPECT_EQ(StringExtensions::GetStateName<game::SortingState>(), "SortingState");
  EXPECT_EQ(StringExtensions::GetStateName<int>(), "int");
  EXPECT_EQ(&StringExtensions::GetStateName<game::SortingState>(),
            &StringExtensions::GetStateName<game::SortingState>());
}
