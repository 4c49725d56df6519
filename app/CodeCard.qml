import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// One account: its name, its current code and a button that deletes it. The card itself
// reacts to nothing else.
Pane {
    id: card

    required property int index
    required property string name
    required property string code

    signal deleteRequested

    padding: 16
    rightPadding: 8

    Accessible.role: Accessible.ListItem
    // Read out digit by digit rather than as one large number.
    Accessible.name: name + ", " + code.split("").join(" ")

    RowLayout {
        anchors.fill: parent
        spacing: 8

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4

            Label {
                objectName: "nameLabel"
                Layout.fillWidth: true
                text: card.name
                // Names are shown as typed, never read as markup.
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 16
            }

            Label {
                objectName: "codeLabel"
                Layout.fillWidth: true
                text: card.code
                textFormat: Text.PlainText
                font.pixelSize: 22
                font.weight: Font.Bold
                font.letterSpacing: 4
            }
        }

        ToolButton {
            objectName: "deleteButton"
            Layout.alignment: Qt.AlignVCenter
            icon.source: "icons/delete.svg"
            Accessible.name: "Delete " + card.name
            onClicked: card.deleteRequested()
        }
    }
}
