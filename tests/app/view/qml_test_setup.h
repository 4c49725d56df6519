// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
#pragma once

#include "app/window_setup/application_setup.h"
#include "tests/app/view/screen_test_support.h"

#include <QObject>
#include <QQmlEngine>

// Prepares the QML tests the way the program prepares its window: the Material style, the
// locale and the Qoru module, plus the test helpers.
class QmlTestSetup : public QObject {
    Q_OBJECT

public slots:
    // Slots the test runner looks up by name; they cannot be static.
    // NOLINTNEXTLINE(readability-convert-member-functions-to-static)
    void applicationAvailable() {
        configureApplication();
        registerScreenTestSupport();
    }

    // NOLINTNEXTLINE(readability-convert-member-functions-to-static)
    void qmlEngineAvailable(QQmlEngine* engine) { addModuleImportPath(*engine); }
};
