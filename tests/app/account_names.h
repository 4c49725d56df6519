// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include "accounts/totp_account.h"

#include <string>
#include <vector>

// The names of the accounts, in order: what a test compares after changing a list.
inline std::vector<std::string> namesOf(const std::vector<TotpAccount>& accounts) {
    std::vector<std::string> names;
    names.reserve(accounts.size());
    for (const TotpAccount& account : accounts) {
        names.push_back(account.name);
    }
    return names;
}
