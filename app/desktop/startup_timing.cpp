// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#include "app/desktop/startup_timing.h"

#include "app/desktop/startup_timing_platform.h"

#include <QAbstractItemModel>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>

namespace {

// Logs two one-time figures, the first swapped frame and the first model reset after loading, each
// through a signal connection that removes itself when it fires. The category's threshold is info,
// so these debug lines stay silent until a logging rule enables them.
Q_LOGGING_CATEGORY(startupLog, "qoru.startup", QtInfoMsg)

} // namespace

void reportStartupTiming(const QQmlApplicationEngine& engine) {
    if (!startupLog().isDebugEnabled() || engine.rootObjects().isEmpty()) {
        return;
    }
    msSinceProcessStart(); // read the start time now, while the process is young

    auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
    if (window == nullptr) {
        return;
    }
    // The handler must disconnect itself, yet connect() returns the connection only after the
    // lambda exists: the shared pointer, captured by copy, is filled in afterwards and outlives
    // this function.
    auto firstFrame = std::make_shared<QMetaObject::Connection>();
    *firstFrame = QObject::connect(window, &QQuickWindow::frameSwapped, window, [firstFrame] {
        QObject::disconnect(*firstFrame);
        qCDebug(startupLog, "first frame %.1f", msSinceProcessStart());
    });

    // The list view's model is reset once the stored list has arrived.
    auto* list = window->findChild<QQuickItem*>(QStringLiteral("codeList"));
    auto* model = list != nullptr
                      ? qobject_cast<QAbstractItemModel*>(list->property("model").value<QObject*>())
                      : nullptr;
    if (model == nullptr) {
        qCDebug(startupLog, "list shown: no account list found");
        return;
    }
    // Only the first reset from here on is logged; one that came before this connection goes
    // unseen.
    auto listShown = std::make_shared<QMetaObject::Connection>();
    *listShown =
        QObject::connect(model, &QAbstractItemModel::modelReset, model, [listShown, model] {
            QObject::disconnect(*listShown);
            qCDebug(startupLog, "list shown %.1f (%d accounts)", msSinceProcessStart(),
                    model->rowCount());
        });
}
