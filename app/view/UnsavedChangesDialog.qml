// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qoru

// Keeps the window open while changes are not stored yet. The root window hands every
// request to close (its close button, Alt+F4, the window manager) to holdClosing(): while
// a save is only under way the window waits for it and then closes; once the store has
// failed, this dialog names the accounts not stored (names only) and why, and offers to
// unlock the keyring or try again, to keep the window (the default, for Enter and Escape
// too), or to close anyway, which loses them.
Dialog {
    id: dialog

    required property Window appWindow
    required property TotpScreenState screenState
    // The user asked to close: the window closes once nothing waits.
    property bool closeRequested: false
    property bool closingAnyway: false
    readonly property alias keepButton: keepButton

    // Called with the window's close event.
    function holdClosing(close) {
        // A logout does not wait for the user's answer: the program ends, and the storage
        // tries once more to write what waits on the way out.
        if (closingAnyway || screenState.sessionEnding || !screenState.hasUnsavedChanges)
            return;
        close.accepted = false;
        closeRequested = true;
        if (screenState.storageFailing)
            open();
        else
            savingWait.restart();
    }

    function closeWindow() {
        closingAnyway = true;
        close();
        appWindow.close();
    }

    objectName: "unsavedChangesDialog"
    title: "Not saved yet"
    modal: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    width: Math.min(400, Overlay.overlay ? Overlay.overlay.width - 32 : 400)
    focus: true
    Material.elevation: 0
    Material.accent: AppColors.brand

    background: Rectangle {
        radius: 2
        color: dialog.Material.dialogColor

        ElevationShadow {
            elevation: 24
            radius: 2
        }
    }

    onOpened: keepButton.forceActiveFocus()
    // Escape, or Keep window open: the user stays.
    onClosed: {
        if (!closingAnyway)
            closeRequested = false;
    }

    // A save under way usually ends at once: the window then closes without asking.
    Timer {
        id: savingWait

        interval: 500
        onTriggered: {
            if (dialog.closeRequested && dialog.screenState.hasUnsavedChanges)
                dialog.open();
        }
    }

    Connections {
        target: dialog.screenState

        function onUnsavedAccountsChanged() {
            if (dialog.closeRequested && !dialog.screenState.hasUnsavedChanges)
                dialog.closeWindow();
        }

        function onStorageProblemChanged() {
            if (dialog.closeRequested && dialog.screenState.storageFailing && !dialog.visible)
                dialog.open();
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        Label {
            Layout.fillWidth: true
            text: dialog.screenState.unsavedAccounts.length === 1
                  ? "This account is not stored yet:" : "These accounts are not stored yet:"
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }

        ListView {
            objectName: "unsavedAccountList"
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(contentHeight, 160)
            clip: true
            model: dialog.screenState.unsavedAccounts
            Accessible.role: Accessible.List
            Accessible.name: "Accounts not stored"

            // Each name in a text item of its own, never inside a sentence.
            delegate: RowLayout {
                required property var modelData

                width: ListView.view.width
                spacing: 4

                Label {
                    objectName: "unsavedAccountName"
                    Layout.fillWidth: !parent.modelData.deleted
                    Layout.leftMargin: 8
                    text: parent.modelData.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.weight: Font.Medium
                    Accessible.name: parent.modelData.deleted ? text + ", deleted" : text
                }

                Label {
                    Layout.fillWidth: true
                    visible: parent.modelData.deleted
                    text: "(deleted)"
                    textFormat: Text.PlainText
                    Accessible.ignored: true
                }
            }
        }

        Label {
            objectName: "unsavedReason"
            Layout.fillWidth: true
            text: dialog.screenState.unsavedReason
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
        }

        Label {
            objectName: "closeAnywayWarning"
            Layout.fillWidth: true
            text: dialog.screenState.unsavedAccounts.length === 1
                  ? "If you close the window anyway, it is lost."
                  : "If you close the window anyway, they are lost."
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Material.color(Material.Red, Material.Shade800)
        }
    }

    footer: DialogButtonBox {
        Button {
            id: retryButton

            objectName: "unsavedRetryButton"
            // The keyring's own prompt when it is locked; otherwise one more try at once.
            text: dialog.screenState.canUnlockStore ? "Unlock" : "Try again"
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.ActionRole
            Accessible.onPressAction: retryButton.clicked()
            Keys.onReturnPressed: retryButton.clicked()
            Keys.onEnterPressed: retryButton.clicked()
            onClicked: {
                if (dialog.screenState.canUnlockStore)
                    dialog.screenState.unlockStore();
                else
                    dialog.screenState.trySavingAgain();
            }

            FocusRing {
                target: retryButton.background
            }
        }

        Button {
            id: closeAnywayButton

            objectName: "closeAnywayButton"
            text: "Close anyway"
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole
            Accessible.description: "The accounts not stored are lost"
            Accessible.onPressAction: closeAnywayButton.clicked()
            Keys.onReturnPressed: closeAnywayButton.clicked()
            Keys.onEnterPressed: closeAnywayButton.clicked()
            onClicked: dialog.closeWindow()

            FocusRing {
                target: closeAnywayButton.background
            }
        }

        Button {
            id: keepButton

            objectName: "keepWindowButton"
            text: "Keep window open"
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            Accessible.onPressAction: keepButton.clicked()
            Keys.onReturnPressed: keepButton.clicked()
            Keys.onEnterPressed: keepButton.clicked()
            onClicked: dialog.close()

            FocusRing {
                target: keepButton.background
            }
        }
    }
}
