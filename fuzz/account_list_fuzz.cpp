// Arbitrary stored texts: decoding either gives a list that encodes back to a
// text decoding to the same list, or fails with AccountListError and a short
// plain message that carries nothing of the text. Any other exception, crash
// or sanitizer report is a bug.
#include "accounts/account_list.h"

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
