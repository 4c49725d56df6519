// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "otp/totp.h"

#include "otp/base32_alphabet.h"
#include "otp/hmac_sha1.h"

#include <string_view>
#include <utility>

namespace {

using otp::base32::symbolValue;
constexpr int kDigits = 6;

} // namespace

TotpCode TOTP::generate(std::string_view secret) {
    return generate(secret, std::chrono::system_clock::now());
}

TotpCode TOTP::generate(std::string_view secret, std::chrono::system_clock::time_point now) {
    // Rounded down, not towards zero, so that every step before the epoch is
    // also 30 s long and the tick before the epoch falls in step -1.
    const auto counter = std::chrono::floor<Step>(now.time_since_epoch()).count();
    return codeForCounter(secret, counter);
}

TotpCode TOTP::codeForCounter(std::string_view secret, std::int64_t counter) {
    const auto key = base32Decode(secret);
    const auto message = intToBytes(counter);
    const auto hmac = otp::hmacSha1(key.bytes(), message);
    if (!hmac.failure.empty()) {
        return {.digits = {}, .failure = hmac.failure};
    }
    const auto& digest = hmac.digest;

    const auto offset = static_cast<std::size_t>(digest[19] & 0x0FU);
    const std::uint32_t value = (static_cast<std::uint32_t>(digest[offset] & 0x7FU) << 24U) |
                                (static_cast<std::uint32_t>(digest[offset + 1]) << 16U) |
                                (static_cast<std::uint32_t>(digest[offset + 2]) << 8U) |
                                static_cast<std::uint32_t>(digest[offset + 3]);
    const auto code = value % pow10(kDigits);

    // Each digit on its own rather than by repeated division, which would chain
    // six multiplications one after the other.
    std::string text(kDigits, '0');
    std::uint32_t divisor = 1;
    for (auto index = text.size(); index-- > 0; divisor *= 10) {
        text[index] = static_cast<char>('0' + code / divisor % 10);
    }
    return {.digits = std::move(text), .failure = {}};
}

otp::KeyBytes TOTP::base32Decode(std::string_view secret) {
    otp::KeyBytes bytes(secret.size() * 5 / 8);
    std::uint32_t buffer = 0;
    unsigned pending = 0;
    std::size_t next = 0;
    while (next < secret.size()) {
        // Eight alphabet characters in a row, starting at a byte boundary, are
        // five whole bytes: the usual case, decoded a group at a time.
        if (pending == 0 && secret.size() - next >= 8) {
            // Two halves of 20 bits, computed side by side.
            int invalid = 0;
            const auto half = [&](std::size_t first) {
                std::uint64_t bits = 0;
                for (std::size_t i = first; i < first + 4; ++i) {
                    const int value = symbolValue(secret[i]);
                    invalid |= value;
                    bits = (bits << 5U) | (static_cast<unsigned>(value) & 0x1FU);
                }
                return bits;
            };
            const std::uint64_t group = (half(next) << 20U) | half(next + 4);
            if (invalid >= 0) {
                const std::array<std::uint8_t, 5> groupBytes{
                    static_cast<std::uint8_t>(group >> 32U),
                    static_cast<std::uint8_t>(group >> 24U),
                    static_cast<std::uint8_t>(group >> 16U), static_cast<std::uint8_t>(group >> 8U),
                    static_cast<std::uint8_t>(group)};
                bytes.append(groupBytes);
                next += 8;
                continue;
            }
        }

        const int value = symbolValue(secret[next++]);
        if (value < 0) {
            continue; // padding, separators and characters outside the alphabet
        }
        // Only the low 12 bits can still reach an output byte.
        buffer = ((buffer << 5U) | static_cast<std::uint32_t>(value)) & 0xFFFU;
        pending += 5;
        if (pending >= 8) {
            pending -= 8;
            bytes.push_back(static_cast<std::uint8_t>(buffer >> pending));
        }
    }
    return bytes;
}

std::array<std::uint8_t, 8> TOTP::intToBytes(std::int64_t value) {
    std::array<std::uint8_t, 8> bytes{};
    auto bits = static_cast<std::uint64_t>(value);
    for (auto index = bytes.size(); index-- > 0;) {
        bytes[index] = static_cast<std::uint8_t>(bits & 0xFFU);
        bits >>= 8U;
    }
    return bytes;
}

std::uint32_t TOTP::pow10(int n) {
    std::uint32_t result = 1;
    for (int i = 0; i < n; ++i) {
        result *= 10;
    }
    return result;
}
