#include "accounts/account_list.h"

#include <nlohmann/json.hpp>
#include <string>

namespace {

// Appends the text as one JSON string. Only valid UTF-8 can be written: the
// alternatives, replacing or dropping the bad bytes, would store a name or a
// secret other than the one the user has, so the whole save fails instead.
void appendJsonString(std::string& out, const std::string& text, std::size_t index,
                      std::string_view member) {
    try {
        out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
    } catch (const nlohmann::json::type_error&) {
        // The library's message quotes the offending byte; say only where it is.
        throw AccountListError("cannot encode account list: the " + std::string(member) +
                               " of element " + std::to_string(index) + " is not valid UTF-8");
    }
}

std::string describe(const AccountListError& error, std::size_t index) {
    return "stored account list: element " + std::to_string(index) + ": " + error.what();
}

} // namespace

std::string encodeAccountList(const std::vector<TotpAccount>& accounts) {
    // Written by hand so that "name" always precedes "secret" and no
    // whitespace appears between tokens.
    std::string text = "[";
    for (std::size_t index = 0; index < accounts.size(); ++index) {
        if (index > 0) {
            text += ',';
        }
        text += R"({"name":)";
        appendJsonString(text, accounts[index].name, index, "name");
        text += R"(,"secret":)";
        appendJsonString(text, accounts[index].secret, index, "secret");
        text += '}';
    }
    text += ']';
    return text;
}

std::vector<TotpAccount> decodeAccountList(std::string_view text) {
    // The library's own messages quote the text near the fault, which may be
    // part of a secret: report only the kind of fault and where it is.
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& error) {
        throw AccountListError("stored account list is not valid JSON (syntax error at byte " +
                               std::to_string(error.byte) + ")");
    } catch (const nlohmann::json::out_of_range&) {
        throw AccountListError("stored account list is not valid JSON (number out of range)");
    }
    if (!document.is_array()) {
        throw AccountListError(std::string("stored account list is not a JSON array (found ") +
                               document.type_name() + ")");
    }

    std::vector<TotpAccount> accounts;
    accounts.reserve(document.size());
    for (std::size_t index = 0; index < document.size(); ++index) {
        try {
            accounts.push_back(TotpAccount::fromJson(document[index]));
        } catch (const AccountListError& error) {
            throw AccountListError(describe(error, index));
        }
    }
    return accounts;
}
