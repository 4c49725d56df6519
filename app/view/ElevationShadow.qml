// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The QORU Authenticator developers
import QtQuick
import "ShadowGeometry.js" as ShadowGeometry

// Material's elevation shadow under its parent, drawn from an image (shadows/make-shadows)
// so that every renderer shows it: Qt's own Material shadows need shaders, which the
// software renderer does not have. The control itself keeps Material.elevation at 0, so no
// renderer draws a second shadow. Declared inside the shape that casts it (a background),
// and drawn under it.
BorderImage {
    // An elevation and a corner radius that shadows/make-shadows draws.
    required property int elevation
    property int radius: 0
    // For a bar as wide as the window: the shadow runs on past both ends, without corners.
    property bool fullWidth: false

    readonly property string imageName: "elevation-" + elevation + "-radius-" + radius
    readonly property var geometry: ShadowGeometry.images[imageName]
    readonly property int runOn: fullWidth ? geometry.borderLeft - geometry.left : 0

    anchors.fill: parent
    anchors.leftMargin: -geometry.left - runOn
    anchors.topMargin: -geometry.top
    anchors.rightMargin: -geometry.right - runOn
    anchors.bottomMargin: -geometry.bottom
    z: -1
    source: "shadows/" + imageName + ".png"
    border.left: geometry.borderLeft
    border.top: geometry.borderTop
    border.right: geometry.borderRight
    border.bottom: geometry.borderBottom
}
