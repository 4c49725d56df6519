// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/window_setup/startup_timing.h"

#include <QQuickWindow>
#include <atomic>
#include <memory>

// Logs two start-up moments at debug level, silent by default because the category's threshold is
// info.
Q_LOGGING_CATEGORY(startupLog, "qoru.startup", QtInfoMsg)

void reportFirstFrame(QQuickWindow& window) {
    if (!startupLog().isDebugEnabled()) {
        return;
    }
    // connect() returns the handle only after the lambda is made, so the two share it on the heap.
    auto firstFrame = std::make_shared<QMetaObject::Connection>();
    *firstFrame = QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [firstFrame] {
        QObject::disconnect(*firstFrame);
        qCDebug(startupLog, "first frame %.1f", msSinceProcessStart());
    });
}

void reportListShown(int accounts) {
    static std::atomic<bool> shown{false};
    // Testing the category first means a call made while logging is off does not use up the single
    // report.
    if (startupLog().isDebugEnabled() && !shown.exchange(true)) {
        qCDebug(startupLog, "list shown %.1f (%d accounts)", msSinceProcessStart(), accounts);
    }
}
