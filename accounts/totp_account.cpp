// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "accounts/totp_account.h"

#include "accounts/account_list_error.h"
#include "accounts/secure_json.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace {

using secure_json::Type;

// One of the members an account needs, as the last one of its name left it.
struct StringMember {
    std::optional<Type> type; // nothing while the object has no such member
    otp::SecureString text;   // its string, when it is one
};

// The member's string, or the error that names the member and what stands there instead.
otp::SecureString take(StringMember& member, const std::string& name) {
    if (!member.type) {
        throw AccountListError("account has no string \"" + name + "\" (member missing)");
    }
    if (*member.type != Type::String) {
        throw AccountListError("account has no string \"" + name + "\" (found " +
                               secure_json::typeName(*member.type) + ")");
    }
    return std::move(member.text);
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

TotpAccount TotpAccount::fromJson(secure_json::Reader& reader) {
    const Type type = reader.peek();
    if (type != Type::Object) {
        reader.skipValue();
        throw AccountListError(std::string("account is not a JSON object (found ") +
                               secure_json::typeName(type) + ")");
    }
    StringMember name;
    StringMember secret;
    reader.enterObject();
    while (const auto memberName = reader.nextMember()) {
        const std::string_view key = memberName->view();
        StringMember* member = key == "name" ? &name : key == "secret" ? &secret : nullptr;
        if (member == nullptr) {
            reader.skipValue();
            continue;
        }
        member->type = reader.peek();
        if (*member->type == Type::String) {
            member->text = reader.readString();
        } else {
            member->text = {};
            reader.skipValue();
        }
    }
    const otp::SecureString nameText = take(name, "name");
    return TotpAccount{std::string(nameText.view()), take(secret, "secret")};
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
