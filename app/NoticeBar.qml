import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// A short message with one text action, in the manner of a Material snackbar. It takes its
// place in the screen's column, so it never covers a card or a button.
Pane {
    id: bar

    property string text
    property string actionText

    signal actionTriggered

    leftPadding: 16
    rightPadding: 8
    topPadding: 4
    bottomPadding: 4
    Material.elevation: 0
    Material.background: AppColors.notice
    Material.theme: Material.Dark

    Accessible.role: Accessible.AlertMessage
    Accessible.name: text

    RowLayout {
        anchors.fill: parent
        spacing: 8

        Label {
            objectName: "noticeText"
            Layout.fillWidth: true
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            text: bar.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: AppColors.textOnBrand
        }

        Button {
            objectName: "noticeAction"
            flat: true
            text: bar.actionText
            Material.foreground: AppColors.noticeAction
            onClicked: bar.actionTriggered()
        }
    }
}
