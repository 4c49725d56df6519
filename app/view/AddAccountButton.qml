// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2027 The QORU Authenticator developers
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The round button that adds an account: Material's floating action button, a 56 px
// circle of the brand colour with a plus, raised by its shadow and further while pressed.
// Where it floats and what a click opens are the screen's.
RoundButton {
    id: button

    width: 56
    height: 56
    // Material's round button keeps a 6 px margin inside its size; this one is a full
    // 56 px circle.
    topInset: 0
    bottomInset: 0
    leftInset: 0
    rightInset: 0
    icon.source: "icons/add.svg"
    icon.color: AppColors.textOnBrand
    Material.background: AppColors.brand
    // Material's shadow is drawn by ElevationShadow, in every renderer.
    Material.elevation: 0
    Accessible.name: "Add account"
    Accessible.onPressAction: button.clicked()

    FocusRing {
        round: true
    }

    ElevationShadow {
        parent: button.background
        // Raised further while pressed, as Material's round button is.
        elevation: button.down ? 12 : 6
        radius: button.width / 2
    }

    // The round button keeps its shadow layer even at elevation 0: in the software
    // renderer that layer draws nothing, and elsewhere it would clip the shadow above.
    Binding {
        target: button.background
        property: "layer.enabled"
        value: false
    }
}
