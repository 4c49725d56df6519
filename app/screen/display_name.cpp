// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/screen/display_name.h"

#include "otp/utf8.h"

#include <cstddef>

namespace {

// Turns a stored name into the line shown in a single pass: each code point is decoded, then
// dropped, turned into a space or kept, until the name ends or the limit calls for an ellipsis.
constexpr char32_t kEllipsis = 0x2026;
constexpr char32_t kReplacement = 0xFFFD;

bool breaksLine(char32_t c) {
    return c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == 0x85 ||
           c == 0x2028 || c == 0x2029;
}

// Controls that would hide, cut short or reorder what is shown.
bool isHidden(char32_t c) {
    const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
    const bool bidiControl = (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
    return control || bidiControl;
}

void append(QString& text, char32_t c) {
    text += QChar::fromUcs4(c);
}

} // namespace

QString displayName(std::string_view storedName) {
    QString shown;
    shown.reserve(kShownCodePoints + 1);
    int kept = 0;
    std::size_t at = 0;
    while (at < storedName.size()) {
        const std::size_t length = otp::utf8SequenceLength(storedName, at);
        const char32_t c = length == 0 ? kReplacement : otp::utf8CodePoint(storedName, at, length);
        // A malformed byte is stepped over alone, so the loop moves on and decoding resumes at the
        // next byte.
        at += length == 0 ? 1 : length;
        // Tabs and line breaks are control characters too, so isHidden() matches them; the second
        // test saves them for the space below.
        if (isHidden(c) && !breaksLine(c)) {
            continue;
        }
        if (kept == kShownCodePoints) {
            // Something visible is left out.
            append(shown, kEllipsis);
            break;
        }
        append(shown, breaksLine(c) ? U' ' : c);
        ++kept;
    }
    return shown;
}
