// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/storage/secret_text.h"

#include "accounts/secure_json.h"

#include <QChar>

namespace {

// True for bytes of the form 10xxxxxx, which in UTF-8 never start a character.
bool continues(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0U) == 0x80U;
}

// The code point whose encoding starts at `at`, which must start one.
char32_t codePointAt(std::string_view utf8, std::size_t at) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    if (lead < 0x80U) {
        return lead;
    }
    const std::size_t extra = lead >= 0xF0U ? 3 : lead >= 0xE0U ? 2 : 1;
    // The mask keeps the lead byte's payload: 5, 4 or 3 bits for 1, 2 or 3 further bytes. E3 80 80
    // gives 3, then 0xC0, then 0x3000, the ideographic space.
    char32_t codePoint = lead & (0x3FU >> extra);
    // The size check ends a sequence cut short at the end of the text instead of reading past it.
    for (std::size_t k = 1; k <= extra && at + k < utf8.size(); ++k) {
        codePoint = (codePoint << 6U) | (static_cast<unsigned char>(utf8[at + k]) & 0x3FU);
    }
    return codePoint;
}

} // namespace

void appendUtf8(otp::SecureString& out, QStringView text) {
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar unit = text[at];
        // A valid pair becomes one code point, D83D DE00 giving U+1F600, and the extra step below
        // skips its second half.
        if (unit.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
            secure_json::appendUtf8(out, QChar::surrogateToUcs4(unit, text[at + 1]));
            ++at;
        } else if (unit.isSurrogate()) {
            secure_json::appendUtf8(out, 0xFFFD);
        } else {
            secure_json::appendUtf8(out, unit.unicode());
        }
    }
}

otp::SecureString trimmedUtf8(std::string_view utf8) {
    std::size_t begin = 0;
    std::size_t end = utf8.size();
    // Text of white space alone ends with begin equal to end, so the second loop does not run and
    // the result is empty.
    while (begin < end && QChar::isSpace(codePointAt(utf8, begin))) {
        do {
            ++begin;
        } while (begin < end && continues(utf8[begin]));
    }
    while (end > begin) {
        // Steps back to the character's first byte, as codePointAt requires. For "a" followed by
        // C2 A0, last goes from 2 to 1, U+00A0 is a space, and end becomes 1.
        std::size_t last = end - 1;
        while (last > begin && continues(utf8[last])) {
            --last;
        }
        if (!QChar::isSpace(codePointAt(utf8, last))) {
            break;
        }
        end = last;
    }
    return {utf8.substr(begin, end - begin)};
}
