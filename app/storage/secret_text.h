// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include "otp/secure_string.h"

#include <QStringView>

// The text with white space removed at both ends (as QString::trimmed does), as UTF-8 in
// wiped memory. Unlike trimmed() and toUtf8(), it makes no unwiped copy on the way; a lone
// surrogate becomes U+FFFD.
otp::SecureString trimmedUtf8(QStringView text);
