import QtQuick
import QtQuick.Controls.Basic
import Elmiro.Frame
import Elmiro.Player

// The television channel's page: back link, the live player or its failed state, and the
// heading that opens the channel's own site.
Item {
    id: page
    objectName: "tvChannelPage"

    TvChannelLookup {
        id: lookup
        // The route's parameters are a map by name; absent, the name reads undefined.
        slug: Router.params.slug || "" // qmllint disable type
        interfaceLanguage: Texts.language
    }
    readonly property var channel: lookup.channel

    implicitHeight: lookup.found ? content.implicitHeight : notFound.implicitHeight

    EmptyState {
        id: notFound
        objectName: "tvNotFound"
        visible: !lookup.found
        width: page.width
        iconName: "radio"
        title: Texts.t("video.notFound")
        hint: Texts.t("video.notFoundHint")
    }

    LivePlayer {
        id: livePlayer
        objectName: "livePlayer"
        source: lookup.found ? page.channel.streamUrl : ""
        title: lookup.found ? page.channel.title : ""
        poster: lookup.found ? page.channel.poster : ""
        active: lookup.found
        onDoubleClicked: fullscreen.toggle()
    }
    ChannelFullscreen {
        id: fullscreen
        objectName: "channelFullscreen"
        player: livePlayer
    }
    WindowKeys {
        target: lookup.found ? fullscreen : null
        anchor: page
    }

    Column {
        id: content
        visible: lookup.found
        width: Math.min(page.width, 1024)
        x: (page.width - width) / 2
        spacing: 16

        UiButton {
            objectName: "tvBack"
            variant: "ghost"
            size: "sm"
            iconName: "chevron-left"
            text: Texts.t("live.tvBack")
            onClicked: Router.push("/live")
        }

        Item {
            id: slot
            width: content.width
            height: width * 9 / 16

            Rectangle {
                id: wrapper
                objectName: "tvPlayerWrapper"
                parent: fullscreen.on ? page.Window.contentItem : slot
                z: fullscreen.on ? 60 : 0
                x: 0
                y: 0
                width: parent ? parent.width : 0
                height: parent ? parent.height : 0
                color: "black"
                radius: fullscreen.on ? 0 : 16
                clip: true
                visible: !livePlayer.failed

                WebViewLoader {
                    anchors.fill: parent
                    anchors.margins: fullscreen.on ? 0 : 1
                    wanted: lookup.found && !livePlayer.failed
                    // The web view loader makes this component, so it reads the page's id
                    // unqualified (Qt 6.4 refuses a bound component in a Loader).
                    sourceComponent: LiveView { player: livePlayer } // qmllint disable unqualified
                }
            }

            Rectangle {
                objectName: "tvFailed"
                visible: livePlayer.failed
                anchors.fill: parent
                radius: 16
                color: "black"
                clip: true
                Image {
                    anchors.fill: parent
                    source: livePlayer.failed ? livePlayer.poster : ""
                    fillMode: Image.PreserveAspectCrop
                }
                Rectangle { anchors.fill: parent; radius: 16; color: Qt.rgba(0, 0, 0, 0.6) }
                Column {
                    anchors.centerIn: parent
                    width: Math.min(parent.width - 32, 420)
                    spacing: 10
                    Icon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: "wifi-off"
                        size: 32
                        color: "white"
                    }
                    UiText {
                        objectName: "tvUnavailable"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: Texts.t("live.tvUnavailable")
                        color: "white"
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                    }
                    UiText {
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: Texts.t("live.tvUnavailableHint")
                        color: Qt.rgba(1, 1, 1, 0.8)
                        font.pixelSize: 13
                    }
                    UiButton {
                        objectName: "tvRetry"
                        anchors.horizontalCenter: parent.horizontalCenter
                        size: "sm"
                        text: Texts.t("live.tvRetry")
                        onClicked: livePlayer.retry()
                    }
                }
            }
        }

        Row {
            spacing: 10
            width: content.width
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: badgeText.implicitWidth + 12
                height: 20
                radius: 4
                color: "#dc2626"
                UiText {
                    id: badgeText
                    anchors.centerIn: parent
                    text: Texts.t("video.live")
                    color: "white"
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                }
            }
            AbstractButton {
                id: heading
                objectName: "tvHeading"
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: contentItem.implicitWidth
                implicitHeight: contentItem.implicitHeight
                Accessible.role: Accessible.Link
                Accessible.name: lookup.found ? page.channel.title : ""
                UiToolTip { text: Texts.t("live.tvSite"); shown: heading.hovered }
                onClicked: Shell.openExternal(page.channel.siteUrl)
                contentItem: Row {
                    spacing: 8
                    UiText {
                        text: lookup.found ? page.channel.title : ""
                        color: heading.hovered ? Theme.accent : Theme.fg
                        font.pixelSize: 20
                        font.weight: Font.DemiBold
                    }
                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "external-link"
                        size: 16
                        color: Theme.fg2
                    }
                }
                FocusRing { target: heading }
            }
        }
        UiText {
            objectName: "tvSubtitle"
            width: content.width
            text: lookup.found ? [page.channel.subtitle, Texts.t("live.tvAlways"),
                                  Texts.known("languages." + page.channel.language)]
                                 .filter(part => part.length > 0).join(" · ") : ""
            color: Theme.fg2
            font.pixelSize: 13
        }
    }
}
