// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "accounts/account_list.h"

#include "accounts/secure_json.h"

#include <optional>
#include <string>

namespace {

using Type = secure_json::Value::Type;

constexpr std::size_t kMebibyte = std::size_t{1024} * 1024;

std::string sizeLimitText() {
    return "the limit of " + std::to_string(kMaxAccountListSize / kMebibyte) + " MiB (" +
           std::to_string(kMaxAccountListSize) + " bytes)";
}

// The members an account needs, each the last one of its name, and each value only when
// it is a string: a value of another type is checked and skipped, and kept as its type
// alone, which is all TotpAccount::fromJson names when it refuses it.
secure_json::Value readAccountObject(secure_json::Reader& reader) {
    secure_json::Value object;
    object.type = Type::Object;
    std::optional<secure_json::Member> name;
    std::optional<secure_json::Member> secret;
    reader.enterObject();
    while (auto memberName = reader.nextMember()) {
        const std::string_view key = memberName->view();
        auto* slot = key == "name" ? &name : key == "secret" ? &secret : nullptr;
        if (slot == nullptr) {
            reader.skipValue();
            continue;
        }
        secure_json::Member member{std::move(*memberName), {}};
        member.value.type = reader.peek();
        if (member.value.type == Type::String) {
            member.value.string = reader.readString();
        } else {
            reader.skipValue();
        }
        *slot = std::move(member);
    }
    for (auto* member : {&name, &secret}) {
        if (*member) {
            object.members.push_back(std::move(**member));
        }
    }
    return object;
}

// The account that starts next. An element that is not an object is skipped and refused
// by its type alone, without building it.
TotpAccount readAccount(secure_json::Reader& reader) {
    if (reader.peek() == Type::Object) {
        return TotpAccount::fromJson(readAccountObject(reader));
    }
    secure_json::Value other;
    other.type = reader.peek();
    reader.skipValue();
    return TotpAccount::fromJson(other);
}

std::vector<TotpAccount> readAccountList(std::string_view text) {
    secure_json::Reader reader(text);
    const Type type = reader.peek();
    if (type != Type::Array) {
        reader.skipValue();
        reader.finish();
        secure_json::Value other;
        other.type = type;
        throw AccountListError(std::string("stored account list is not a JSON array (found ") +
                               other.typeName() + ")");
    }
    // The first element that is not an account is named once the rest of the text is known
    // to be JSON: a text that is not JSON is reported as such.
    std::optional<std::string> firstFault;
    std::vector<TotpAccount> accounts;
    reader.enterArray();
    for (std::size_t index = 0; reader.nextElement(); ++index) {
        if (firstFault) {
            reader.skipValue();
            continue;
        }
        try {
            accounts.push_back(readAccount(reader));
        } catch (const AccountListError& error) {
            firstFault =
                "stored account list: element " + std::to_string(index) + ": " + error.what();
            accounts.clear();
        }
    }
    reader.finish();
    if (firstFault) {
        throw AccountListError(*firstFault);
    }
    return accounts;
}

} // namespace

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
    if (text.size() > kMaxAccountListSize) {
        throw AccountListError("cannot encode account list: it would be " +
                               std::to_string(text.size()) + " bytes, more than " +
                               sizeLimitText());
    }
    return text;
}

std::vector<TotpAccount> decodeAccountList(std::string_view text) {
    if (text.size() > kMaxAccountListSize) {
        throw AccountListError("stored account list is too large: " + std::to_string(text.size()) +
                               " bytes, more than " + sizeLimitText());
    }
    try {
        return readAccountList(text);
    } catch (const secure_json::SyntaxError& error) {
        throw AccountListError(std::string("stored account list is not valid JSON (") +
                               error.what() + ")");
    }
}
