// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// One account: its name, its current code and a button that deletes it; under the code, in
// the warning colour, the line that says why its secret gives no code a service accepts,
// when it gives none (the model's `warning`). The card itself reacts to nothing else. A name too long for the card shows in a tooltip, on hover and
// while its delete button has the keyboard focus. The name comes as it is shown
// (display_name.h): one line, its first 256 characters at most, so laying it out never
// stalls the window however long the stored name is.
//
// The root is a plain item rather than the Pane it shows: a control announces itself by
// its own kind and would be read out as a panel, not as an item of the list.
Item {
    id: card

    required property int index
    required property string name
    required property string code
    required property string warning

    // The tooltip of a name too long for the card, made the first time it shows rather than
    // with the card: most names fit, and a tooltip made with every card would hold its items
    // for each card on screen.
    property ToolTip nameToolTip: null
    readonly property bool nameTipWanted: nameLabel.truncated
                                          && (nameHover.hovered || deleteButton.visualFocus)
    // The line under the code, in the warning colour, made for a card whose secret has a
    // warning; and the delete button's focus ring, made the first time the button has the
    // keyboard focus. Most cards never need either, and each card on screen would hold them.
    property Label warningLine: null
    property FocusRing deleteFocusRing: null
    readonly property alias deleteButton: deleteButton

    signal deleteRequested

    implicitHeight: pane.implicitHeight

    Accessible.role: Accessible.ListItem
    // Read out digit by digit rather than as one large number.
    Accessible.name: name + ", " + code.split("").join(" ")
    Accessible.description: warning

    Pane {
        id: pane

        anchors.fill: parent
        padding: 16
        rightPadding: 8
        Accessible.ignored: true

        // Material's card, with its shadow drawn by ElevationShadow in every renderer.
        background: Rectangle {
            color: pane.Material.backgroundColor
            radius: 2

            ElevationShadow {
                elevation: 1
                radius: 2
            }
        }

        RowLayout {
            anchors.fill: parent
            spacing: 8

            ColumnLayout {
                id: texts

                Layout.fillWidth: true
                spacing: 4

                Label {
                    id: nameLabel

                    objectName: "nameLabel"
                    Layout.fillWidth: true
                    text: card.name
                    // Names are shown as typed, never read as markup.
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    // At the card's leading edge whatever the script, like every other
                    // text of the screen; a right-to-left name would otherwise go to
                    // the far side, away from its code.
                    horizontalAlignment: Text.AlignLeft
                    font.pixelSize: 16

                    HoverHandler {
                        id: nameHover
                    }
                }

                Label {
                    objectName: "codeLabel"
                    Layout.fillWidth: true
                    text: card.code
                    textFormat: Text.PlainText
                    font.pixelSize: 22
                    font.weight: Font.Bold
                    font.letterSpacing: 4
                }
            }

            ToolButton {
                id: deleteButton

                objectName: "deleteButton"
                Layout.alignment: Qt.AlignVCenter
                icon.source: "icons/delete.svg"
                Accessible.name: "Delete " + card.name
                Accessible.onPressAction: deleteButton.clicked()
                onClicked: card.deleteRequested()
                onVisualFocusChanged: {
                    if (visualFocus && !card.deleteFocusRing)
                        card.deleteFocusRing = deleteFocusRingComponent.createObject(deleteButton);
                }
            }
        }
    }

    onWarningChanged: showWarning()
    Component.onCompleted: showWarning()

    function showWarning() {
        if (warning !== "" && !warningLine)
            warningLine = warningLineComponent.createObject(texts);
    }

    Component {
        id: warningLineComponent

        Label {
            objectName: "secretWarning"
            Layout.fillWidth: true
            visible: card.warning !== ""
            text: card.warning
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            font.pixelSize: 12
            color: AppColors.warning
            // The card's description reads it out.
            Accessible.ignored: true
        }
    }

    Component {
        id: deleteFocusRingComponent

        FocusRing {
            round: true
            gap: -4
        }
    }

    onNameTipWantedChanged: {
        if (nameTipWanted && !nameToolTip)
            nameToolTip = nameTipComponent.createObject(nameLabel);
    }

    Component {
        id: nameTipComponent

        ToolTip {
            id: nameTip

            objectName: "nameToolTip"
            parent: nameLabel
            x: 0
            width: Math.min(implicitWidth, card.width)
            visible: card.nameTipWanted
            text: card.name

            contentItem: Label {
                text: nameTip.text
                textFormat: Text.PlainText
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                horizontalAlignment: Text.AlignLeft
                font: nameTip.font
                color: nameTip.Material.foreground
            }
        }
    }
}
