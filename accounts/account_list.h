// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include "accounts/account_list_error.h"
#include "accounts/totp_account.h"
#include "otp/secure_string.h"

#include <cstddef>
#include <string_view>
#include <vector>

// The key under which the whole account list is stored.
inline constexpr std::string_view kAccountsKey = "totp_accounts";

// The largest stored list this program reads: 16 MiB. Ten thousand real accounts take
// well under 1 MiB, so anything longer is damage or an attack, and reading it would cost
// time and memory in proportion. A longer stored text is treated as unreadable (and so
// kept aside), and a longer list is never written.
inline constexpr std::size_t kMaxAccountListSize = std::size_t{16} * 1024 * 1024;

// Compact JSON array of the accounts' objects (TotpAccount::toJson, {"name":…,"secret":…})
// in list order; "[]" when empty. Throws AccountListError, naming the element, when a name
// or secret is not valid UTF-8, rather than storing altered text, and when the text would
// be longer than kMaxAccountListSize, which no later read would accept. The text, like
// every intermediate copy, lives in wiped memory.
otp::SecureString encodeAccountList(const std::vector<TotpAccount>& accounts);
// Throws AccountListError when the text is longer than kMaxAccountListSize (before reading
// any of it), when it is not such an array (a NUL byte or invalid UTF-8 anywhere makes it
// one that is not), or when an element is not an account (TotpAccount::fromJson; other
// members of an account are ignored). A text that is not JSON is reported as such even
// when an earlier element is not an account; otherwise the first element that is not one
// is named. Only the accounts are built: elements after a fault, members other than
// "name" and "secret", and values inside them are checked and skipped, so the memory used
// stays in proportion to the accounts read, whatever the text holds.
std::vector<TotpAccount> decodeAccountList(std::string_view text);
