// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
import QtQuick
import QtQuick.Controls.Material
import QtQuick.Controls.Material.impl
import Qoru

// The field for a secret: a SecretInput, which keeps what is typed in memory of its own,
// drawn as the dialog's text fields (DialogField) are drawn: every character as "•", the
// caret, the selection, the hint while empty, the underline and the focus ring. Assistive
// programs, which any program on the accessibility bus can query, read it as a protected
// text field named by its placeholder text and described by its warning, and read only those
// dots.
SecretInput {
    id: field

    // As Material's text field: room above the text, and below it for the underline.
    property real topPadding: 8
    property real bottomPadding: 16
    readonly property real textAreaWidth: width - leftPadding - rightPadding
    readonly property real textAreaHeight: height - topPadding - bottomPadding

    implicitWidth: 120
    implicitHeight: Math.max(dots.implicitHeight, placeholder.implicitHeight) + topPadding
                    + bottomPadding

    // A part of the accessibility tree; what it tells there comes from an interface of its
    // own (secret_input_accessible.h): Qt's would leave out the name of a password field.
    Accessible.role: Accessible.EditableText

    Text {
        id: placeholder

        x: field.leftPadding
        y: field.topPadding
        width: field.textAreaWidth
        height: field.textAreaHeight
        text: field.placeholderText
        font: field.font
        color: AppColors.fieldHint
        textFormat: Text.PlainText
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        visible: field.length === 0
    }

    // The dots, scrolled so that the caret stays in sight.
    Item {
        x: field.leftPadding
        y: field.topPadding
        width: field.textAreaWidth
        height: field.textAreaHeight
        clip: true

        Rectangle {
            id: selection

            x: field.selectionStart * field.characterWidth - field.contentX
            width: (field.selectionEnd - field.selectionStart) * field.characterWidth
            y: dots.y
            height: dots.height
            color: field.Material.accentColor
            visible: width > 0
        }

        Text {
            id: dots

            x: -field.contentX
            anchors.verticalCenter: parent.verticalCenter
            text: field.text
            textFormat: Text.PlainText
            font: field.font
            color: field.Material.foreground
        }

        // The selected dots again, in the colour that stands out on the selection.
        Item {
            x: selection.x
            width: selection.width
            height: parent.height
            clip: true
            visible: selection.visible

            Text {
                x: dots.x - parent.x
                y: dots.y
                text: dots.text
                textFormat: Text.PlainText
                font: field.font
                color: field.Material.primaryHighlightedTextColor
            }
        }
    }

    CursorDelegate {
        x: field.leftPadding + field.cursorPosition * field.characterWidth - field.contentX
        y: field.topPadding + dots.y
        height: dots.height
    }

    // The underline, as Material draws it under a text field.
    Rectangle {
        y: field.height - height - field.bottomPadding + 8
        width: field.width
        height: field.activeFocus || field.hovered ? 2 : 1
        color: field.activeFocus ? field.Material.accentColor
                                 : field.hovered ? field.Material.primaryTextColor
                                                 : AppColors.fieldHint
    }

    FocusRing {
        shown: field.activeFocus
    }
}
