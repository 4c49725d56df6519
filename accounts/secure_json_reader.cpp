#include "accounts/secure_json.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>

namespace secure_json {

namespace {

// Deeper documents are refused rather than risk the stack; a stored list needs depth 3.
constexpr int kMaxDepth = 256;

// Length of the UTF-8 sequence at text[at], or 0 when it is not a valid one.
std::size_t utf8SequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80; // bounds of the second byte, which rule out overlong forms,
    unsigned char high = 0xBF; // surrogates and code points past U+10FFFF
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

class Parser {
public:
    explicit Parser(std::string_view text)
        : text_(text) {}

    Value document() {
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") {
            at_ = 3;
        }
        Value value = parseValue(0);
        skipWhitespace();
        if (at_ != text_.size()) {
            fail("text after the end of the document");
        }
        return value;
    }

private:
    [[noreturn]] void fail(const char* what) const {
        throw SyntaxError(std::string(what) + " at byte " + std::to_string(at_ + 1));
    }

    [[nodiscard]] bool atEnd() const { return at_ >= text_.size(); }
    [[nodiscard]] char peek() const { return atEnd() ? '\0' : text_[at_]; }

    void skipWhitespace() {
        while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) {
            ++at_;
        }
    }

    void expect(char c) {
        if (atEnd() || peek() != c) {
            fail(atEnd() ? "unexpected end of text" : "unexpected character");
        }
        ++at_;
    }

    void expectWord(std::string_view word) {
        if (text_.substr(at_, word.size()) != word) {
            fail("unexpected character");
        }
        at_ += word.size();
    }

    Value parseValue(int depth) {
        if (depth > kMaxDepth) {
            fail("document nested too deeply");
        }
        skipWhitespace();
        Value value;
        switch (peek()) {
        case '{':
            value.type = Value::Type::Object;
            parseObject(value, depth);
            break;
        case '[':
            value.type = Value::Type::Array;
            parseArray(value, depth);
            break;
        case '"':
            value.type = Value::Type::String;
            value.string = parseString();
            break;
        case 't':
            value.type = Value::Type::Boolean;
            expectWord("true");
            break;
        case 'f':
            value.type = Value::Type::Boolean;
            expectWord("false");
            break;
        case 'n':
            expectWord("null");
            break;
        default:
            value.type = Value::Type::Number;
            parseNumber();
            break;
        }
        return value;
    }

    void parseObject(Value& object, int depth) {
        expect('{');
        skipWhitespace();
        if (peek() == '}') {
            ++at_;
            return;
        }
        while (true) {
            skipWhitespace();
            if (peek() != '"') {
                fail(atEnd() ? "unexpected end of text" : "expected a member name");
            }
            otp::SecureString key = parseString();
            skipWhitespace();
            expect(':');
            object.members.push_back(Member{std::move(key), parseValue(depth + 1)});
            skipWhitespace();
            if (peek() == ',') {
                ++at_;
                continue;
            }
            expect('}');
            return;
        }
    }

    void parseArray(Value& array, int depth) {
        expect('[');
        skipWhitespace();
        if (peek() == ']') {
            ++at_;
            return;
        }
        while (true) {
            array.elements.push_back(parseValue(depth + 1));
            skipWhitespace();
            if (peek() == ',') {
                ++at_;
                continue;
            }
            expect(']');
            return;
        }
    }

    char32_t parseHex4() {
        char32_t value = 0;
        for (int i = 0; i < 4; ++i, ++at_) {
            const char c = peek();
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

    char32_t parseEscapedCodePoint() {
        const char32_t first = parseHex4();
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
        const char32_t second = parseHex4();
        if (second < 0xDC00 || second > 0xDFFF) {
            fail("high surrogate without its low half");
        }
        return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
    }

    otp::SecureString parseString() {
        expect('"');
        otp::SecureString out;
        while (true) {
            if (atEnd()) {
                fail("unexpected end of text");
            }
            const char c = text_[at_];
            if (c == '"') {
                ++at_;
                return out;
            }
            if (static_cast<unsigned char>(c) < 0x20) {
                fail("control character in a string");
            }
            if (c != '\\') {
                const std::size_t length = utf8SequenceLength(text_, at_);
                if (length == 0) {
                    fail("invalid UTF-8 in a string");
                }
                out += text_.substr(at_, length);
                at_ += length;
                continue;
            }
            ++at_;
            const char escape = peek();
            ++at_;
            switch (escape) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': appendUtf8(out, parseEscapedCodePoint()); break;
            default: --at_; fail("invalid escape");
            }
        }
    }

    void skipDigits() {
        while (peek() >= '0' && peek() <= '9') {
            ++at_;
        }
    }

    void parseNumber() {
        const std::size_t start = at_;
        if (peek() == '-') {
            ++at_;
        }
        if (peek() == '0') {
            ++at_;
        } else if (peek() >= '1' && peek() <= '9') {
            skipDigits();
        } else {
            fail(atEnd() ? "unexpected end of text" : "unexpected character");
        }
        if (peek() == '.') {
            ++at_;
            if (peek() < '0' || peek() > '9') {
                fail("digit expected");
            }
            skipDigits();
        }
        if (peek() == 'e' || peek() == 'E') {
            ++at_;
            if (peek() == '+' || peek() == '-') {
                ++at_;
            }
            if (peek() < '0' || peek() > '9') {
                fail("digit expected");
            }
            skipDigits();
        }
        const std::string_view number = text_.substr(start, at_ - start);
        double value = 0;
        const auto [end, error] =
            std::from_chars(number.data(), number.data() + number.size(), value);
        // Out of range is also how a value too small to tell from zero is reported; only
        // one too large for a double is refused.
        if (error == std::errc::result_out_of_range && overflows(number)) {
            at_ = start;
            fail("number out of range");
        }
    }

    // Whether the number's magnitude is at least 1 (an out-of-range one is then too large).
    static bool overflows(std::string_view number) {
        if (number.front() == '-') {
            number.remove_prefix(1);
        }
        const std::size_t exponentAt = number.find_first_of("eE");
        std::string_view mantissa = number.substr(0, exponentAt);
        long exponent = 0;
        if (exponentAt != std::string_view::npos) {
            std::string_view digits = number.substr(exponentAt + 1);
            const bool negative = digits.front() == '-';
            if (digits.front() == '+' || digits.front() == '-') {
                digits.remove_prefix(1);
            }
            const auto [end, error] =
                std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
            if (error == std::errc::result_out_of_range) {
                return !negative;
            }
            exponent = negative ? -exponent : exponent;
        }
        // The decimal position of the first significant digit.
        const std::size_t point = mantissa.find('.');
        const std::string_view whole = mantissa.substr(0, point);
        if (whole != "0") {
            return exponent + static_cast<long>(whole.size()) > 0;
        }
        const std::string_view fraction =
            point == std::string_view::npos ? std::string_view() : mantissa.substr(point + 1);
        const std::size_t firstDigit = fraction.find_first_not_of('0');
        if (firstDigit == std::string_view::npos) {
            return false; // zero
        }
        return exponent - static_cast<long>(firstDigit) > 0;
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

} // namespace

void appendUtf8(otp::SecureString& out, char32_t codePoint) {
    const auto byte = [](char32_t value) { return static_cast<char>(value); };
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

const Value* Value::find(std::string_view key) const {
    const Value* found = nullptr;
    for (const Member& member : members) {
        if (member.name == key) {
            found = &member.value;
        }
    }
    return found;
}

const char* Value::typeName() const {
    switch (type) {
    case Type::Null: return "null";
    case Type::Boolean: return "boolean";
    case Type::Number: return "number";
    case Type::String: return "string";
    case Type::Array: return "array";
    case Type::Object: return "object";
    }
    return "null";
}

Value parse(std::string_view text) {
    return Parser(text).document();
}

bool isUtf8(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8SequenceLength(text, at);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

bool appendString(otp::SecureString& out, std::string_view text) {
    if (!isUtf8(text)) {
        return false;
    }
    constexpr std::string_view kHex = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out += kHex[static_cast<std::size_t>((c >> 4) & 0xF)];
                out += kHex[static_cast<std::size_t>(c & 0xF)];
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return true;
}

} // namespace secure_json
