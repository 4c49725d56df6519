// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/screen/secret_warning.h"

#include "app/screen/secret_text.h"
#include "otp/secret_check.h"

namespace {

QString warningFor(otp::SecretProblem problem) {
    switch (problem) {
    case otp::SecretProblem::NotBase32:
        return QStringLiteral("Not Base32: only letters A–Z and digits 2–7");
    case otp::SecretProblem::TooShort:
        return QStringLiteral("Too short for a secret: is it complete?");
    case otp::SecretProblem::Empty:
        return QStringLiteral("No secret yet");
    case otp::SecretProblem::None:
        break;
    }
    return {};
}

// Checked as Save keeps it: without the white space at both ends, in wiped memory.
otp::SecretProblem problemOf(std::string_view secret) {
    return otp::checkSecret(trimmedUtf8(secret).view());
}

} // namespace

QString secretWarning(std::string_view typed) {
    return warningFor(problemOf(typed));
}

QString cardSecretWarning(std::string_view stored) {
    const otp::SecretProblem problem = problemOf(stored);
    return problem == otp::SecretProblem::TooShort ? QString() : warningFor(problem);
}
