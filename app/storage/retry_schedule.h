// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#pragma once

#include "accounts/secure_store.h"

#include <chrono>
#include <optional>

// When to try the store again, on its own, after a failure: a failure that may pass by
// itself (locked, busy, refused, no store running) is tried after the first wait, then
// after twice that after each failure, up to the last wait, for as long as it lasts. After
// a success the next failure starts again from the first wait. No I/O and no timer: the
// storage asks and keeps the time.
class RetrySchedule {
public:
    static constexpr std::chrono::milliseconds kFirstWait{1000};
    static constexpr std::chrono::milliseconds kLastWait{30000};

    void setWaits(std::chrono::milliseconds first, std::chrono::milliseconds last);
    // The wait before the next try after this failure, or none when it is not tried on the
    // schedule; each wait given counts as a try.
    std::optional<std::chrono::milliseconds> afterFailure(SecureStoreError::Kind kind);
    void afterSuccess();

private:
    std::chrono::milliseconds first_ = kFirstWait;
    std::chrono::milliseconds last_ = kLastWait;
    std::chrono::milliseconds next_ = kFirstWait;
};
