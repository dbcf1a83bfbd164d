import QtQuick
import QtQuick.Layouts
import Elmiro.Frame

// An empty or missing state: icon tile, title, optional hint and optional action.
Item {
    id: panel
    property string iconName
    property string title
    property string hint
    property Component action

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight + 128

    ColumnLayout {
        id: column
        y: 64
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(384, panel.width)
        spacing: 0

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 16
            implicitWidth: 48
            implicitHeight: 48
            radius: Theme.radiusLg
            color: Theme.surface2
            Icon {
                anchors.centerIn: parent
                name: panel.iconName
                size: 24
                strokeWidth: 1.6
                color: Theme.fg3
            }
        }
        UiText {
            objectName: "emptyTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: panel.title
            font.pixelSize: 15
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
        }
        UiText {
            objectName: "emptyHint"
            Layout.fillWidth: true
            Layout.topMargin: 6
            visible: panel.hint.length > 0
            horizontalAlignment: Text.AlignHCenter
            text: panel.hint
            color: Theme.fg2
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }
        Loader {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 20
            active: panel.action !== null
            visible: active
            sourceComponent: panel.action
        }
    }
}
