// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
import QtQuick
import QtQuick.Controls

// A text field for a secret: every typed character shows as "•", and assistive programs,
// which any program on the accessibility bus can query, read only those dots.
//
// They read the field's text from its "text" property; that property is the mask here.
// The typed secret is read with secret() and set with setSecret().
DialogField {
    id: field

    // Shadows the typed text for everything that reads the property by name.
    property string text: displayText

    function secret() {
        return field.getText(0, field.length);
    }

    function setSecret(value) {
        field.clear();
        field.insert(0, value);
    }

    echoMode: TextInput.Password
    passwordCharacter: "•"
    inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
}
