// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "accounts/totp_account.h"

#include "accounts/account_list_error.h"
#include "accounts/secure_json.h"

#include <string>
#include <string_view>

namespace {

const secure_json::Value& stringMember(const secure_json::Value& object,
                                       const std::string& member) {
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

// Only valid UTF-8 can be written: the alternatives, replacing or dropping the bad bytes,
// would store a name or a secret other than the one the user has, so the save fails instead.
void appendMember(otp::SecureString& out, std::string_view member, std::string_view text) {
    out += '"';
    out += member;
    out += "\":";
    if (!secure_json::appendString(out, text)) {
        throw InvalidAccountText(std::string(member));
    }
}

} // namespace

TotpAccount TotpAccount::fromJson(const secure_json::Value& object) {
    if (object.type != secure_json::Value::Type::Object) {
        throw AccountListError(std::string("account is not a JSON object (found ") +
                               object.typeName() + ")");
    }
    const auto& name = stringMember(object, "name").string;
    return TotpAccount{std::string(name.view()), stringMember(object, "secret").string};
}

otp::SecureString TotpAccount::toJson() const {
    // Written by hand so that "name" always precedes "secret".
    otp::SecureString object;
    object += '{';
    appendMember(object, "name", name);
    object += ',';
    appendMember(object, "secret", secret);
    object += '}';
    return object;
}
