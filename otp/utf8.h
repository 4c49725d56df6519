// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#pragma once

#include "otp/secure_string.h"

#include <cstddef>
#include <string_view>

// Reading and writing UTF-8 one code point at a time, strictly: no overlong forms, no
// surrogates, nothing past U+10FFFF. The JSON that holds secrets and the texts the window
// shows both read their bytes through these, so that what one layer calls a character the
// other does too. Nothing here allocates except appendUtf8, and that in wiped memory.
namespace otp {

// Appends the code point (at most U+10FFFF, not a surrogate) as UTF-8.
void appendUtf8(SecureString& out, char32_t codePoint);

// Whether the text is valid UTF-8.
[[nodiscard]] bool isUtf8(std::string_view text);

// Length of the valid UTF-8 sequence that starts at text[at] (at < text.size()), or 0 when
// none does.
[[nodiscard]] std::size_t utf8SequenceLength(std::string_view text, std::size_t at);

// The code point of the valid UTF-8 sequence of `length` bytes (as utf8SequenceLength gave
// it) that starts at text[at].
[[nodiscard]] char32_t utf8CodePoint(std::string_view text, std::size_t at, std::size_t length);

} // namespace otp
