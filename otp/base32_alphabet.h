// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The Base32 alphabet of RFC 4648 and each character's symbol value, shared by the
// decoder and the check of a typed secret.
namespace otp::base32 {

inline constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";

// Symbol value of each character after upper-casing, or -1 for a character outside the
// alphabet.
inline constexpr std::array<std::int8_t, 256> kSymbolValues = [] {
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

} // namespace otp::base32
