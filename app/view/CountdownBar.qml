// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
import QtQuick
import QtQuick.Controls
import Qoru

// Seconds left in the current 30-second window: orange over a light teal track, 6 px high.
// Material's own bar is 4 px with a tinted track, so both parts are drawn here.
ProgressBar {
    id: bar

    required property int remainingSeconds
    required property int windowSeconds

    from: 0
    to: 1
    value: remainingSeconds / windowSeconds
    padding: 0
    implicitHeight: 6

    // Read by screen readers through the CountdownValue inside, which has a value for them.
    Accessible.ignored: true

    CountdownValue {
        anchors.fill: parent
        remainingSeconds: bar.remainingSeconds
        windowSeconds: bar.windowSeconds
        Accessible.role: Accessible.ProgressBar
    }

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 6
        color: AppColors.countdownTrack
    }

    contentItem: Item {
        implicitHeight: 6

        Rectangle {
            objectName: "countdownFill"
            width: bar.visualPosition * parent.width
            height: parent.height
            color: AppColors.countdownFill
        }
    }
}
