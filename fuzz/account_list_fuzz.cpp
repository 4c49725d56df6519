// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// Arbitrary stored texts: decoding either gives a list that encodes back to a
// text decoding to the same list, or fails with AccountListError and a short
// plain message that carries nothing of the text. The JSON reader accepts and
// refuses what a general JSON library does, with the same values (but for a
// NUL byte, which that library takes for the end of the text), and skipping a
// document refuses it with the same fault. The list's reader, which builds
// only accounts, gives what building the whole document and taking each
// element as an account gives, message for message. Any other exception,
// crash or sanitizer report is a bug.
#include "accounts/account_list.h"
#include "accounts/secure_json.h"
#include "tests/accounts/json_compare.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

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

// The stored list read the plain way: the whole document built, then each element taken
// as an account. Gives the list, or the message decodeAccountList must give.
std::variant<std::vector<TotpAccount>, std::string> decodeWholeDocument(std::string_view text) {
    secure_json::Value document;
    try {
        document = secure_json::parse(text);
    } catch (const secure_json::SyntaxError& error) {
        return std::string("stored account list is not valid JSON (") + error.what() + ")";
    }
    if (document.type != secure_json::Value::Type::Array) {
        return std::string("stored account list is not a JSON array (found ") +
               document.typeName() + ")";
    }
    std::vector<TotpAccount> accounts;
    for (std::size_t index = 0; index < document.elements.size(); ++index) {
        try {
            accounts.push_back(TotpAccount::fromJson(document.elements[index]));
        } catch (const AccountListError& error) {
            return "stored account list: element " + std::to_string(index) + ": " + error.what();
        }
    }
    return accounts;
}

std::string skipFault(std::string_view text) {
    try {
        secure_json::Reader reader(text);
        reader.skipValue();
        reader.finish();
    } catch (const secure_json::SyntaxError& error) {
        return error.what();
    }
    return "";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(data, data + size);
    std::string parseFault;
    try {
        const secure_json::Value ours = secure_json::parse(text);
        if (text.find('\0') == std::string::npos) {
            const auto general = nlohmann::json::parse(text, nullptr, false);
            check(!general.is_discarded() && sameAs(ours, general));
        }
    } catch (const secure_json::SyntaxError& error) {
        parseFault = error.what();
        check(text.find('\0') != std::string::npos ||
              nlohmann::json::parse(text, nullptr, false).is_discarded());
    }
    check(skipFault(text) == parseFault);

    const auto whole = decodeWholeDocument(text);
    try {
        const auto accounts = decodeAccountList(text);
        check(std::holds_alternative<std::vector<TotpAccount>>(whole) &&
              std::get<std::vector<TotpAccount>>(whole) == accounts);
        const auto encoded = encodeAccountList(accounts);
        check(decodeAccountList(encoded) == accounts);
        check(encodeAccountList(decodeAccountList(encoded)) == encoded);
    } catch (const AccountListError& error) {
        check(isPlainBoundedMessage(error.what()));
        check(std::holds_alternative<std::string>(whole) &&
              std::get<std::string>(whole) == error.what());
    }
    return 0;
}
