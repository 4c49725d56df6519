// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include "accounts/totp_account.h"

#include <optional>
#include <string>
#include <vector>

// The lists the crash test cycles through: generation g holds a marker account naming g,
// then between zero and four more, so consecutive lists differ in length as well.
std::vector<TotpAccount> crashList(long generation);
// The generation a stored list names, or nothing when it is not one of those lists.
std::optional<long> crashGeneration(const std::vector<TotpAccount>& list);
