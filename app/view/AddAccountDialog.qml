// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qoru

// Asks for a new account's name and Base32 secret. Every opening is a new dialog, so
// nothing typed in an earlier one shows again. Save appends the account and closes the
// dialog once the list is saved; when the save fails the dialog stays open and says why
// (with Unlock when the keyring is locked), and closes once the account is stored later.
// A press outside or Escape closes it without adding anything.
Dialog {
    id: dialog

    required property TotpScreenState screenState
    readonly property alias nameField: nameField
    readonly property alias secretField: secretField
    readonly property alias saveButton: saveButton
    // Set when a save from this dialog failed, until the next one succeeds.
    property bool saveFailed: false
    // Tickets of the saves asked from this dialog.
    property var tickets: []

    function save() {
        tickets = tickets.concat([screenState.addAccount(nameField.text, secretField)]);
    }

    objectName: "addAccountDialog"
    title: "Add Account"
    modal: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    width: Math.min(360, Overlay.overlay ? Overlay.overlay.width - 32 : 360)
    focus: true
    // Material's shadow is drawn by ElevationShadow, in every renderer.
    Material.elevation: 0
    // The focused field and the Save button in the program's teal.
    Material.accent: AppColors.brand

    background: Rectangle {
        radius: 2
        color: dialog.Material.dialogColor

        ElevationShadow {
            elevation: 24
            radius: 2
        }
    }

    onOpened: nameField.forceActiveFocus()
    // The typed secret is not kept once the dialog is gone: its memory is zeroed.
    onClosed: {
        secretField.clear();
        nameField.clear();
    }

    Connections {
        target: dialog.screenState

        function onSaveFinished(ticket, saved) {
            if (!dialog.tickets.includes(ticket))
                return;
            dialog.saveFailed = !saved;
            if (saved && dialog.opened)
                dialog.close();
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        FieldCaption {
            field: nameField
        }

        DialogField {
            id: nameField

            objectName: "nameField"
            Layout.fillWidth: true
            placeholderText: "Account Name"
            Accessible.name: placeholderText
            onAccepted: dialog.save()
        }

        FieldCaption {
            field: secretField
        }

        SecretField {
            id: secretField

            objectName: "secretField"
            Layout.fillWidth: true
            placeholderText: "Base32 Secret"
            font: nameField.font
            // A slip such as "0" for "O" would otherwise only show as codes that the
            // service rejects. It only warns: Save keeps whatever was typed.
            Accessible.description: warning
            onAccepted: dialog.save()
        }

        Label {
            objectName: "secretWarning"
            Layout.fillWidth: true
            visible: secretField.warning !== ""
            text: secretField.warning
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 12
            color: AppColors.warning
            Accessible.role: Accessible.AlertMessage
            Accessible.name: text
        }

        Label {
            objectName: "saveProblem"
            Layout.fillWidth: true
            visible: dialog.saveFailed
            text: dialog.screenState.storageProblem !== "" ? dialog.screenState.storageProblem
                                                            : "The account could not be saved"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Material.color(Material.Red, Material.Shade800)
            Accessible.role: Accessible.AlertMessage
        }
    }

    footer: DialogButtonBox {
        Button {
            id: unlockButton

            objectName: "dialogUnlockButton"
            visible: dialog.saveFailed && dialog.screenState.canUnlockStore
            text: "Unlock"
            flat: true
            // The keyring's own prompt; the dialog closes once the account is stored.
            DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
            Accessible.onPressAction: unlockButton.clicked()
            onClicked: dialog.screenState.unlockStore()

            FocusRing {
                target: unlockButton.background
            }
        }

        Button {
            id: saveButton

            objectName: "saveButton"
            text: "Save"
            flat: true
            // An action, not Accept: the dialog closes only once the save has ended.
            DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
            Accessible.onPressAction: saveButton.clicked()
            onClicked: dialog.save()

            FocusRing {
                target: saveButton.background
            }
        }
    }
}
