// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/screen/secret_text.h"

#include "otp/utf8.h"

#include <QChar>

namespace {

// Converts UTF-16 to UTF-8 straight into a secure string, and trims UTF-8 by moving two byte
// offsets inward, so that only the kept middle is copied. Bytes of the form 10xxxxxx continue a
// sequence, which lets both ends move by whole code points.
bool continues(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0U) == 0x80U;
}

// Whether the code point that starts at `at` is white space; a byte that starts no valid
// sequence is not.
bool spaceAt(std::string_view utf8, std::size_t at) {
    const std::size_t length = otp::utf8SequenceLength(utf8, at);
    return length != 0 && QChar::isSpace(otp::utf8CodePoint(utf8, at, length));
}

} // namespace

void appendUtf8(otp::SecureString& out, QStringView text) {
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar unit = text[at];
        if (unit.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate()) {
            otp::appendUtf8(out, QChar::surrogateToUcs4(unit, text[at + 1]));
            // The low half is used up here; otherwise the next round would add a U+FFFD for it.
            ++at;
        } else if (unit.isSurrogate()) {
            otp::appendUtf8(out, 0xFFFD);
        } else {
            otp::appendUtf8(out, unit.unicode());
        }
    }
}

otp::SecureString trimmedUtf8(std::string_view utf8) {
    std::size_t begin = 0;
    std::size_t end = utf8.size();
    while (begin < end && spaceAt(utf8, begin)) {
        do {
            ++begin;
        } while (begin < end && continues(utf8[begin]));
    }
    while (end > begin) {
        std::size_t last = end - 1;
        // Backs up to the lead byte: for a final U+00A0 (C2 A0), `last` moves from A0 to C2.
        while (last > begin && continues(utf8[last])) {
            --last;
        }
        if (!spaceAt(utf8, last)) {
            break;
        }
        end = last;
    }
    // Text of nothing but white space ends with begin == end, giving an empty result.
    return {utf8.substr(begin, end - begin)};
}
