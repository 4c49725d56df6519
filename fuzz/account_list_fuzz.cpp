// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// Arbitrary stored texts: decoding either gives a list that encodes back to a
// text decoding to the same list, or fails with AccountListError and a short
// plain message that carries nothing of the text. The JSON reader accepts and
// refuses what a general JSON library does, with the same values (but for a
// NUL byte, which that library takes for the end of the text), and skipping a
// document refuses it with the same fault. The list's reader, which builds
// only accounts, gives what building the whole document and taking each
// element as an account by the rules written out again here gives, message
// for message. Any other exception, crash or sanitizer report is a bug.
#include "accounts/account_list.h"
#include "accounts/secure_json.h"
#include "tests/accounts/json_compare.h"
#include "tests/accounts/json_tree.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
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

// An element of the document built whole taken as an account, by the rules of
// TotpAccount::fromJson stated again: an object whose last "name" and last "secret"
// are strings, the name checked first. Gives the account, or the message its error
// must give.
std::variant<TotpAccount, std::string> accountOf(const json_tree::Value& element) {
    using secure_json::Type;
    if (element.type != Type::Object) {
        return std::string("account is not a JSON object (found ") +
               secure_json::typeName(element.type) + ")";
    }
    std::vector<const json_tree::Value*> strings;
    for (const std::string member : {"name", "secret"}) {
        const json_tree::Value* found = element.find(member);
        if (found == nullptr) {
            return "account has no string \"" + member + "\" (member missing)";
        }
        if (found->type != Type::String) {
            return "account has no string \"" + member + "\" (found " +
                   secure_json::typeName(found->type) + ")";
        }
        strings.push_back(found);
    }
    return TotpAccount{std::string(strings[0]->string.view()), strings[1]->string};
}

// The stored list read the plain way: the whole document built, then each element taken
// as an account. Gives the list, or the message decodeAccountList must give.
std::variant<std::vector<TotpAccount>, std::string> decodeWholeDocument(std::string_view text) {
    json_tree::Value document;
    try {
        document = json_tree::parse(text);
    } catch (const secure_json::SyntaxError& error) {
        return std::string("stored account list is not valid JSON (") + error.what() + ")";
    }
    if (document.type != secure_json::Type::Array) {
        return std::string("stored account list is not a JSON array (found ") +
               secure_json::typeName(document.type) + ")";
    }
    std::vector<TotpAccount> accounts;
    for (std::size_t index = 0; index < document.elements.size(); ++index) {
        auto account = accountOf(document.elements[index]);
        if (auto* fault = std::get_if<std::string>(&account)) {
            return "stored account list: element " + std::to_string(index) + ": " + *fault;
        }
        accounts.push_back(std::move(std::get<TotpAccount>(account)));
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
        const json_tree::Value ours = json_tree::parse(text);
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
