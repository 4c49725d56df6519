// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
// Runs the QML tests in qml/ against the Qoru module.
#include "tests/app/view/qml_test_setup.h"

#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

Q_IMPORT_QML_PLUGIN(QoruPlugin)
Q_IMPORT_QML_PLUGIN(Qoru_ScreenPlugin)

QUICK_TEST_MAIN_WITH_SETUP(qoru_screen, QmlTestSetup)
