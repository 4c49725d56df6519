// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A text field of the add-account dialog, with its focus ring. Material's light theme draws
// the hint text and the resting underline at 38 % black, 2.6:1 on white: too faint to read
// the hint or to find the field. Here both are dark enough for text.
TextField {
    id: field

    placeholderTextColor: AppColors.fieldHint

    // The underline is the background's colour; only its resting colour changes.
    Binding {
        target: field.background
        property: "color"
        when: field.background !== null
        value: field.activeFocus ? field.Material.accentColor
                                 : field.hovered ? field.Material.primaryTextColor
                                                 : AppColors.fieldHint
    }

    FocusRing {
        shown: field.activeFocus
    }
}
