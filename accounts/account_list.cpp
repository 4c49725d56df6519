#include "accounts/account_list.h"

#include "accounts/secure_json.h"

#include <string>

namespace {

// Appends the text as one JSON string. Only valid UTF-8 can be written: the
// alternatives, replacing or dropping the bad bytes, would store a name or a
// secret other than the one the user has, so the whole save fails instead.
void appendJsonString(otp::SecureString& out, std::string_view text, std::size_t index,
                      std::string_view member) {
    if (!secure_json::appendString(out, text)) {
        throw AccountListError("cannot encode account list: the " + std::string(member) +
                               " of element " + std::to_string(index) + " is not valid UTF-8");
    }
}

// Messages name the member and the JSON type found, never a value: the value
// may be a secret.
const secure_json::Value& stringMember(const secure_json::Value& object, const std::string& member) {
    const secure_json::Value* found = object.find(member);
    if (found == nullptr) {
        throw AccountListError("account has no string \"" + member + "\" (member missing)");
    }
    if (found->type != secure_json::Value::Type::String) {
        throw AccountListError("account has no string \"" + member + "\" (found " +
                               found->typeName() + ")");
    }
    return *found;
}

TotpAccount accountFrom(const secure_json::Value& object) {
    if (object.type != secure_json::Value::Type::Object) {
        throw AccountListError(std::string("account is not a JSON object (found ") +
                               object.typeName() + ")");
    }
    const auto& name = stringMember(object, "name").string;
    return TotpAccount{std::string(name.view()), stringMember(object, "secret").string};
}

} // namespace

otp::SecureString encodeAccountList(const std::vector<TotpAccount>& accounts) {
    // Written by hand so that "name" always precedes "secret" and no
    // whitespace appears between tokens.
    otp::SecureString text;
    text += '[';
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
            accounts.push_back(accountFrom(document.elements[index]));
        } catch (const AccountListError& error) {
            throw AccountListError("stored account list: element " + std::to_string(index) +
                                   ": " + error.what());
        }
    }
    return accounts;
}
