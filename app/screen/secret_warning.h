// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include <QString>
#include <string_view>

// The line the add dialog shows under the secret field while the user types, when the
// secret (UTF-8, as typed so far) does not look like Base32 (otp/secret_check.h), an empty
// field included ("No secret yet"); "" when it looks right. It only warns: Save still saves
// whatever was typed.
QString secretWarning(std::string_view typed);

// The same line under the code of a card whose stored secret (UTF-8) can give no code a
// service accepts: one that is not Base32, or holds no key at all. "" for any other,
// one merely shorter than usual included: that may be the service's own.
QString cardSecretWarning(std::string_view stored);
