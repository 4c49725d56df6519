// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// Codes compared with those of oathtool, an RFC 6238 implementation written
// elsewhere, which is run on the very same Base32 text for every case.
#include "otp/totp.h"
#include "tests/otp/totp_test_access.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <vector>

namespace {

using std::chrono::system_clock;

// oathtool's output for one secret and time, or its error text.
std::string oathtoolCode(std::string_view base32, std::int64_t unixSeconds) {
    // The secret holds only alphabet characters, spaces and "=", so single
    // quotes keep it one word for the shell.
    const auto command = std::string{QORU_OATHTOOL} + " --totp -b --now @" +
                         std::to_string(unixSeconds) + " '" + std::string{base32} + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return "cannot start " + command;
    }
    std::string output;
    std::array<char, 256> chunk{};
    while (std::fgets(chunk.data(), static_cast<int>(chunk.size()), pipe) != nullptr) {
        output += chunk.data();
    }
    const int status = pclose(pipe);
    if (!output.empty() && output.back() == '\n') {
        output.pop_back();
    }
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "failed: " + command + ": " + output;
    }
    return output;
}

std::string base32Encode(const std::vector<std::uint8_t>& bytes) {
    constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
    std::string text;
    std::uint32_t buffer = 0;
    unsigned pending = 0;
    for (const auto byte : bytes) {
        buffer = (buffer << 8U) | byte;
        pending += 8;
        while (pending >= 5) {
            pending -= 5;
            text += kAlphabet[(buffer >> pending) & 0x1FU];
        }
        buffer &= (1U << pending) - 1U;
    }
    if (pending > 0) {
        text += kAlphabet[(buffer << (5U - pending)) & 0x1FU];
    }
    return text;
}

// The same secret as a person might type it: lower case, in groups of four,
// padded with "=".
std::string asTyped(std::string_view base32) {
    std::string text;
    for (std::size_t i = 0; i < base32.size(); ++i) {
        if (i > 0 && i % 4 == 0) {
            text += ' ';
        }
        const char c = base32[i];
        text += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    text.append((8 - base32.size() % 8) % 8, '=');
    return text;
}

std::vector<std::uint8_t> randomKey(std::size_t length) {
    std::mt19937 engine(static_cast<std::mt19937::result_type>(length));
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<std::uint8_t> key(length);
    for (auto& b : key) {
        b = static_cast<std::uint8_t>(byte(engine));
    }
    return key;
}

// Window edges, RFC 6238's times, the 32-bit rollovers and the end of the
// nanosecond clock's range, plus a few arbitrary times within it.
std::vector<std::int64_t> timesWithinClockRange(std::size_t seed) {
    std::vector<std::int64_t> times{0,          29,         30,         59,         1111111109,
                                    1111111110, 1234567890, 2000000000, 2147483647, 2147483648,
                                    4294967295, 4294967296, 9000000000};
    std::mt19937_64 engine(seed);
    std::uniform_int_distribution<std::int64_t> anyTime(0, 9000000000);
    for (int i = 0; i < 4; ++i) {
        times.push_back(anyTime(engine));
    }
    return times;
}

class OathtoolOracleTest : public testing::TestWithParam<std::size_t> {};

TEST_P(OathtoolOracleTest, SameCodesAsOathtool) {
    const auto secret = base32Encode(randomKey(GetParam()));
    for (const auto seconds : timesWithinClockRange(GetParam())) {
        const system_clock::time_point now{std::chrono::seconds{seconds}};
        EXPECT_EQ(TOTP::generate(secret, now).digits, oathtoolCode(secret, seconds))
            << "secret " << secret << " at " << seconds << " s";
    }
}

TEST_P(OathtoolOracleTest, TypedSpellingGivesSameCode) {
    const auto typed = asTyped(base32Encode(randomKey(GetParam())));
    constexpr std::int64_t seconds = 1700000000;
    const system_clock::time_point now{std::chrono::seconds{seconds}};
    EXPECT_EQ(TOTP::generate(typed, now).digits, oathtoolCode(typed, seconds))
        << "secret " << typed;
}

TEST_P(OathtoolOracleTest, CountersBeyondClockRange) {
    const auto secret = base32Encode(randomKey(GetParam()));
    for (const std::int64_t seconds : {20000000000LL, 99999999999999LL, 999999999999999999LL}) {
        EXPECT_EQ(TotpTestAccess::codeForCounter(secret, seconds / 30),
                  oathtoolCode(secret, seconds))
            << "secret " << secret << " at " << seconds << " s";
    }
}

// Key lengths in bytes: empty, short, the common 10, 16, 20 and 32, both sides
// of HMAC's 64-byte block, and beyond it.
INSTANTIATE_TEST_SUITE_P(KeyLength, OathtoolOracleTest,
                         testing::Values(0, 1, 5, 10, 16, 20, 32, 63, 64, 65, 100));

} // namespace
