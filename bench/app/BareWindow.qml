// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
import QtQuick

// The baseline for the program's CPU use: a window of the same size whose only work is to
// set one label every second.
Window {
    width: 420
    height: 720
    visible: true
    title: "Bare window"

    Text {
        id: label

        anchors.centerIn: parent
        font.pixelSize: 22
    }

    Timer {
        interval: 1000
        repeat: true
        running: true
        triggeredOnStart: true
        onTriggered: label.text = new Date().toLocaleTimeString()
    }
}
