// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/screen/secret_warning.h"

#include "app/screen/secret_text.h"
#include "otp/secret_check.h"

QString secretWarning(std::string_view typed) {
    if (typed.empty()) {
        return {};
    }
    switch (otp::checkSecret(trimmedUtf8(typed))) {
    case otp::SecretProblem::NotBase32:
        return QStringLiteral("Not Base32: only letters A–Z and digits 2–7");
    case otp::SecretProblem::TooShort:
        return QStringLiteral("Too short for a secret: is it complete?");
    case otp::SecretProblem::None:
        break;
    }
    return {};
}
