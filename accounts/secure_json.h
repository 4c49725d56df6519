// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include "otp/secure_string.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string_view>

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

// The type of a JSON value.
enum class Type { Null, Boolean, Number, String, Array, Object };

// "null", "boolean", "number", "string", "array" or "object".
[[nodiscard]] const char* typeName(Type type);

// Reads one JSON text (RFC 8259) a value at a time, building only what its caller asks
// for: a value that is skipped is checked as strictly as one that is read, but nothing of
// it is kept, so that reading any text costs memory in proportion to what is kept, not to
// the text. A leading UTF-8 byte-order mark is skipped; strings must be valid UTF-8 (a NUL
// byte is a control character, refused unescaped); a number too large for a double is
// refused, as a general JSON library refuses it, and one too small to tell from zero is
// not; containers nest at most 256 deep. A fault is thrown as SyntaxError, naming it and
// its byte offset, from the call that meets it. The text must outlive the reader.
//
// A caller walks the document as it stands: peek() at the value that starts next, then
// readString(), skipValue(), or enterArray() / enterObject() and their nextElement() /
// nextMember() until these say the container has ended; finish() last.
class Reader {
public:
    // Starts at the beginning of the text, past a leading UTF-8 byte-order mark.
    explicit Reader(std::string_view text);

    // The type of the value that starts next, which is not consumed. Text that starts no
    // value reports Type::Number; reading it then throws.
    [[nodiscard]] Type peek();
    // Consumes the array or object that starts next up to its first element or member.
    void enterArray();
    void enterObject();
    // In the array entered last: true when another element starts next, false (and the
    // array is left) at its end.
    [[nodiscard]] bool nextElement();
    // In the object entered last: the next member's name, with its value starting next; or
    // nothing (and the object is left) at its end.
    [[nodiscard]] std::optional<otp::SecureString> nextMember();
    // The string that starts next.
    [[nodiscard]] otp::SecureString readString();
    // Checks the value that starts next and moves past it. Returns its text exactly as it
    // stands in the document, a view into the text.
    std::string_view skipValue();
    // Checks that only white space follows: call once the document's value is read.
    void finish();

private:
    // Structure, numbers and literals: secure_json_reader.cpp.
    [[noreturn]] void fail(const char* what) const;
    [[nodiscard]] bool atEnd() const { return at_ >= text_.size(); }
    [[nodiscard]] char current() const { return atEnd() ? '\0' : text_[at_]; }
    void skipWhitespace();
    void startValue();
    void expect(char c);
    void expectWord(std::string_view word);
    void leave();
    void skipNumber();
    std::size_t skipDigits();
    // Strings: secure_json_reader_strings.cpp. Reads the string that starts next into
    // *out, or only checks it when out is null.
    void scanString(otp::SecureString* out);
    char32_t readHex4();
    char32_t readEscapedCodePoint();

    std::string_view text_;
    std::size_t at_ = 0;
    int depth_ = 0;       // containers entered and not yet left
    bool atFirst_ = true; // the container entered last has given no element or member yet
};

// Appends the text as a JSON string: quotes, backslashes and control characters escaped,
// everything else as it is. Returns false, appending nothing, when the text is not valid
// UTF-8.
[[nodiscard]] bool appendString(otp::SecureString& out, std::string_view text);

} // namespace secure_json
