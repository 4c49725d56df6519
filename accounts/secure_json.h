#pragma once

#include "otp/secure_string.h"

#include <cstddef>
#include <stdexcept>
#include <string_view>
#include <vector>

// Reading and writing the JSON that holds secrets (the stored account list, the Windows
// store's map) without leaving copies behind: every string of the document, and every
// text written, lives in an otp::SecureString, so all of it is zeroed when freed. General
// JSON libraries keep unwiped buffers of their own (token buffers, trees, dump output),
// which would leave secrets in freed memory for as long as the process runs.
namespace secure_json {

// The text is not JSON. The message names the fault and its byte offset, never the text.
class SyntaxError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Member;

// One JSON value. Numbers are checked but not kept: nothing stored here needs them.
struct Value {
    enum class Type { Null, Boolean, Number, String, Array, Object };

    Type type = Type::Null;
    otp::SecureString string;    // Type::String
    std::vector<Value> elements; // Type::Array
    std::vector<Member> members; // Type::Object, in text order

    // The member under the key (the last one, when the key repeats), or null.
    [[nodiscard]] const Value* find(std::string_view key) const;
    // "null", "boolean", "number", "string", "array" or "object".
    [[nodiscard]] const char* typeName() const;
};

struct Member {
    otp::SecureString name;
    Value value;
};

// Parses one JSON text (RFC 8259; a leading UTF-8 byte-order mark is skipped). Strings
// must be valid UTF-8; numbers too large for a double are refused. Throws SyntaxError.
Value parse(std::string_view text);

// Appends the text as a JSON string: quotes, backslashes and control characters escaped,
// everything else as it is. Returns false, appending nothing, when the text is not valid
// UTF-8.
[[nodiscard]] bool appendString(otp::SecureString& out, std::string_view text);

// Appends the code point (at most U+10FFFF, not a surrogate) as UTF-8.
void appendUtf8(otp::SecureString& out, char32_t codePoint);

// Whether the text is valid UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
[[nodiscard]] bool isUtf8(std::string_view text);

// Length of the valid UTF-8 sequence that starts at text[at] (at < text.size()), or 0 when
// none does.
[[nodiscard]] std::size_t utf8SequenceLength(std::string_view text, std::size_t at);

} // namespace secure_json
