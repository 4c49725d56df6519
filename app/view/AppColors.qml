// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
pragma Singleton
import QtQuick

// The program's own colours; everything else follows Material's light theme.
QtObject {
    // Title bar, footer and the add button.
    readonly property color brand: "#00695C"
    // The body behind the cards.
    readonly property color body: "#E0F2F1"
    // The countdown bar: orange over a light teal track.
    readonly property color countdownFill: "#FF9800"
    readonly property color countdownTrack: "#B2DFDB"
    readonly property color textOnBrand: "#FFFFFF"
    // Notices above the footer, and their action.
    readonly property color notice: "#323232"
    readonly property color noticeAction: "#FFB74D"
    // The keyboard focus ring on light surfaces (body, cards, dialog) and on dark ones.
    readonly property color focusRing: "#004D40"
    readonly property color focusRingOnDark: "#FFFFFF"
    // Hint text and resting underlines of text fields: 5.3:1 on white.
    readonly property color fieldHint: "#6B6B6B"
    // The dialog's warning under a secret that does not look right: 7.2:1 on white.
    readonly property color warning: "#8A4500"
}
