// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include <QString>
#include <string_view>

// The line the add dialog shows under the secret field while the user types, when the
// secret (UTF-8, as typed so far) does not look like Base32 (otp/secret_check.h); "" when
// it looks right or is empty. It only warns: Save still saves whatever was typed.
QString secretWarning(std::string_view typed);
