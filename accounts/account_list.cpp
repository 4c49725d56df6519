#include "accounts/account_list.h"

#include "accounts/secure_json.h"

#include <string>

otp::SecureString encodeAccountList(const std::vector<TotpAccount>& accounts) {
    otp::SecureString text;
    text += '[';
    for (std::size_t index = 0; index < accounts.size(); ++index) {
        if (index > 0) {
            text += ',';
        }
        try {
            text += accounts[index].toJson();
        } catch (const InvalidAccountText& error) {
            throw AccountListError("cannot encode account list: the " + error.member() +
                                   " of element " + std::to_string(index) + " is not valid UTF-8");
        }
    }
    text += ']';
    return text;
}

std::vector<TotpAccount> decodeAccountList(std::string_view text) {
    secure_json::Value document;
    try {
        document = secure_json::parse(text);
    } catch (const secure_json::SyntaxError& error) {
        throw AccountListError(std::string("stored account list is not valid JSON (") +
                               error.what() + ")");
    }
    if (document.type != secure_json::Value::Type::Array) {
        throw AccountListError(std::string("stored account list is not a JSON array (found ") +
                               document.typeName() + ")");
    }

    std::vector<TotpAccount> accounts;
    accounts.reserve(document.elements.size());
    for (std::size_t index = 0; index < document.elements.size(); ++index) {
        try {
            accounts.push_back(TotpAccount::fromJson(document.elements[index]));
        } catch (const AccountListError& error) {
            throw AccountListError("stored account list: element " + std::to_string(index) + ": " +
                                   error.what());
        }
    }
    return accounts;
}
