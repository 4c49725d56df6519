// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
// UTF-8 read strictly at every boundary of its forms, and written back byte for byte.
#include "otp/utf8.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <string_view>

namespace {

// Measures single byte sequences from a table and, for the valid ones, decodes the code point and
// encodes it again, expecting the same bytes back. The measured length steers each run: zero ends
// it early, any other value is passed on to the decoder. A separate test gives isUtf8 whole texts,
// where one bad sequence makes the text invalid.
struct SequenceCase {
    const char* name;
    std::string_view bytes;
    std::size_t length;     // 0: not a valid sequence
    // Rows for invalid sequences leave this out; Nul also has 0 here, but its length of 1 marks it
    // as valid.
    char32_t codePoint = 0; // when valid
};
void PrintTo(const SequenceCase& sequence, std::ostream* out) {
    *out << sequence.name;
}

class Utf8SequenceTest : public testing::TestWithParam<SequenceCase> {};

TEST_P(Utf8SequenceTest, ReadsOnlyTheShortestFormOfACodePoint) {
    const SequenceCase& sequence = GetParam();
    // Stops the test on a mismatch, because the decoder below relies on this length.
    ASSERT_EQ(otp::utf8SequenceLength(sequence.bytes, 0), sequence.length);
    EXPECT_EQ(otp::isUtf8(sequence.bytes), sequence.length == sequence.bytes.size());
    if (sequence.length == 0) {
        return;
    }
    EXPECT_EQ(otp::utf8CodePoint(sequence.bytes, 0, sequence.length), sequence.codePoint);
    otp::SecureString written;
    otp::appendUtf8(written, sequence.codePoint);
    EXPECT_EQ(written.view(), sequence.bytes);
}

using namespace std::string_view_literals;

// Nul needs the sv suffix: a plain literal would be measured up to its first zero byte and give an
// empty view. The overlong rows spell values that fit a shorter form, such as C1 BF for 0x7F and
// E0 9F BF for 0x7FF.
INSTANTIATE_TEST_SUITE_P(
    , Utf8SequenceTest,
    testing::Values(SequenceCase{"Nul", "\0"sv, 1, 0}, SequenceCase{"LastAscii", "\x7f", 1, 0x7F},
                    SequenceCase{"FirstOfTwo", "\xc2\x80", 2, 0x80},
                    SequenceCase{"LastOfTwo", "\xdf\xbf", 2, 0x7FF},
                    SequenceCase{"FirstOfThree", "\xe0\xa0\x80", 3, 0x800},
                    SequenceCase{"BeforeTheSurrogates", "\xed\x9f\xbf", 3, 0xD7FF},
                    SequenceCase{"AfterTheSurrogates", "\xee\x80\x80", 3, 0xE000},
                    SequenceCase{"LastOfThree", "\xef\xbf\xbf", 3, 0xFFFF},
                    SequenceCase{"FirstOfFour", "\xf0\x90\x80\x80", 4, 0x10000},
                    SequenceCase{"LastCodePoint", "\xf4\x8f\xbf\xbf", 4, 0x10FFFF},
                    SequenceCase{"LoneContinuation", "\x80", 0},
                    SequenceCase{"OverlongTwo", "\xc1\xbf", 0},
                    SequenceCase{"OverlongThree", "\xe0\x9f\xbf", 0},
                    SequenceCase{"OverlongFour", "\xf0\x8f\xbf\xbf", 0},
                    SequenceCase{"EncodedSurrogate", "\xed\xa0\x80", 0},
                    SequenceCase{"PastTheLastCodePoint", "\xf4\x90\x80\x80", 0},
                    SequenceCase{"LeadPastF4", "\xf5\x80\x80\x80", 0},
                    SequenceCase{"CutShort", "\xe2\x82", 0},
                    SequenceCase{"AsciiForContinuation", "\xe2\x82\x41", 0},
                    SequenceCase{"LeadForContinuation", "\xf0\x90\xc2\x80", 0}),
    [](const auto& named) { return std::string(named.param.name); });

TEST(Utf8Text, IsValidOnlyWhenEverySequenceIs) {
    EXPECT_TRUE(otp::isUtf8(""));
    EXPECT_TRUE(otp::isUtf8("caf\xc3\xa9 \xf0\x9f\x94\x91"));
    EXPECT_FALSE(otp::isUtf8("caf\xc3"));
    // The literal is split because a hex escape takes in every hex digit after it, and b is one.
    EXPECT_FALSE(otp::isUtf8("a\xff"
                             "b"));
}

} // namespace
