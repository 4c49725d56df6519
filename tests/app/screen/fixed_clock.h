// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include "app/screen/clock.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <chrono>

// A clock that stands still at `moment`.
inline Clock fixedClock(std::chrono::system_clock::time_point moment) {
    return [moment] { return moment; };
}

inline std::chrono::system_clock::time_point epochSeconds(std::int64_t seconds) {
    return std::chrono::system_clock::time_point{std::chrono::seconds(seconds)};
}

// A moment whose local time shows the given minute and second (and milliseconds).
inline std::chrono::system_clock::time_point localTime(int minute, int second, int millis = 0) {
    const QDateTime local(QDate(2026, 3, 14), QTime(9, minute, second, millis));
    return std::chrono::system_clock::time_point{
        std::chrono::milliseconds(local.toMSecsSinceEpoch())};
}
