/*
 * Turns UTF-16 text into trimmed UTF-8, written straight into a SecureString. trimmedUtf8()
 * narrows the range by index, joins surrogate pairs into code points and passes each to
 * appendUtf8().
 */
#include "app/secret_text.h"

#include <cstdint>

namespace {

// Picks one to four bytes by the size of the code point. U+20AC takes three: E0 | 2, 80 | 02 and
// 80 | 2C, which is E2 82 AC.
void appendUtf8(otp::SecureString& out, char32_t codePoint) {
    const auto byte = [](std::uint32_t value) { return static_cast<char>(value); };
    if (codePoint < 0x80) {
        out += byte(codePoint);
    } else if (codePoint < 0x800) {
        out += byte(0xC0 | (codePoint >> 6));
        out += byte(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += byte(0xE0 | (codePoint >> 12));
        out += byte(0x80 | ((codePoint >> 6) & 0x3F));
        out += byte(0x80 | (codePoint & 0x3F));
    } else {
        out += byte(0xF0 | (codePoint >> 18));
        out += byte(0x80 | ((codePoint >> 12) & 0x3F));
        out += byte(0x80 | ((codePoint >> 6) & 0x3F));
        out += byte(0x80 | (codePoint & 0x3F));
    }
}

} // namespace

otp::SecureString trimmedUtf8(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].isSpace()) {
        ++begin;
    }
    while (end > begin && text[end - 1].isSpace()) {
        --end;
    }
    otp::SecureString out;
    // Three bytes per unit is the most needed, as a pair takes four for two units, so the secret
    // is not moved to a new buffer while it grows.
    out.reserve(static_cast<std::size_t>(end - begin) * 3);
    for (qsizetype at = begin; at < end; ++at) {
        const QChar unit = text[at];
        if (unit.isHighSurrogate() && at + 1 < end && text[at + 1].isLowSurrogate()) {
            appendUtf8(out, QChar::surrogateToUcs4(unit, text[at + 1]));
            ++at;
        } else if (unit.isSurrogate()) {
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, unit.unicode());
        }
    }
    return out;
}
