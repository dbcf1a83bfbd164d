import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Elmiro.Frame
import Elmiro.Player

// One comment with its replies; timestamps in the text jump in the video.
ColumnLayout {
    id: commentRoot
    property var comment
    property var state_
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
                enabled: commentRoot.comment.authorChannelUrl !== ""
                cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                onClicked: Shell.openExternal(commentRoot.comment.authorChannelUrl)
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Row {
                spacing: 8
                UiText { font.weight: Font.Bold; font.pixelSize: 13; text: commentRoot.comment.authorName }
                UiText { color: Theme.fg3; font.pixelSize: 12; text: commentRoot.state_.relativeTime(commentRoot.comment.publishedAt) }
            }
            Flow {
                objectName: "commentText"
                Layout.fillWidth: true
                Repeater {
                    model: commentRoot.state_.commentPieces(commentRoot.comment.text)
                    UiText {
                        required property var modelData
                        width: modelData.seconds === undefined ? Math.min(implicitWidth, commentRoot.width - 44) : implicitWidth
                        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                        font.pixelSize: 14
                        font.underline: modelData.seconds !== undefined
                        color: modelData.seconds !== undefined ? Theme.accent : Theme.fg
                        text: modelData.text
                        MouseArea {
                            anchors.fill: parent
                            enabled: parent.modelData.seconds !== undefined
                            cursorShape: enabled ? Qt.PointingHandCursor : Qt.IBeamCursor
                            onClicked: commentRoot.state_.seekTo(parent.modelData.seconds)
                        }
                    }
                }
            }
            Row {
                visible: commentRoot.comment.likeCount > 0
                spacing: 4
                Icon { name: "thumbs-up"; size: 13 }
                UiText { font.pixelSize: 12; color: Theme.fg2; text: commentRoot.state_.count(commentRoot.comment.likeCount) }
            }
        }
    }

    ColumnLayout {
        visible: !commentRoot.reply
        Layout.fillWidth: true
        Layout.leftMargin: 44
        spacing: 8
        Repeater {
            model: commentRoot.reply ? [] : commentRoot.state_.replies(commentRoot.comment)
            Loader {
                required property var modelData
                Layout.fillWidth: true
                source: "CommentItem.qml"
                onLoaded: { item.comment = modelData; item.state_ = commentRoot.state_; item.reply = true }
            }
        }
        UiButton {
            readonly property int more: commentRoot.reply ? 0 : commentRoot.state_.moreReplies(commentRoot.comment)
            visible: more > 0
            variant: "link"; size: "sm"
            text: Texts.t("comments.moreReplies", { count: more })
            onClicked: Shell.openExternal(commentRoot.state_.watchAddress(0))
        }
    }
}
