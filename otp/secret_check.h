// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include <string_view>

// What may be wrong with a Base32 secret as the user typed it. The generator itself
// accepts any text (it skips characters outside the alphabet), so a mistyped secret would
// otherwise show only as codes that the other side rejects; the add dialog warns with this
// while the user types, and saves whatever they choose to save, and a card whose secret can
// give no accepted code (NotBase32, Empty) says so under its code.
namespace otp {

enum class SecretProblem {
    // Looks like a Base32 secret.
    None,
    // Holds a character that is neither a Base32 letter (either case) nor a digit 2 to 7,
    // once white space is removed at both ends; spaces, hyphens and "=" between groups are
    // fine. Typical slips: "0" for "O", "1" for "I" or "L", "8" for "B".
    NotBase32,
    // Fewer than 16 Base32 characters: under 80 bits of key, shorter than a real
    // service's secret, most likely cut off.
    TooShort,
    // Not a single Base32 character: nothing, or only spaces, hyphens and "=" once white
    // space is removed at both ends. There is no key at all.
    Empty,
};

// NotBase32 outranks Empty, and Empty outranks TooShort.
[[nodiscard]] SecretProblem checkSecret(std::string_view secret);

} // namespace otp
