// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
// The JSON reader's strings: escapes, \u escapes and their surrogate pairs, and UTF-8. Its
// structure, numbers and literals are in secure_json_reader.cpp.
#include "accounts/secure_json.h"
#include "otp/utf8.h"

#include <string_view>

namespace secure_json {

namespace {

// Printable ASCII other than the quote and the backslash: the byte is the character.
constexpr bool isPlainAscii(char c) {
    return c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
}

} // namespace

char32_t Reader::readHex4() {
    char32_t value = 0;
    for (int i = 0; i < 4; ++i, ++at_) {
        const char c = current();
        value <<= 4;
        if (c >= '0' && c <= '9') {
            value |= static_cast<char32_t>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            value |= static_cast<char32_t>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            value |= static_cast<char32_t>(c - 'A' + 10);
        } else {
            fail("invalid \\u escape");
        }
    }
    return value;
}

char32_t Reader::readEscapedCodePoint() {
    const char32_t first = readHex4();
    if (first >= 0xDC00 && first <= 0xDFFF) {
        fail("lone low surrogate in \\u escape");
    }
    if (first < 0xD800 || first > 0xDBFF) {
        return first;
    }
    if (text_.substr(at_, 2) != "\\u") {
        fail("high surrogate without its low half");
    }
    at_ += 2;
    const char32_t second = readHex4();
    if (second < 0xDC00 || second > 0xDFFF) {
        fail("high surrogate without its low half");
    }
    return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
}

otp::SecureString Reader::readString() {
    otp::SecureString out;
    scanString(&out);
    return out;
}

void Reader::scanString(otp::SecureString* out) {
    startValue();
    expect('"');
    // Appends to the string being read; nothing when it is only checked.
    const auto append = [out](std::string_view bytes) {
        if (out != nullptr) {
            *out += bytes;
        }
    };
    while (true) {
        // A run of ASCII that stands for itself is taken at once.
        const std::size_t start = at_;
        while (!atEnd() && isPlainAscii(text_[at_])) {
            ++at_;
        }
        append(text_.substr(start, at_ - start));
        if (atEnd()) {
            fail("unexpected end of text");
        }
        const char c = text_[at_];
        if (c == '"') {
            ++at_;
            return;
        }
        if (static_cast<unsigned char>(c) < 0x20) {
            fail("control character in a string");
        }
        if (c != '\\') {
            const std::size_t length = otp::utf8SequenceLength(text_, at_);
            if (length == 0) {
                fail("invalid UTF-8 in a string");
            }
            append(text_.substr(at_, length));
            at_ += length;
            continue;
        }
        ++at_;
        const char escape = current();
        ++at_;
        switch (escape) {
        case '"':
        case '\\':
        case '/':
            append(std::string_view(&escape, 1));
            break;
        case 'b':
            append("\b");
            break;
        case 'f':
            append("\f");
            break;
        case 'n':
            append("\n");
            break;
        case 'r':
            append("\r");
            break;
        case 't':
            append("\t");
            break;
        case 'u': {
            const char32_t codePoint = readEscapedCodePoint();
            if (out != nullptr) {
                otp::appendUtf8(*out, codePoint);
            }
            break;
        }
        default:
            --at_;
            fail("invalid escape");
        }
    }
}

} // namespace secure_json
