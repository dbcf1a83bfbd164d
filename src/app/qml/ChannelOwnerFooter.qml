import QtQuick
import Elmiro.Frame
import Elmiro.App

// The footer of a channel's page: its owner can ask to have it removed. The page sets
// `channelUrl` and `channelTitle`.
Item {
    id: footer
    property string channelUrl
    property string channelTitle

    objectName: "channelOwnerFooter"
    implicitHeight: 40 + line.implicitHeight

    Row {
        id: line
        y: 40
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 4
        UiText {
            anchors.verticalCenter: parent.verticalCenter
            text: Texts.t("request.ownerQuestion")
            color: Theme.fg3
            font.pixelSize: 12
        }
        UiButton {
            objectName: "ownerAction"
            anchors.verticalCenter: parent.verticalCenter
            variant: "link"
            implicitHeight: 20
            font.pixelSize: 12
            text: Texts.t("request.ownerAction")
            onClicked: RequestForm.openRequest("remove", footer.channelUrl, footer.channelTitle)
        }
    }
}
