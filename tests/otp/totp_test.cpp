// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "otp/totp.h"
#include "tests/otp/hex.h"
#include "tests/otp/totp_test_access.h"

#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace {

using namespace std::chrono_literals;
using std::chrono::system_clock;

// RFC 6238's SHA-1 seed, the ASCII text "12345678901234567890", in Base32.
constexpr std::string_view kRfcSecret = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";

system_clock::time_point at(system_clock::duration sinceEpoch) {
    return system_clock::time_point{sinceEpoch};
}

bool isSixDigits(const std::string& code) {
    return code.size() == 6 && code.find_first_not_of("0123456789") == std::string::npos;
}

struct TimedCode {
    system_clock::duration sinceEpoch;
    std::string code;
};

void PrintTo(const TimedCode& c, std::ostream* os) {
    *os << std::chrono::duration_cast<std::chrono::nanoseconds>(c.sinceEpoch).count() << "ns -> "
        << c.code;
}

class RfcSecretCodeTest : public testing::TestWithParam<TimedCode> {};

TEST_P(RfcSecretCodeTest, GivesExpectedCode) {
    EXPECT_EQ(TOTP::generate(kRfcSecret, at(GetParam().sinceEpoch)).digits, GetParam().code);
}

// RFC 6238, Appendix B, SHA-1 column: the last six of its eight digits.
INSTANTIATE_TEST_SUITE_P(Rfc6238AppendixB, RfcSecretCodeTest,
                         testing::Values(TimedCode{59s, "287082"}, TimedCode{1111111109s, "081804"},
                                         TimedCode{1111111111s, "050471"},
                                         TimedCode{1234567890s, "005924"},
                                         TimedCode{2000000000s, "279037"}));

// Appendix B's last time, 20000000000 s, lies beyond a nanosecond time_point,
// so its counter goes in directly.
TEST(Rfc6238AppendixB, TimeBeyondTheClockRange) {
    EXPECT_EQ(TotpTestAccess::codeForCounter(kRfcSecret, 20000000000 / 30), "353130");
}

// The code changes exactly when whole seconds since the epoch reach a multiple
// of 30; a fraction of a second never moves it. Codes from
// `oathtool --totp --now @<seconds> 3132333435363738393031323334353637383930`.
INSTANTIATE_TEST_SUITE_P(WindowEdges, RfcSecretCodeTest,
                         testing::Values(TimedCode{0s, "755224"}, TimedCode{29999ms, "755224"},
                                         TimedCode{30s, "287082"}, TimedCode{59999ms, "287082"},
                                         TimedCode{60s, "359152"},
                                         TimedCode{1111111109999ms, "081804"},
                                         TimedCode{1111111110s, "050471"}));

// Codes below 100000 keep their leading zeros; 1274880 s gives 21 (oathtool).
INSTANTIATE_TEST_SUITE_P(LeadingZeros, RfcSecretCodeTest,
                         testing::Values(TimedCode{1274880s, "000021"},
                                         TimedCode{1234567890s, "005924"},
                                         TimedCode{1111111109s, "081804"}));

// Before the epoch the windows stay 30 s long and are counted downwards from
// -1, as RFC 6238's floor prescribes: the tick before the epoch and -30 s share
// counter -1. Codes for counters -1 and -2 from oathtool at @-30 and @-60.
INSTANTIATE_TEST_SUITE_P(BeforeEpoch, RfcSecretCodeTest,
                         testing::Values(TimedCode{-system_clock::duration{1}, "094451"},
                                         TimedCode{-1s, "094451"}, TimedCode{-30s, "094451"},
                                         TimedCode{-30s - system_clock::duration{1}, "488204"},
                                         TimedCode{-60s, "488204"}));

TEST(TotpGenerate, ExtremeTimesGiveSixDigits) {
    EXPECT_TRUE(isSixDigits(TOTP::generate(kRfcSecret, system_clock::time_point::min()).digits));
    EXPECT_TRUE(isSixDigits(TOTP::generate(kRfcSecret, system_clock::time_point::max()).digits));
}

TEST(TotpGenerate, CurrentCodeFollowsTheSystemClock) {
    // The window may turn between the reads, so the code must match one side.
    const auto before = TOTP::generate(kRfcSecret, system_clock::now()).digits;
    const auto code = TOTP::generate(kRfcSecret).digits;
    const auto after = TOTP::generate(kRfcSecret, system_clock::now()).digits;
    EXPECT_TRUE(code == before || code == after)
        << code << " not in {" << before << ", " << after << "}";
}

TEST(TotpGenerate, KeyLongerThanOneBlockIsHashedFirst) {
    // 80 bytes of 0xAA: 128 alphabet characters, beyond the 103 that fit in
    // 64 bytes. Code from `oathtool --totp --now @59 aaaa...` (80 bytes).
    std::string longSecret;
    for (int i = 0; i < 64; ++i) {
        longSecret += "VK";
    }
    EXPECT_EQ(TOTP::generate(longSecret, at(59s)).digits, "650725");
}

TEST(TotpGenerate, EmptyKeyStillGivesACode) {
    // HMAC with an empty key, from `oathtool --totp --now @59 ''`.
    EXPECT_EQ(TOTP::generate("", at(59s)).digits, "812658");
    EXPECT_EQ(TOTP::generate("0189 -= \xC3\xA9", at(59s)).digits, "812658");
}

struct DecodeCase {
    std::string name;
    std::string secret;
    std::string keyHex;
};

void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class Base32DecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(Base32DecodeTest, GivesKeyBytes) {
    EXPECT_EQ(test_hex::fromBytes(TotpTestAccess::base32Decode(GetParam().secret)),
              GetParam().keyHex);
}

constexpr std::string_view kFoobarHex = "666f6f626172";

// RFC 4648, section 10.
INSTANTIATE_TEST_SUITE_P(
    Rfc4648, Base32DecodeTest,
    testing::Values(DecodeCase{"empty", "", ""}, DecodeCase{"f", "MY======", "66"},
                    DecodeCase{"fo", "MZXQ====", "666f"}, DecodeCase{"foo", "MZXW6===", "666f6f"},
                    DecodeCase{"foob", "MZXW6YQ=", "666f6f62"},
                    DecodeCase{"fooba", "MZXW6YTB", "666f6f6261"},
                    DecodeCase{"foobar", "MZXW6YTBOI======", std::string{kFoobarHex}}),
    [](const auto& testCase) { return testCase.param.name; });

// What people type or paste: every spelling below is the key "foobar".
INSTANTIATE_TEST_SUITE_P(
    Spellings, Base32DecodeTest,
    testing::Values(
        DecodeCase{"unpadded", "MZXW6YTBOI", std::string{kFoobarHex}},
        DecodeCase{"lower_case", "mzxw6ytboi", std::string{kFoobarHex}},
        DecodeCase{"mixed_case", "MzXw6YtBoI", std::string{kFoobarHex}},
        DecodeCase{"spaces_between_groups", "MZXW 6YTB OI", std::string{kFoobarHex}},
        DecodeCase{"hyphens_between_groups", "MZXW-6YTB-OI", std::string{kFoobarHex}},
        DecodeCase{"tabs_newlines_and_dots", "\tMZXW\n6YTB.OI\r\n", std::string{kFoobarHex}},
        DecodeCase{"padding_in_the_middle", "MZ==XW6YTB=OI=", std::string{kFoobarHex}},
        DecodeCase{"digits_outside_alphabet", "M0Z1X8W96YTBOI", std::string{kFoobarHex}},
        // U+00E9 and U+0131 (dotless i, whose upper case is "I" in Unicode):
        // bytes outside ASCII are never letters of the alphabet.
        DecodeCase{"non_ascii_bytes", "MZ\xC3\xA9XW6YTB\xC4\xB1OI\xFF", std::string{kFoobarHex}},
        DecodeCase{"embedded_nul", std::string{"MZXW6\0YTBOI", 11}, std::string{kFoobarHex}},
        DecodeCase{"trailing_bits_dropped", "MZXW6YTBOJ", std::string{kFoobarHex}}),
    [](const auto& testCase) { return testCase.param.name; });

// Whole groups of eight characters mixed with separators in every position.
constexpr std::string_view kTwoFoobaHex = "666f6f6261666f6f6261";

INSTANTIATE_TEST_SUITE_P(
    GroupsAndSeparators, Base32DecodeTest,
    testing::Values(
        DecodeCase{"separator_between_groups", "MZXW6YTB-MZXW6YTB", std::string{kTwoFoobaHex}},
        DecodeCase{"separator_inside_group", "MZXW6Y-TBMZXW6YTB", std::string{kTwoFoobaHex}},
        DecodeCase{"separator_before_groups", "-MZXW6YTBMZXW6YTB", std::string{kTwoFoobaHex}},
        DecodeCase{"pairs", "MZ XW 6Y TB MZ XW 6Y TB", std::string{kTwoFoobaHex}},
        DecodeCase{"padding_ends_first_group", "MZXW6YT=BMZXW6YTB", std::string{kTwoFoobaHex}}),
    [](const auto& testCase) { return testCase.param.name; });

INSTANTIATE_TEST_SUITE_P(Edges, Base32DecodeTest,
                         testing::Values(DecodeCase{"only_characters_outside_alphabet",
                                                    "0189 -=\xC3\xA9", ""},
                                         DecodeCase{"one_character_is_less_than_a_byte", "M", ""},
                                         DecodeCase{"two_characters_make_one_byte", "MZ", "66"},
                                         DecodeCase{"highest_symbol", "77777777", "ffffffffff"},
                                         DecodeCase{"lowest_symbol", "AAAAAAAA", "0000000000"},
                                         DecodeCase{"only_padding", "========", ""}),
                         [](const auto& testCase) { return testCase.param.name; });

// Up to 64 bytes a key is held inline and beyond that on the heap; the move
// happens inside a group of eight characters or, with separators, between
// single characters. 12 groups are 60 bytes, 13 are 65.
TEST(Base32Decode, LongSecretsKeepEveryByte) {
    for (const int groups : {12, 13, 1000}) {
        for (const std::string_view separator : {"", " "}) {
            std::string secret;
            std::string expected;
            for (int i = 0; i < groups; ++i) {
                secret += "MZXW6YTB"; // "fooba"
                secret += separator;
                expected += "666f6f6261";
            }
            SCOPED_TRACE(testing::Message()
                         << groups << " groups, separator '" << separator << "'");
            EXPECT_EQ(test_hex::fromBytes(TotpTestAccess::base32Decode(secret)), expected);
        }
    }
}

} // namespace
