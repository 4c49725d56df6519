// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/storage/secret_text.h"

#include "accounts/secure_json.h"

otp::SecureString trimmedUtf8(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].isSpace()) {
        ++begin;
    }
    while (end > begin && text[end - 1].isSpace()) {
        --end;
    }
    otp::SecureString out;
    out.reserve(static_cast<std::size_t>(end - begin) * 3);
    for (qsizetype at = begin; at < end; ++at) {
        const QChar unit = text[at];
        if (unit.isHighSurrogate() && at + 1 < end && text[at + 1].isLowSurrogate()) {
            secure_json::appendUtf8(out, QChar::surrogateToUcs4(unit, text[at + 1]));
            ++at;
        } else if (unit.isSurrogate()) {
            secure_json::appendUtf8(out, 0xFFFD);
        } else {
            secure_json::appendUtf8(out, unit.unicode());
        }
    }
    return out;
}
