pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Elmiro.Frame
import Elmiro.Player

// One comment with its replies; timestamps in the text jump in the video. Its entry of the
// page's comments carries the comment and its texts in the interface language.
ColumnLayout {
    id: commentRoot
    property var entry
    readonly property var comment: entry.comment
    property WatchState state_
    property bool reply: false
    spacing: 8

    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        Rectangle {
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: commentRoot.reply ? 24 : 32
            Layout.preferredHeight: commentRoot.reply ? 24 : 32
            radius: width / 2
            color: Theme.surface2
            clip: true
            Image {
                anchors.fill: parent
                source: commentRoot.comment.authorAvatarUrl
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
            }
            MouseArea {
                anchors.fill: parent
                enabled: !!commentRoot.comment.authorChannelUrl
                onClicked: Shell.openExternal(commentRoot.comment.authorChannelUrl)
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Row {
                spacing: 8
                UiText {
                    objectName: "commentAuthor"
                    font.weight: Font.Bold
                    font.pixelSize: 13
                    font.underline: authorArea.containsMouse && authorArea.enabled
                    text: commentRoot.comment.authorName
                    // The name opens the author's channel, as the picture does.
                    MouseArea {
                        id: authorArea
                        anchors.fill: parent
                        hoverEnabled: true
                        enabled: !!commentRoot.comment.authorChannelUrl
                        onClicked: Shell.openExternal(commentRoot.comment.authorChannelUrl)
                    }
                }
                UiText { color: Theme.fg3; font.pixelSize: 12; objectName: "commentTime"; text: commentRoot.entry.time }
            }
            // The comment's own text is escaped in C++; the only links are its timestamps.
            TextEdit {
                objectName: "commentText"
                Layout.fillWidth: true
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.RichText
                font.pointSize: 13.5 * Theme.pointsPerPixel
                color: Theme.fg
                selectionColor: Theme.accentSoft
                selectedTextColor: Theme.fg
                text: commentRoot.state_.commentHtml(commentRoot.comment.text, Theme.accent)
                onLinkActivated: (link) => commentRoot.state_.openCommentLink(link)
                HoverHandler { cursorShape: parent.hoveredLink !== "" ? Qt.ArrowCursor : Qt.IBeamCursor }
            }
            Row {
                objectName: "commentLikes"
                visible: commentRoot.entry.likes !== ""
                spacing: 4
                Accessible.role: Accessible.StaticText
                Accessible.name: commentRoot.entry.likesLabel
                Icon { name: "thumbs-up"; size: 13 }
                UiText { font.pixelSize: 12; color: Theme.fg2; text: commentRoot.entry.likes }
            }
        }
    }

    ColumnLayout {
        visible: !commentRoot.reply
        Layout.fillWidth: true
        Layout.leftMargin: 44
        spacing: 8
        Repeater {
            model: commentRoot.reply ? [] : commentRoot.entry.replies
            Loader {
                required property var modelData
                Layout.fillWidth: true
                Component.onCompleted: setSource("CommentItem.qml", { entry: modelData, state_: commentRoot.state_, reply: true })
            }
        }
        UiButton {
            readonly property int more: commentRoot.reply ? 0 : commentRoot.entry.more
            visible: more > 0
            variant: "link"; size: "sm"
            text: Texts.t("comments.moreReplies", { count: more })
            onClicked: Shell.openExternal(commentRoot.state_.watchAddress(0))
        }
    }
}
