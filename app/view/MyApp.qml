import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The root window; its only content is the code list screen.
ApplicationWindow {
    id: window

    title: "QORU Authenticator"
    width: 420
    height: 720
    minimumWidth: 320
    minimumHeight: 400
    visible: true

    // Light whatever the desktop's setting.
    Material.theme: Material.Light

    TotpScreen {
        anchors.fill: parent
    }
}
