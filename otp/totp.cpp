#include "otp/totp.h"

#include "otp/hmac_sha1.h"

#include <string_view>

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
using TimeStep = std::chrono::duration<std::int64_t, std::ratio<30>>;
constexpr int kDigits = 6;

// Symbol value of each character after upper-casing, or -1 for a character
// outside the alphabet.
constexpr std::array<std::int8_t, 256> kSymbolValues = [] {
    std::array<std::int8_t, 256> table{};
    table.fill(-1);
    for (std::size_t value = 0; value < kAlphabet.size(); ++value) {
        const auto upper = static_cast<unsigned char>(kAlphabet[value]);
        table[upper] = static_cast<std::int8_t>(value);
        if (upper >= 'A' && upper <= 'Z') {
            table[upper - 'A' + 'a'] = static_cast<std::int8_t>(value);
        }
    }
    return table;
}();

constexpr int symbolValue(char c) {
    return kSymbolValues[static_cast<unsigned char>(c)];
}

static_assert(symbolValue('a') == 0 && symbolValue('7') == 31 && symbolValue('8') == -1);

} // namespace

std::string TOTP::generate(std::string_view secret) {
    return generate(secret, std::chrono::system_clock::now());
}

std::string TOTP::generate(std::string_view secret, std::chrono::system_clock::time_point now) {
    // Rounded down, not towards zero, so that every step before the epoch is
    // also 30 s long and the tick before the epoch falls in step -1.
    const auto counter = std::chrono::floor<TimeStep>(now.time_since_epoch()).count();
    return codeForCounter(secret, counter);
}

std::string TOTP::codeForCounter(std::string_view secret, std::int64_t counter) {
    const auto key = base32Decode(secret);
    const auto message = intToBytes(counter);
    const auto digest = otp::hmacSha1(key, message);

    const auto offset = static_cast<std::size_t>(digest[19] & 0x0FU);
    const std::uint32_t value = (static_cast<std::uint32_t>(digest[offset] & 0x7FU) << 24U) |
                                (static_cast<std::uint32_t>(digest[offset + 1]) << 16U) |
                                (static_cast<std::uint32_t>(digest[offset + 2]) << 8U) |
                                static_cast<std::uint32_t>(digest[offset + 3]);
    auto code = value % pow10(kDigits);

    std::string text(kDigits, '0');
    for (auto position = text.rbegin(); position != text.rend() && code != 0; ++position) {
        *position = static_cast<char>('0' + code % 10);
        code /= 10;
    }
    return text;
}

std::vector<std::uint8_t> TOTP::base32Decode(std::string_view secret) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(secret.size() * 5 / 8);
    std::uint32_t buffer = 0;
    int pending = 0;
    for (const char c : secret) {
        const int value = symbolValue(c);
        if (value < 0) {
            continue; // padding, separators and characters outside the alphabet
        }
        // Only the low 12 bits can still reach an output byte.
        buffer = ((buffer << 5U) | static_cast<std::uint32_t>(value)) & 0xFFFU;
        pending += 5;
        if (pending >= 8) {
            pending -= 8;
            bytes.push_back(static_cast<std::uint8_t>(buffer >> static_cast<unsigned>(pending)));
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
