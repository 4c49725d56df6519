// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
import QtQuick
import QtQuick.Controls

// The band at the foot of the screen.
Rectangle {
    implicitHeight: 50
    color: AppColors.brand

    Label {
        objectName: "footerLabel"
        anchors.centerIn: parent
        text: "QORU Authenticator App@2026"
        color: AppColors.textOnBrand
    }
}
