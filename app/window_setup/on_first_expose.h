// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include <QEvent>
#include <QObject>
#include <QWindow>
#include <functional>
#include <utility>

// Runs `action` once, the first time `window` is exposed (on screen, framed, configured by
// the compositor), then goes. Owned by the window, so it never outlives it; an action that
// never came to run goes with the window.
class OnFirstExpose : public QObject {
public:
    static void run(QWindow& window, std::function<void()> action) {
        new OnFirstExpose(window, std::move(action)); // owned by the window
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &window_ && event->type() == QEvent::Expose && window_.isExposed()) {
            window_.removeEventFilter(this);
            action_();
            deleteLater();
        }
        return false;
    }

private:
    OnFirstExpose(QWindow& window, std::function<void()> action)
        : QObject(&window)
        , window_(window)
        , action_(std::move(action)) {
        window.installEventFilter(this);
    }

    QWindow& window_;
    std::function<void()> action_;
};
