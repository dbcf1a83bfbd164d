import QtQuick
import Elmiro.Frame
import Elmiro.Browse

// The home page's random find: a heading with a button asking for another, and the card.
// Not bound: Qt 6.4 refuses to make a bound component in a Loader, and the card's Loader
// takes it away at once (with its bindings) when the find has no video.
Column {
    spacing: 12
    bottomPadding: 36
    visible: find.hasVideo
    Accessible.role: Accessible.Grouping
    Accessible.name: Texts.t("home.randomFind")

    RandomFind { id: find }

    Row {
        spacing: 12
        UiText {
            anchors.verticalCenter: parent.verticalCenter
            text: Texts.t("home.randomFind")
            font.pixelSize: 17
            font.weight: Font.DemiBold
        }
        UiButton {
            objectName: "anotherFind"
            anchors.verticalCenter: parent.verticalCenter
            size: "sm"
            variant: "ghost"
            iconName: "shuffle"
            text: Texts.t("home.anotherFind")
            enabled: !find.isFetching
            onClicked: find.another()
        }
    }
    Loader {
        active: find.hasVideo
        sourceComponent: VideoCard {
            objectName: "randomFindCard"
            width: 288
            video: find.video // qmllint disable unqualified
        }
    }
}
