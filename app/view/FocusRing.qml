// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
import QtQuick

// The keyboard focus made visible: a 2 px ring a small gap away from the control, in a
// colour that stands out from what surrounds it. Material's own focus tint changes a
// control by a few colour levels only. Declared inside the control it marks.
Rectangle {
    // The item the ring goes round: the control, or its visible background when the
    // control keeps an inset margin around it.
    property Item target: parent
    // Whether the ring shows; by default while the control has focus from the keyboard.
    property bool shown: parent.visualFocus
    // Distance from the target's edge to the ring's inner edge; negative draws it inside.
    property real gap: 2
    property bool round: false

    anchors.fill: target
    anchors.margins: -(gap + border.width)
    radius: round ? width / 2 : 6
    color: "transparent"
    border.width: 2
    border.color: AppColors.focusRing
    visible: shown
    z: 100
    Accessible.ignored: true
}
