// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "accounts/account_list.h"

#include "accounts/secure_json.h"

#include <optional>
#include <string>

namespace {

using secure_json::Type;

// Converts between a list of accounts and the JSON array text kept in the store. Encoding joins
// each account's own JSON with commas and measures the result at the end; decoding measures the
// text first, then walks the array once with a single reader from which each account is parsed.
// Lower-level failures leave here as AccountListError, with the element's index where one is at
// fault.
constexpr std::size_t kMebibyte = std::size_t{1024} * 1024;

std::string sizeLimitText() {
    // The division is exact because the limit is a whole number of MiB: 16777216 / 1048576 gives
    // 16.
    return "the limit of " + std::to_string(kMaxAccountListSize / kMebibyte) + " MiB (" +
           std::to_string(kMaxAccountListSize) + " bytes)";
}

std::vector<TotpAccount> readAccountList(std::string_view text) {
    secure_json::Reader reader(text);
    const Type type = reader.peek();
    if (type != Type::Array) {
        // Reading to the end first lets malformed text fail as a syntax error before the wrong
        // type is reported: "{}" is named as not an array, while a cut-off "{" is named as invalid
        // JSON.
        reader.skipValue();
        reader.finish();
        throw AccountListError(std::string("stored account list is not a JSON array (found ") +
                               secure_json::typeName(type) + ")");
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
            accounts.push_back(TotpAccount::fromJson(reader));
        } catch (const AccountListError& error) {
            // The loop goes on with the same reader after this, so fromJson must leave it where
            // nextElement can continue. Indexes count from 0: a fault in the third account names
            // element 2.
            firstFault =
                "stored account list: element " + std::to_string(index) + ": " + error.what();
            // The accounts read so far will not be returned, so they are dropped before the rest
            // is checked.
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
            // toJson knows which member is bad but not which account, so the index is added here.
            throw AccountListError("cannot encode account list: the " + error.member() +
                                   " of element " + std::to_string(index) + " is not valid UTF-8");
        }
    }
    text += ']';
    // A text of exactly the limit passes, as it does in decodeAccountList.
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
