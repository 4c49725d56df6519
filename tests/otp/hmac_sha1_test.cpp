// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// HMAC-SHA1 against published vectors. Kept free of platform code, so the same
// file checks whichever crypto library the platform's build links in.
#include "otp/hmac_sha1.h"
#include "tests/otp/hex.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::vector<std::uint8_t> repeated(std::uint8_t byte, std::size_t count) {
    std::vector<std::uint8_t> bytes(count, byte);
    return bytes;
}

std::vector<std::uint8_t> text(std::string_view s) {
    return {s.begin(), s.end()};
}

std::vector<std::uint8_t> counting(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i);
    }
    return bytes;
}

struct HmacCase {
    std::string name;
    std::vector<std::uint8_t> key;
    std::vector<std::uint8_t> message;
    std::string digestHex;
};

void PrintTo(const HmacCase& c, std::ostream* os) {
    *os << c.name;
}

class HmacSha1Test : public testing::TestWithParam<HmacCase> {};

TEST_P(HmacSha1Test, GivesPublishedDigest) {
    const auto& c = GetParam();
    const auto result = otp::hmacSha1(c.key, c.message);
    EXPECT_EQ(result.failure, "");
    EXPECT_EQ(test_hex::fromBytes(result.digest), c.digestHex);
}

// RFC 2202, section 3: the seven HMAC-SHA1 test cases.
INSTANTIATE_TEST_SUITE_P(
    Rfc2202, HmacSha1Test,
    testing::Values(
        HmacCase{"1_hi_there", repeated(0x0b, 20), text("Hi There"),
                 "b617318655057264e28bc0b6fb378c8ef146be00"},
        HmacCase{"2_short_key", text("Jefe"), text("what do ya want for nothing?"),
                 "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        HmacCase{"3_binary_data", repeated(0xaa, 20), repeated(0xdd, 50),
                 "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        HmacCase{"4_odd_key_length",
                 test_hex::toBytes("0102030405060708090a0b0c0d0e0f10111213141516171819"),
                 repeated(0xcd, 50), "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        HmacCase{"5_truncation", repeated(0x0c, 20), text("Test With Truncation"),
                 "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
        HmacCase{"6_key_longer_than_block", repeated(0xaa, 80),
                 text("Test Using Larger Than Block-Size Key - Hash Key First"),
                 "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        HmacCase{"7_key_and_data_longer_than_block", repeated(0xaa, 80),
                 text("Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data"),
                 "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"}),
    [](const auto& testCase) { return testCase.param.name; });

// Lengths at the edges of SHA-1's 64-byte block and of its padding: a key of
// exactly one block is used as it is, one byte more is hashed first; a message
// of 55 bytes still fits its length field into the same block, 56 does not.
// Digests computed with Python's hmac module and confirmed with
// `openssl dgst -sha1 -mac HMAC -macopt hexkey:<key>`.
INSTANTIATE_TEST_SUITE_P(
    BlockEdges, HmacSha1Test,
    testing::Values(
        HmacCase{"empty_key_and_message", {}, {}, "fbdb1d1b18aa6c08324b7d64b71fb76370690e1d"},
        HmacCase{"key_63_bytes", counting(63), text("Hi There"),
                 "f07b741c9da734ef6b35e14a59f8fe57feab9519"},
        HmacCase{"key_64_bytes", counting(64), text("Hi There"),
                 "5a2d38ed2a31f8154ae722ea44546462760f2d4a"},
        HmacCase{"key_65_bytes", counting(65), text("Hi There"),
                 "c873d7c2a3c150400e99d3cbf25c3ef3acc50f62"},
        HmacCase{"message_55_bytes", text("key"), repeated(0x5a, 55),
                 "19b66b53d81fa4015856bfc4e6d0013e49570833"},
        HmacCase{"message_56_bytes", text("key"), repeated(0x5a, 56),
                 "0b7d58fabbe94a1aaf780d753dcbbf196c99bd63"},
        HmacCase{"message_64_bytes", text("key"), repeated(0x5a, 64),
                 "c3f812d05b0a933ef7a3892a5c1a5d07930f541e"}),
    [](const auto& testCase) { return testCase.param.name; });

} // namespace
