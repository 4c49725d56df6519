// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "accounts/secure_json.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <system_error>

namespace secure_json {

namespace {

// Deeper documents are refused rather than risk the stack; a stored list needs depth 3.
constexpr int kMaxDepth = 256;

// Exponents are counted up to here: past it, a number is out of a double's range either way.
constexpr long long kExponentCap = 1'000'000'000;

constexpr bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

Reader::Reader(std::string_view text)
    : text_(text) {
    // substr() clamps its length, so a text shorter than three bytes just compares unequal.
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
    // depth_ counts the containers already open: a value inside 256 of them passes, one inside 257
    // fails. readValue() and skipValue() recurse once per container and come through here each
    // time, which bounds their stack use.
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

Type Reader::peek() {
    startValue();
    switch (current()) {
    case '{':
        return Type::Object;
    case '[':
        return Type::Array;
    case '"':
        return Type::String;
    case 't':
    case 'f':
        return Type::Boolean;
    case 'n':
        return Type::Null;
    default:
        return Type::Number;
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
        // Anything but ']' counts as an element here, even the end of the text; the call that
        // reads it then throws.
        return true;
    }
    // After a comma no ']' is looked for, so "[1,]" reports another element and fails when that is
    // read.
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
    // The first member and one after a comma both arrive here and must have a name, so {"a":1,} is
    // refused at the brace.
    skipWhitespace();
    if (current() != '"') {
        fail(atEnd() ? "unexpected end of text" : "expected a member name");
    }
    otp::SecureString name = readString();
    skipWhitespace();
    expect(':');
    return name;
}

std::string_view Reader::skipValue() {
    const Type type = peek();
    const std::size_t start = at_;
    switch (type) {
    case Type::Object:
        enterObject();
        while (nextMember()) {
            skipValue();
        }
        break;
    case Type::Array:
        enterArray();
        while (nextElement()) {
            skipValue();
        }
        break;
    case Type::String:
        scanString(nullptr);
        break;
    case Type::Boolean:
        expectWord(current() == 't' ? "true" : "false");
        break;
    case Type::Null:
        expectWord("null");
        break;
    case Type::Number:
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

std::size_t Reader::skipDigits() {
    const std::size_t start = at_;
    while (isDigit(current())) {
        ++at_;
    }
    return at_ - start;
}

// The grammar of RFC 8259, and the range of a double: a number too large for one is refused,
// as a general JSON library refuses it (nlohmann's "number overflow"); one too small to tell
// from zero is read there as zero, and accepted here.
void Reader::skipNumber() {
    const std::size_t start = at_;
    if (current() == '-') {
        ++at_;
    }
    // The power of ten just above the first significant digit: the digits before the
    // point, or minus the zeros after it, moved by the exponent. From 1 up, the number is
    // at least 1, so that being out of a double's range means too large, not too small.
    long long order = 0;
    if (current() == '0') {
        ++at_;
    } else if (isDigit(current())) {
        order = static_cast<long long>(skipDigits());
    } else {
        fail(atEnd() ? "unexpected end of text" : "unexpected character");
    }
    if (current() == '.') {
        ++at_;
        const std::size_t fractionAt = at_;
        if (skipDigits() == 0) {
            fail("digit expected");
        }
        const std::size_t significant =
            text_.substr(fractionAt, at_ - fractionAt).find_first_not_of('0');
        if (order == 0 && significant != std::string_view::npos) {
            order = -static_cast<long long>(significant);
        }
    }
    if (current() == 'e' || current() == 'E') {
        ++at_;
        const bool negative = current() == '-';
        if (current() == '+' || current() == '-') {
            ++at_;
        }
        if (!isDigit(current())) {
            fail("digit expected");
        }
        long long exponent = 0;
        for (; isDigit(current()); ++at_) {
            exponent = std::min(exponent * 10 + (current() - '0'), kExponentCap);
        }
        order += negative ? -exponent : exponent;
    }
    if (order > 0) {
        double value = 0;
        const std::string_view number = text_.substr(start, at_ - start);
        if (std::from_chars(number.data(), number.data() + number.size(), value).ec ==
            std::errc::result_out_of_range) {
            at_ = start;
            fail("number out of range");
        }
    }
}

const char* typeName(Type type) {
    switch (type) {
    case Type::Null:
        return "null";
    case Type::Boolean:
        return "boolean";
    case Type::Number:
        return "number";
    case Type::String:
        return "string";
    case Type::Array:
        return "array";
    case Type::Object:
        return "object";
    }
    return "null";
}

} // namespace secure_json
