// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// What a start that the program refused shows in place of its window: that it did not
// start, why, and what to change, until the user closes it (Close, Enter, Space or Escape).
// Screen readers hear the reason as an alert.
ApplicationWindow {
    id: window

    required property string message

    title: "QORU Authenticator did not start"
    width: 460
    height: content.implicitHeight + 48
    visible: true
    Material.theme: Material.Light

    ColumnLayout {
        id: content

        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        Label {
            Layout.fillWidth: true
            text: "QORU Authenticator did not start"
            font.pixelSize: 20
            font.weight: Font.Medium
            wrapMode: Text.Wrap
        }

        Label {
            Layout.fillWidth: true
            text: window.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }

        Button {
            Layout.alignment: Qt.AlignRight
            text: "Close"
            flat: true
            focus: true
            onClicked: window.close()
            Keys.onReturnPressed: window.close()
            Keys.onEnterPressed: window.close()
        }
    }

    Shortcut {
        sequence: StandardKey.Cancel
        onActivated: window.close()
    }
}
