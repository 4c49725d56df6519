#include "accounts/secure_json.h"
#include "accounts/secure_json_number.h"

#include <string>

namespace secure_json {

namespace {

// Deeper documents are refused rather than risk the stack; a stored list needs depth 3.
constexpr int kMaxDepth = 256;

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
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u':
                appendUtf8(out, parseEscapedCodePoint());
                break;
            default:
                --at_;
                fail("invalid escape");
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
        if (tooLargeForDouble(text_.substr(start, at_ - start))) {
            at_ = start;
            fail("number out of range");
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
};

} // namespace

Value parse(std::string_view text) {
    return Parser(text).document();
}

} // namespace secure_json
