// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "otp/secret_check.h"

#include "otp/base32_alphabet.h"

#include <cstddef>

namespace otp {

namespace {

// 80 bits of key, the least RFC 4226 allows; five bits a character.
constexpr std::size_t kShortestSecret = 16;

constexpr bool isSeparator(char c) {
    return c == ' ' || c == '-' || c == '=';
}

constexpr bool isEdgeSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

} // namespace

SecretProblem checkSecret(std::string_view secret) {
    // The same white space that Save trims.
    while (!secret.empty() && isEdgeSpace(secret.front())) {
        secret.remove_prefix(1);
    }
    while (!secret.empty() && isEdgeSpace(secret.back())) {
        secret.remove_suffix(1);
    }
    std::size_t symbols = 0;
    for (const char c : secret) {
        if (base32::symbolValue(c) >= 0) {
            ++symbols;
        } else if (!isSeparator(c)) {
            return SecretProblem::NotBase32;
        }
    }
    if (symbols == 0) {
        return SecretProblem::Empty;
    }
    return symbols < kShortestSecret ? SecretProblem::TooShort : SecretProblem::None;
}

} // namespace otp
