// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#include "app/single_instance/handover_request.h"

#include <algorithm>

namespace handover {

namespace {

// Builds and parses the request line; both directions share one prefix, and the parser applies the
// same token rule that callers check before building.
constexpr QByteArrayView kRaiseRequest = "raise\n";
constexpr QByteArrayView kRaiseWithTokenPrefix = "raise ";
// Room for the token in a request: compositors' tokens are a few dozen characters.
constexpr qsizetype kMaxTokenBytes = kMaxRequestBytes - kRaiseWithTokenPrefix.size() - 1;

} // namespace

bool isPassableToken(QByteArrayView token) {
    // At most 512 - 6 - 1 = 505 bytes. Bytes from 0x80 up fail either way: as negative values
    // where char is signed, as too large where it is not.
    return !token.empty() && token.size() <= kMaxTokenBytes &&
           std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

QByteArray raiseRequest(const QByteArray& activationToken) {
    if (activationToken.isEmpty()) {
        return kRaiseRequest.toByteArray();
    }
    return kRaiseWithTokenPrefix.toByteArray() + activationToken + '\n';
}

std::optional<QString> tokenOfRequest(QByteArrayView request) {
    if (request == kRaiseRequest) {
        return QString();
    }
    if (!request.startsWith(kRaiseWithTokenPrefix) || !request.endsWith('\n')) {
        return std::nullopt;
    }
    // The length cannot be negative: the prefix ends in a space, so a separate '\n' makes at least
    // 7 bytes. "raise \n" gives an empty token, refused below.
    const QByteArrayView token = request.sliced(kRaiseWithTokenPrefix.size(),
                                                request.size() - kRaiseWithTokenPrefix.size() - 1);
    if (!isPassableToken(token)) {
        return std::nullopt;
    }
    return QString::fromLatin1(token);
}

} // namespace handover
