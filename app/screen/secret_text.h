// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include "otp/secure_string.h"

#include <QStringView>
#include <string_view>

// Appends the text as UTF-8 to `out`, in wiped memory, without the unwiped copy that
// toUtf8() makes on the way; a lone surrogate becomes U+FFFD.
void appendUtf8(otp::SecureString& out, QStringView text);

// A copy of valid UTF-8 text without the white space at both ends (as QString::trimmed
// removes it), in wiped memory.
otp::SecureString trimmedUtf8(std::string_view utf8);
