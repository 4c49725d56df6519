// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Qoru

// The root window; its only content is the code list screen. It opens at the size below
// where that fits the screen's work area with its frame, else as large as fits.
ApplicationWindow {
    id: window

    title: "QORU Authenticator"
    width: 420
    height: 720
    minimumWidth: 320
    minimumHeight: 400

    // Shown once its size and place are known, rather than moved after it shows.
    Component.onCompleted: WindowPlacement.showInWorkArea(window)

    // Light whatever the desktop's setting.
    Material.theme: Material.Light

    // The code list screen's state, with the store, made by the program (main.cpp).
    required property TotpScreenState screenState
    // Made by the first close that finds accounts not stored yet, not at start: most
    // windows close with everything stored and never need it, and a dialog kept from the
    // start would hold its items and its shadow's image for the window's whole life.
    property UnsavedChangesDialog unsavedChangesDialog: null

    // Never closes over accounts not stored yet without the user's say.
    onClosing: close => {
        if (!unsavedChangesDialog) {
            if (!window.screenState.hasUnsavedChanges)
                return;
            unsavedChangesDialog = unsavedChangesDialogComponent.createObject(window.contentItem, {
                appWindow: window,
                screenState: window.screenState
            });
        }
        unsavedChangesDialog.holdClosing(close);
    }

    TotpScreen {
        anchors.fill: parent
        screenState: window.screenState
    }

    Component {
        id: unsavedChangesDialogComponent

        UnsavedChangesDialog {}
    }
}
