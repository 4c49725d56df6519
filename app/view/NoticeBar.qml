// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// A short message with one text action, in the manner of a Material snackbar. It takes its
// place in the screen's column, so it never covers a card or a button.
//
// Assistive programs announce it as an alert when it shows. The root is a plain
// rectangle: a control or a label at the root would be announced by its own kind instead.
Rectangle {
    id: bar

    property string text
    // Shown after the text in a label of its own, on one line: an account's name, which
    // must not reorder the sentence around it.
    property string subject
    property string actionText
    // A second action, before the first one; none while empty.
    property string secondActionText

    // The action's button, to tell whether it was pressed from the keyboard; none before
    // the bar first shows.
    readonly property Button actionButton: content.item ? content.item.actionButton : null

    signal actionTriggered
    signal secondActionTriggered
    // A button that had the keyboard focus hid (the bar went, or the button did): the
    // screen gives the focus a place that shows, else it stays on nothing a user can see.
    signal focusHidden(bool fromKeyboard)

    implicitHeight: content.implicitHeight + 8
    color: AppColors.notice
    Material.theme: Material.Dark

    Accessible.role: Accessible.AlertMessage
    Accessible.name: subject === "" ? text : text + " " + subject

    // What the bar holds is made the first time it shows, then kept: most windows never show
    // a notice, and a bar's texts and buttons made at start would hold their memory for the
    // window's whole life.
    onVisibleChanged: {
        if (visible)
            content.active = true;
    }
    Component.onCompleted: {
        if (visible)
            content.active = true;
    }

    Loader {
        id: content

        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 8
        anchors.topMargin: 4
        anchors.bottomMargin: 4
        active: false
        sourceComponent: contentComponent
    }

    Component {
        id: contentComponent

        RowLayout {
            readonly property alias actionButton: action

            spacing: 8

            Label {
                objectName: "noticeText"
                Layout.fillWidth: bar.subject === ""
                Layout.topMargin: 8
                Layout.bottomMargin: 8
                text: bar.text
                textFormat: Text.PlainText
                wrapMode: bar.subject === "" ? Text.Wrap : Text.NoWrap
                color: AppColors.textOnBrand
                // The alert itself reads the text out.
                Accessible.ignored: true
            }

            Label {
                objectName: "noticeSubject"
                Layout.fillWidth: true
                visible: bar.subject !== ""
                text: bar.subject
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                horizontalAlignment: Text.AlignLeft
                color: AppColors.textOnBrand
                Accessible.ignored: true
            }

            Button {
                id: secondAction

                objectName: "noticeSecondAction"
                visible: bar.secondActionText !== ""
                flat: true
                text: bar.secondActionText
                Material.foreground: AppColors.noticeAction
                Accessible.onPressAction: secondAction.clicked()
                onClicked: bar.secondActionTriggered()
                onVisibleChanged: if (!visible && activeFocus)
                    bar.focusHidden(secondAction.visualFocus)

                FocusRing {
                    target: secondAction.background
                    border.color: AppColors.focusRingOnDark
                }
            }

            Button {
                id: action

                objectName: "noticeAction"
                flat: true
                text: bar.actionText
                Material.foreground: AppColors.noticeAction
                Accessible.onPressAction: action.clicked()
                onClicked: bar.actionTriggered()
                onVisibleChanged: if (!visible && activeFocus)
                    bar.focusHidden(action.visualFocus)

                FocusRing {
                    target: action.background
                    border.color: AppColors.focusRingOnDark
                }
            }
        }
    }
}
