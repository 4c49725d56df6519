// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
import QtQuick
import QtQuick.Templates as T

// Return and keypad Enter press the button that has the keyboard focus, as Space does: Qt
// 6.4's buttons take Space alone. One of these, declared in TotpScreen, serves every button
// of the window, those of every dialog and notice included, whoever adds them and whenever:
// it acts on whichever button (an AbstractButton: Button, ToolButton, RoundButton …) holds
// the active focus when the key comes, so a new button needs nothing of its own. The press
// emits the button's clicked(), as screen readers' Press action does. In a text field the
// keys are the field's own.
Item {
    id: handler

    // The button that the keys press now, or null.
    readonly property T.AbstractButton focusedButton: {
        const item = Window.activeFocusItem;
        return item instanceof T.AbstractButton && item.enabled ? item : null;
    }

    Shortcut {
        // Return, and Enter on the keypad, with or without the keypad's own modifier.
        sequences: ["Return", "Enter"]
        // The window's own shortcuts stop while a modal dialog is open: this one goes on,
        // for the dialog's buttons.
        context: Qt.ApplicationShortcut
        // A key held down presses once, as Space does.
        autoRepeat: false
        enabled: handler.focusedButton !== null
        onActivated: handler.focusedButton.clicked()
    }
}
