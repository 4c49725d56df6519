// Arbitrary stored texts: decoding either gives a list that encodes back to a
// text decoding to the same list, or fails with AccountListError and a short
// plain message that carries nothing of the text. The JSON reader accepts and
// refuses what a general JSON library does, with the same values (but for a
// NUL byte, which that library takes for the end of the text). Any other
// exception, crash or sanitizer report is a bug.
#include "accounts/account_list.h"
#include "accounts/secure_json.h"
#include "tests/accounts/json_compare.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// The messages are fixed words, numbers and JSON type names: their length
// does not grow with the text and no byte of the text appears in them.
bool isPlainBoundedMessage(std::string_view message) {
    return message.size() < 160 &&
           std::all_of(message.begin(), message.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(data, data + size);
    if (text.find('\0') == std::string::npos) {
        const auto general = nlohmann::json::parse(text, nullptr, false);
        try {
            const secure_json::Value ours = secure_json::parse(text);
            check(!general.is_discarded() && sameAs(ours, general));
        } catch (const secure_json::SyntaxError&) {
            check(general.is_discarded());
        }
    }
    try {
        const auto accounts = decodeAccountList(text);
        const auto encoded = encodeAccountList(accounts);
        check(decodeAccountList(encoded) == accounts);
        check(encodeAccountList(decodeAccountList(encoded)) == encoded);
    } catch (const AccountListError& error) {
        check(isPlainBoundedMessage(error.what()));
    }
    return 0;
}
