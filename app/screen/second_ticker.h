// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include "app/screen/clock.h"

#include <QObject>
#include <QTimer>
#include <chrono>

// Fires just after each whole second of the clock, so that what it drives (the countdown
// and the codes) changes with the clock's second rather than up to a second late.
//
// Each tick is scheduled again from the clock instead of from the previous tick, so the
// ticker does not drift from the wall clock and is back in step after a suspend or a clock
// change.
class SecondTicker : public QObject {
    Q_OBJECT

public:
    // How long after the whole second a tick is aimed, so that it lands after the second
    // has turned even when the timer fires a little early.
    static constexpr std::chrono::milliseconds kSlack{10};

    explicit SecondTicker(QObject* parent = nullptr);

    void start();
    void stop();
    [[nodiscard]] bool isActive() const { return timer_.isActive(); }
    void setClock(Clock clock);

    // The wait from `now` until the next tick: just after the next whole second, and never
    // zero, so a tick that lands exactly on a second does not fire again at once.
    static std::chrono::milliseconds delayToNextTick(std::chrono::system_clock::time_point now);

signals:
    void ticked();

private:
    void scheduleNext();

    QTimer timer_;
    Clock clock_ = systemClock();
};
