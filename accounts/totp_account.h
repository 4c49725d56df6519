// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include "otp/secure_string.h"

#include <string>

namespace secure_json {
class Reader;
}

// One account: a name and its Base32 secret as the user entered it (trimmed). The secret
// lives in wiped memory; the name is shown on screen and is not secret.
//
// An account converts to and from its JSON object in the stored list (account_list.h)
// through the secure JSON reader and writer (secure_json.h), so that no copy of the secret
// is left in memory that is not wiped. Errors are AccountListError (account_list_error.h), and
// their messages name members and JSON types, never a value: the value may be a secret.
struct TotpAccount {
    std::string name;
    otp::SecureString secret;

    // Reads the object that starts next in the reader, member by member: takes the "name"
    // and "secret" members, the last of each when one repeats, and both must be strings.
    // Other members, and a value of either that is not a string, are checked and skipped,
    // never built. Throws AccountListError when the value is not such an object, only once
    // the reader has moved past the whole of it; the reader's SyntaxError where the text is
    // not JSON.
    static TotpAccount fromJson(secure_json::Reader& reader);
    // The compact object {"name":…,"secret":…}: "name" first, no whitespace between tokens,
    // non-ASCII as its own UTF-8 bytes. Throws InvalidAccountText when the name or the secret is
    // not valid UTF-8, rather than storing text other than the user's.
    [[nodiscard]] otp::SecureString toJson() const;

    friend bool operator==(const TotpAccount&, const TotpAccount&) = default;
};
