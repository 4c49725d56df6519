// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "accounts/secure_json.h"
#include "otp/utf8.h"

#include <cstddef>

namespace secure_json {

namespace {

// Appends a text to a buffer as a quoted JSON string, copying runs whole and escaping just the
// quote, the backslash and bytes below 0x20; the unsigned cast keeps UTF-8 bytes from 0x80 up,
// negative where char is signed, from passing for control characters.
constexpr bool needsEscape(char c) {
    return static_cast<unsigned char>(c) < 0x20 || c == '"' || c == '\\';
}

} // namespace

bool appendString(otp::SecureString& out, std::string_view text) {
    // Checked before the opening quote goes in, so that a false return leaves out as it was.
    if (!otp::isUtf8(text)) {
        return false;
    }
    constexpr std::string_view kHex = "0123456789abcdef";
    out += '"';
    for (std::size_t at = 0; at < text.size(); ++at) {
        // A run that needs no escape goes in at once.
        const std::size_t start = at;
        while (at < text.size() && !needsEscape(text[at])) {
            ++at;
        }
        out += text.substr(start, at - start);
        if (at == text.size()) {
            break;
        }
        const char c = text[at];
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += "\\u00";
            out += kHex[static_cast<std::size_t>((c >> 4) & 0xF)];
            out += kHex[static_cast<std::size_t>(c & 0xF)];
        }
    }
    out += '"';
    return true;
}

} // namespace secure_json
