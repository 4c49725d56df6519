// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
#pragma once

#include "accounts/secure_store.h"

#include <chrono>
#include <optional>

// When to try the store again, on its own, after a failure. The waits start at the first,
// double after each failure and stay at the last; after a success they start again.
// - A failure that may pass by itself (locked, busy, refused, no store running) is tried
//   for as long as it lasts: the user may unlock, close the other program or start the
//   store at any time, and a try every 30 s costs nothing.
// - Any other failure may pass (a store that lost its session or restarted, a full disk,
//   an I/O error) or never will; which, the store does not say. It is tried
//   kTriesForOther times in a row (about half a minute with the usual waits), which
//   catches the passing ones, and then no more on the schedule: what never passes must
//   not be tried for ever. The user's next press or change, and the store's readiness
//   call, still try.
// No I/O and no timer: the storage asks and keeps the time.
class RetrySchedule {
public:
    static constexpr std::chrono::milliseconds kFirstWait{1000};
    static constexpr std::chrono::milliseconds kLastWait{30000};
    static constexpr int kTriesForOther = 5;

    void setWaits(std::chrono::milliseconds first, std::chrono::milliseconds last);
    // The wait before the next try after this failure, or none when it is not tried on the
    // schedule.
    std::optional<std::chrono::milliseconds> afterFailure(SecureStoreError::Kind kind);
    void afterSuccess();

private:
    std::chrono::milliseconds first_ = kFirstWait;
    std::chrono::milliseconds last_ = kLastWait;
    std::chrono::milliseconds next_ = kFirstWait;
    int otherFailures_ = 0; // failures of no known kind since the last success
};
