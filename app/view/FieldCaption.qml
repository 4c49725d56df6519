// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The name of a text field, shown above it once the field holds text: this Material
// style has no floating label, and its placeholder disappears as soon as one types.
// The field is a TextField or a SecretField: anything with placeholderText and length.
Label {
    required property Item field

    text: field.placeholderText
    font.pixelSize: 12
    color: field.activeFocus ? Material.accent : Material.hintTextColor
    // Kept in the layout while hidden, so the dialog doesn't jump at the first key.
    opacity: field.length > 0 ? 1 : 0
    Accessible.ignored: true
}
