// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "accounts/secure_json.h"
#include "accounts/secure_json_number.h"

#include <string>

namespace secure_json {

namespace {

// Deeper documents are refused rather than risk the stack; a stored list needs depth 3.
constexpr int kMaxDepth = 256;

// Printable ASCII other than the quote and the backslash: the byte is the character.
constexpr bool isPlainAscii(char c) {
    return c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
}

} // namespace

Reader::Reader(std::string_view text)
    : text_(text) {
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") {
        at_ = 3;
    }
}

void Reader::fail(const char* what) const {
    throw SyntaxError(std::string(what) + " at byte " + std::to_string(at_ + 1));
}

void Reader::skipWhitespace() {
    while (!atEnd() &&
           (current() == ' ' || current() == '\t' || current() == '\n' || current() == '\r')) {
        ++at_;
    }
}

void Reader::startValue() {
    if (depth_ > kMaxDepth) {
        fail("document nested too deeply");
    }
    skipWhitespace();
}

void Reader::expect(char c) {
    if (atEnd() || current() != c) {
        fail(atEnd() ? "unexpected end of text" : "unexpected character");
    }
    ++at_;
}

void Reader::expectWord(std::string_view word) {
    if (text_.substr(at_, word.size()) != word) {
        fail("unexpected character");
    }
    at_ += word.size();
}

Value::Type Reader::peek() {
    startValue();
    switch (current()) {
    case '{':
        return Value::Type::Object;
    case '[':
        return Value::Type::Array;
    case '"':
        return Value::Type::String;
    case 't':
    case 'f':
        return Value::Type::Boolean;
    case 'n':
        return Value::Type::Null;
    default:
        return Value::Type::Number;
    }
}

void Reader::enterArray() {
    startValue();
    expect('[');
    ++depth_;
    atFirst_ = true;
}

void Reader::enterObject() {
    startValue();
    expect('{');
    ++depth_;
    atFirst_ = true;
}

// The container that holds the one left has given an element or member already: the one
// that was just left.
void Reader::leave() {
    --depth_;
    atFirst_ = false;
}

bool Reader::nextElement() {
    skipWhitespace();
    if (atFirst_) {
        atFirst_ = false;
        if (current() == ']') {
            ++at_;
            leave();
            return false;
        }
        return true;
    }
    if (current() == ',') {
        ++at_;
        return true;
    }
    expect(']');
    leave();
    return false;
}

std::optional<otp::SecureString> Reader::nextMember() {
    skipWhitespace();
    if (atFirst_) {
        atFirst_ = false;
        if (current() == '}') {
            ++at_;
            leave();
            return std::nullopt;
        }
    } else if (current() == ',') {
        ++at_;
    } else {
        expect('}');
        leave();
        return std::nullopt;
    }
    skipWhitespace();
    if (current() != '"') {
        fail(atEnd() ? "unexpected end of text" : "expected a member name");
    }
    otp::SecureString name = readString();
    skipWhitespace();
    expect(':');
    return name;
}

Value Reader::readValue() {
    Value value;
    value.type = peek();
    switch (value.type) {
    case Value::Type::Object:
        enterObject();
        while (auto name = nextMember()) {
            value.members.push_back(Member{std::move(*name), readValue()});
        }
        break;
    case Value::Type::Array:
        enterArray();
        while (nextElement()) {
            value.elements.push_back(readValue());
        }
        break;
    case Value::Type::String:
        value.string = readString();
        break;
    default:
        skipValue();
        break;
    }
    return value;
}

std::string_view Reader::skipValue() {
    const Value::Type type = peek();
    const std::size_t start = at_;
    switch (type) {
    case Value::Type::Object:
        enterObject();
        while (nextMember()) {
            skipValue();
        }
        break;
    case Value::Type::Array:
        enterArray();
        while (nextElement()) {
            skipValue();
        }
        break;
    case Value::Type::String:
        scanString(nullptr);
        break;
    case Value::Type::Boolean:
        expectWord(current() == 't' ? "true" : "false");
        break;
    case Value::Type::Null:
        expectWord("null");
        break;
    case Value::Type::Number:
        skipNumber();
        break;
    }
    return text_.substr(start, at_ - start);
}

void Reader::finish() {
    skipWhitespace();
    if (at_ != text_.size()) {
        fail("text after the end of the document");
    }
}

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
            const std::size_t length = utf8SequenceLength(text_, at_);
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
                appendUtf8(*out, codePoint);
            }
            break;
        }
        default:
            --at_;
            fail("invalid escape");
        }
    }
}

void Reader::skipDigits() {
    while (current() >= '0' && current() <= '9') {
        ++at_;
    }
}

void Reader::skipNumber() {
    const std::size_t start = at_;
    if (current() == '-') {
        ++at_;
    }
    if (current() == '0') {
        ++at_;
    } else if (current() >= '1' && current() <= '9') {
        skipDigits();
    } else {
        fail(atEnd() ? "unexpected end of text" : "unexpected character");
    }
    if (current() == '.') {
        ++at_;
        if (current() < '0' || current() > '9') {
            fail("digit expected");
        }
        skipDigits();
    }
    if (current() == 'e' || current() == 'E') {
        ++at_;
        if (current() == '+' || current() == '-') {
            ++at_;
        }
        if (current() < '0' || current() > '9') {
            fail("digit expected");
        }
        skipDigits();
    }
    if (tooLargeForDouble(text_.substr(start, at_ - start))) {
        at_ = start;
        fail("number out of range");
    }
}

Value parse(std::string_view text) {
    Reader reader(text);
    Value value = reader.readValue();
    reader.finish();
    return value;
}

} // namespace secure_json
