// Copyright 2026 the Velmora authors. SPDX-License-Identifier: Apache-2.0
// The reader both desktop stand-ins parse their environment variables with:
// what a number, a size and a word accept, and where the cursor stops.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "stand_in_settings/setting_reader.h"

namespace velmora::settings {
namespace {

// `max` is held as 64 bits but cast to uint32 when used. `value` and `rest` are checked only for
// accepted cases.
struct NumberCase {
  const char* name;
  const char* text;
  std::uint64_t max;
  bool accepted;
  std::uint32_t value;  // when accepted
  const char* rest;     // what is left after the read, when accepted
};

// Makes gtest print a case by its name.
void PrintTo(const NumberCase& c, std::ostream* out) { *out << c.name; }

class NumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberTest, ReadsDigitsUpToTheLimit) {
  const NumberCase& c = GetParam();
  SettingReader in{c.text};
  // Seeded with 12345 so the test can show that a refused read leaves the value alone.
  std::uint32_t value = 12345;
  // A max of 0xffffffff becomes uint32's largest value, the limit that means no limit.
  EXPECT_EQ(in.number(&value, static_cast<std::uint32_t>(c.max)), c.accepted);
  if (c.accepted) {
    EXPECT_EQ(value, c.value);
    EXPECT_STREQ(in.p, c.rest);
  } else {
    EXPECT_EQ(value, 12345u) << "a refused number is not stored";
    EXPECT_EQ(in.p, c.text) << "a refused number does not move the cursor";
  }
}

// Case names become the test-name suffixes, so each must be unique and a valid identifier.
// "4294967296" is 2^32, one past uint32, and reads as 0xffffffff. The 23-digit case under a limit
// of 1000 is refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, NumberTest,
    ::testing::Values(
        NumberCase{"Zero", "0", 16, true, 0, ""}, NumberCase{"AtTheLimit", "16", 16, true, 16, ""},
        NumberCase{"PastTheLimit", "17", 16, false, 0, ""},
        NumberCase{"StopsAtTheFirstNonDigit", "30:open", 100, true, 30, ":open"},
        NumberCase{"LeadingZeros", "007", 16, true, 7, ""},
        NumberCase{"NoDigit", "x1", 16, false, 0, ""}, NumberCase{"Empty", "", 16, false, 0, ""},
        NumberCase{"NoSign", "-1", 16, false, 0, ""}, NumberCase{"NoPlus", "+1", 16, false, 0, ""},
        NumberCase{"NoSpace", " 1", 16, false, 0, ""},
        NumberCase{"PastTheTypeReadsAsItsLargest", "4294967296", 0xffffffff, true, 0xffffffff, ""},
        NumberCase{"FarPastEveryType", "99999999999999999999999", 1000, false, 0, ""}),
    [](const auto& test) { return std::string(test.param.name); });

// A limit of the type's largest value is no limit: a longer number reads as
// that largest value instead of wrapping round.
TEST(SettingReaderTest, ANumberTooLargeForItsTypeReadsAsTheLargestValue) {
  // With int64's largest value as the limit, a 23-digit number saturates to it, and the cursor
  // still stops at the ','.
  SettingReader in{"99999999999999999999999,"};
  std::int64_t value = 0;
  ASSERT_TRUE(in.number(&value, std::numeric_limits<std::int64_t>::max()));
  EXPECT_EQ(value, std::numeric_limits<std::int64_t>::max());
  EXPECT_STREQ(in.p, ",");

  // The same saturation holds for uint64 at its largest value.
  SettingReader wide{"99999999999999999999999"};
  std::uint64_t unsigned_value = 0;
  ASSERT_TRUE(wide.number(&unsigned_value, std::numeric_limits<std::uint64_t>::max()));
  EXPECT_EQ(unsigned_value, std::numeric_limits<std::uint64_t>::max());
}

// The separator is a lowercase 'x', and 8192 is accepted as a bound on both numbers; the cursor
// stops after the height.
TEST(SettingReaderTest, SizeIsTwoBoundedNumbersAroundAnX) {
  std::int32_t width = 0;
  std::int32_t height = 0;
  SettingReader ok{"640x480:rest"};
  ASSERT_TRUE(ok.size(&width, &height, 8192));
  EXPECT_EQ(width, 640);
  EXPECT_EQ(height, 480);
  EXPECT_STREQ(ok.p, ":rest");

  // Each of these is refused: a missing part, an uppercase 'X' or '*', or a side of 8193.
  for (const char* bad : {"640", "640x", "640X480", "x480", "640x8193", "8193x480", "640*480"}) {
    SettingReader in{bad};
    EXPECT_FALSE(in.size(&width, &height, 8192)) << bad;
  }
}

// take(word) needs the whole word at the cursor: "disconnected" is refused on "disconnect=30", as
// is '=' while the cursor is at 'd'.
TEST(SettingReaderTest, WordsAndCharactersMatchOnlyWhatIsThere) {
  SettingReader in{"disconnect=30"};
  EXPECT_FALSE(in.take("disconnected"));
  EXPECT_FALSE(in.take('='));
  EXPECT_TRUE(in.take("disconnect"));
  // at() only looks at the character; take() then moves past it.
  EXPECT_TRUE(in.at('='));
  EXPECT_TRUE(in.take('='));
  EXPECT_FALSE(in.done());
  std::uint64_t frames = 0;
  EXPECT_TRUE(in.number(&frames, 100));
  // Reading "30" consumed the rest, so the reader is done.
  EXPECT_TRUE(in.done());
  EXPECT_FALSE(in.take('x')) << "nothing is taken past the end";
}

TEST(SettingReaderTest, ComplaintNamesTheLibraryTheVariableAndWhatWasExpected) {
  ::testing::internal::CaptureStderr();
  // Expected output: the library, ": ignoring ", the variable, the quoted value, then the
  // expectation in parentheses.
  complain("velmora stand-in", "VELMORA_X", "fast", "a number");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "velmora stand-in: ignoring VELMORA_X=\"fast\" (expected a number)\n");
}

}  // namespace
}  // namespace velmora::settings
