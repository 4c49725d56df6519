// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qoru

// The code list screen: a card with the live code of every account, the countdown of the
// current 30-second window and the button that adds an account.
//
// From the keyboard: Tab moves between the controls, Space, Return or keypad Enter presses
// the one with the focus (EnterPressesButtons), and Ctrl+Z undoes a delete while its notice
// offers "Undo". After a delete from a bin that had the focus, the focus goes to the bin of
// the card that took its place, else of the one before, else to the add button; after an
// undo from the keyboard, to the bin of the card put back. A card added or put back comes
// into view.
Page {
    id: screen

    // The state behind the screen, with its store: the program's (main.cpp) or a test's.
    required property TotpScreenState screenState
    // The watermark; when it cannot be read, only the watermark is left out.
    property url logoSource: "assets/qoru_logo.svg"

    // Opens a new add-account dialog and returns it; it is destroyed once closed. Its file is
    // read on the first add, not with the screen: its types (the fields, the dialog) would
    // otherwise hold their memory from the start in a window that may never add an account.
    function addAccountDialog() {
        const dialog = Qt.createComponent("AddAccountDialog.qml").createObject(screen, {
            screenState: screenState
        });
        dialog.closed.connect(dialog.destroy);
        dialog.open();
        return dialog;
    }

    function deleteAccount(index) {
        // After a delete the next card moves up under the pointer: the second press of a
        // double-click would delete it too. Presses that quick after a delete are ignored.
        if (deleteCooldown.running)
            return;
        deleteCooldown.start();
        // Pressed from the keyboard: the bin had the keyboard's focus, and its ring.
        const card = codeList.itemAtIndex(index);
        const fromKeyboard = card !== null && card.deleteButton.visualFocus;
        screenState.deleteAccount(index);
        if (!fromKeyboard)
            return;
        const left = screenState.accounts.rowCount();
        if (left === 0)
            addButton.forceActiveFocus(Qt.TabFocusReason);
        else
            focusDeleteButton(Math.min(index, left - 1), Qt.TabFocusReason);
    }

    // Puts the last deleted account back; from the keyboard, the focus goes to its bin.
    function undoDelete(fromKeyboard) {
        focusOnPutBack = fromKeyboard && screenState.canUndoDelete;
        screenState.undoDelete();
    }

    function focusDeleteButton(index, reason) {
        showCard(index);
        const card = codeList.itemAtIndex(index);
        if (card)
            card.deleteButton.forceActiveFocus(reason);
    }

    // Scrolls the list until the card is in view, clear of the add button that floats over
    // the list's foot.
    function showCard(index) {
        if (index < 0 || index >= codeList.count)
            return;
        codeList.positionViewAtIndex(index, ListView.Contain);
        const card = codeList.itemAtIndex(index);
        if (!card)
            return;
        const below = card.y + card.height - codeList.contentY - (codeList.height - codeList.bottomMargin);
        if (below > 0) {
            const end = codeList.originY + codeList.contentHeight + codeList.bottomMargin - codeList.height;
            codeList.contentY = Math.min(codeList.contentY + below, Math.max(end, codeList.contentY));
        }
    }

    // The list makes a card its content's last child, however early it stands (put back by
    // an undo, or scrolled back up to), and screen readers read the cards, and Tab visits
    // them, in the children's order: the card goes before the first card made after it.
    function putInListOrder(card) {
        const made = codeList.contentItem.children;
        let next = null;
        for (let i = 0; i < made.length; ++i) {
            const other = made[i];
            if (other !== card && other.index > card.index && (next === null || other.index < next.index))
                next = other;
        }
        if (next)
            ChildOrder.placeBefore(card, next);
    }

    // Set when the card that an undo puts back is to take the focus.
    property bool focusOnPutBack: false

    // Set when the user closes the storage notice; a later failure shows it again.
    property bool storageNoticeClosed: false

    Connections {
        target: screen.screenState

        function onStorageProblemChanged() {
            screen.storageNoticeClosed = false;
        }
        function onSaveFinished(ticket, saved) {
            if (!saved)
                screen.storageNoticeClosed = false;
        }
    }

    Component.onCompleted: screenState.start()

    // A card added (appended, as Save does) or put back by an undo comes into view, once the
    // list has made room for it.
    Connections {
        target: screenState.accounts

        function onRowsInserted(parent, first, last) {
            Qt.callLater(screen.cardInserted, last);
        }
    }

    function cardInserted(index) {
        if (focusOnPutBack) {
            focusOnPutBack = false;
            focusDeleteButton(index, Qt.TabFocusReason);
        } else {
            showCard(index);
        }
    }

    EnterPressesButtons {}

    Shortcut {
        sequences: [StandardKey.Undo]
        enabled: screenState.canUndoDelete
        onActivated: screen.undoDelete(true)
    }

    Timer {
        id: deleteCooldown

        objectName: "deleteCooldown"
        interval: Qt.styleHints.mouseDoubleClickInterval
    }

    background: Rectangle {
        color: AppColors.body
    }

    header: ToolBar {
        objectName: "titleBar"
        Material.foreground: AppColors.textOnBrand
        // Material's shadow is drawn by ElevationShadow, in every renderer.
        Material.elevation: 0

        background: Rectangle {
            implicitHeight: 48
            color: AppColors.brand

            ElevationShadow {
                elevation: 4
                fullWidth: true
            }
        }

        Label {
            objectName: "titleLabel"
            anchors.fill: parent
            leftPadding: 16
            rightPadding: 16
            text: "QORU Authenticator App"
            color: AppColors.textOnBrand
            font.pixelSize: 20
            elide: Label.ElideRight
            verticalAlignment: Qt.AlignVCenter
            Accessible.role: Accessible.TitleBar
        }
    }

    Image {
        id: watermark

        objectName: "watermark"
        anchors.centerIn: parent
        width: 300
        sourceSize.width: 300
        fillMode: Image.PreserveAspectFit
        source: screen.logoSource
        opacity: 0.1
        visible: status === Image.Ready
        Accessible.ignored: true
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        CountdownBar {
            objectName: "countdownBar"
            Layout.fillWidth: true
            remainingSeconds: screenState.remainingSeconds
            windowSeconds: screenState.stepSeconds
        }

        ListView {
            id: codeList

            objectName: "codeList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: screenState.accounts
            spacing: 8
            topMargin: 12
            // Room for the add button under the last card.
            bottomMargin: addButton.height + 32
            ScrollIndicator.vertical: ScrollIndicator {
                Accessible.ignored: true
            }
            Accessible.role: Accessible.List
            Accessible.name: "Accounts"

            delegate: CodeCard {
                x: 12
                width: ListView.view.width - 24
                onDeleteRequested: screen.deleteAccount(index)
                Component.onCompleted: screen.putInListOrder(this)
            }
        }

        NoticeBar {
            objectName: "undoNotice"
            Layout.fillWidth: true
            visible: screenState.canUndoDelete
            text: "Deleted"
            subject: screenState.deletedName
            actionText: "Undo"
            onActionTriggered: screen.undoDelete(actionButton.visualFocus)
        }

        NoticeBar {
            id: storageNotice

            objectName: "storageNotice"
            Layout.fillWidth: true
            visible: screenState.storageProblem !== "" && !screen.storageNoticeClosed
            text: screenState.storageProblem
            actionText: "Dismiss"
            onActionTriggered: screen.storageNoticeClosed = true
            onFocusHidden: fromKeyboard => addButton.forceActiveFocus(fromKeyboard ? Qt.TabFocusReason
                                                                                   : Qt.OtherFocusReason)
            // The desktop's own unlock prompt: the program never sees the password.
            secondActionText: screenState.canUnlockStore ? "Unlock" : ""
            onSecondActionTriggered: screenState.unlockStore()
        }

        Footer {
            id: footer

            objectName: "footer"
            Layout.fillWidth: true
        }
    }

    AddAccountButton {
        id: addButton

        objectName: "addButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 16
        // Above the footer and the notices, so the button never merges into the band of the
        // same colour nor covers a notice's action.
        anchors.bottomMargin: parent.height - codeList.y - codeList.height + 16
        onClicked: screen.addAccountDialog()
    }
}
