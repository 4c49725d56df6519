// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#include "app/storage/retry_schedule.h"

#include <algorithm>

namespace {

using Kind = SecureStoreError::Kind;

// Whether the failure may pass by itself, so that trying again for as long as it lasts is
// worth it.
bool mayPass(Kind kind) {
    switch (kind) {
    case Kind::NoService:
    case Kind::Locked:
    case Kind::NoKeyring:
    case Kind::NotAllowed:
    case Kind::Refused:
    case Kind::Busy:
        return true;
    case Kind::Other:
        break;
    }
    return false;
}

} // namespace

void RetrySchedule::setWaits(std::chrono::milliseconds first, std::chrono::milliseconds last) {
    first_ = first;
    last_ = last;
    next_ = first;
}

std::optional<std::chrono::milliseconds> RetrySchedule::afterFailure(Kind kind) {
    if (!mayPass(kind) && ++otherFailures_ > kTriesForOther) {
        return std::nullopt;
    }
    const auto wait = next_;
    next_ = std::min(next_ * 2, last_);
    return wait;
}

void RetrySchedule::afterSuccess() {
    next_ = first_;
    otherFailures_ = 0;
}
