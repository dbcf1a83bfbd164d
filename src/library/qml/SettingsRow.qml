import QtQuick
import QtQuick.Layouts
import Elmiro.Frame

// A row of a settings panel: the label and an optional hint on the left, the controls
// on the right; a hairline above every row but the first.
Item {
    id: row
    property string label
    property string hint
    property color hintColor: Theme.fg2
    property bool first: false
    default property alias controls: controlsRow.data

    width: parent ? parent.width : implicitWidth
    implicitHeight: Math.max(56, layout.implicitHeight + 24)

    Rectangle {
        visible: !row.first
        width: parent.width
        height: 1
        color: Theme.line
    }

    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 16

        Column {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 2
            UiText {
                objectName: "rowLabel"
                width: parent.width
                text: row.label
                font.pixelSize: 14
                font.weight: Font.Medium
                wrapMode: Text.Wrap
            }
            UiText {
                objectName: "rowHint"
                width: parent.width
                visible: text.length > 0
                text: row.hint
                color: row.hintColor
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }
        }
        Row {
            id: controlsRow
            Layout.alignment: Qt.AlignVCenter | Qt.AlignRight
            spacing: 8
        }
    }
}
