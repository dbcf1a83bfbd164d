pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Elmiro.Frame
import Elmiro.App

// The review dialog of an offered update: what is new, later or update and restart.
// Escape or a press on the backdrop closes it; the focus then returns where it was.
FocusScope {
    id: dialog
    objectName: "updateDialog"
    visible: UpdateFlow.reviewShown
    // While it is open, the player's keys are the dialog's.
    readonly property bool blocksPlayerKeys: visible

    property Item returnFocus: null

    function followShown() {
        if (visible) {
            // Shown once only: a second call must not take the dialog's own focus as
            // the place to return to.
            if (!dialog.activeFocus)
                returnFocus = Window.activeFocusItem
            dialog.forceActiveFocus()
            installButton.forceActiveFocus()
        } else if (returnFocus) {
            returnFocus.forceActiveFocus()
            returnFocus = null
        }
    }
    onVisibleChanged: followShown()
    // Built after the first page: the review may already be shown. Its focus moves once
    // the loader has put the dialog into the window. (Qt.callLater is a method; qmllint 6.4 takes it for a property.)
    Component.onCompleted: if (visible) Qt.callLater(dialog.followShown) // qmllint disable type
    Keys.onEscapePressed: UpdateFlow.closeReview()
    // Tab goes round the panel's controls, never to the page underneath.
    FocusTrap { scope: panel; active: dialog.visible }

    Rectangle {
        objectName: "updateDialogBackdrop"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.4)
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            onPressed: UpdateFlow.closeReview()
            onWheel: wheel => wheel.accepted = true
        }
    }

    Rectangle {
        id: panel
        objectName: "updateDialogPanel"
        anchors.centerIn: parent
        width: Math.min(460, parent.width - 32)
        height: Math.min(content.implicitHeight + 40, parent.height - 32)
        radius: Theme.radiusXl
        color: Theme.surface
        border.color: Theme.line
        border.width: 1
        Accessible.role: Accessible.Dialog
        Accessible.name: Texts.t("update.whatsNew")

        // Presses inside the panel do not reach the backdrop.
        MouseArea { anchors.fill: parent }

        ColumnLayout {
            id: content
            anchors.fill: parent
            anchors.margins: 20
            spacing: 16

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Rectangle {
                    Layout.preferredWidth: 36
                    Layout.preferredHeight: 36
                    Layout.alignment: Qt.AlignTop
                    radius: Theme.radiusMd
                    color: Theme.accentSoft
                    Icon {
                        anchors.centerIn: parent
                        name: "sparkles"
                        size: 18
                        color: Theme.accent
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    UiText {
                        objectName: "updateDialogTitle"
                        Layout.fillWidth: true
                        text: Texts.t("update.whatsNew")
                        font.pixelSize: 17
                        font.weight: Font.DemiBold
                    }
                    UiText {
                        objectName: "updateDialogVersion"
                        Layout.fillWidth: true
                        text: Texts.t("update.version", { version: UpdateFlow.version })
                        color: Theme.fg3
                        font.pixelSize: 13
                    }
                }
                IconButton {
                    objectName: "updateDialogClose"
                    Layout.alignment: Qt.AlignTop
                    width: 32
                    height: 32
                    iconName: "x"
                    label: Texts.t("update.later")
                    onClicked: UpdateFlow.closeReview()
                }
            }

            ListView {
                id: notes
                objectName: "updateNotes"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredHeight: contentHeight
                Layout.minimumHeight: Math.min(contentHeight, 60)
                clip: true
                spacing: 6
                boundsBehavior: Flickable.StopAtBounds
                interactive: contentHeight > height
                model: UpdateFlow.notesList
                ScrollBar.vertical: ThinScrollBar {}
                delegate: RowLayout {
                    id: note
                    required property string modelData
                    width: notes.width
                    spacing: 10
                    Rectangle {
                        Layout.alignment: Qt.AlignTop
                        Layout.topMargin: 7
                        Layout.preferredWidth: 6
                        Layout.preferredHeight: 6
                        radius: 3
                        color: Theme.accent
                    }
                    // 13.5 px: a fractional size needs the point size (1 pt = 4/3 px).
                    Text {
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: note.modelData
                        color: Theme.fg
                        font.pointSize: 13.5 * Theme.pointsPerPixel
                        wrapMode: Text.Wrap
                    }
                }
            }

            UiText {
                objectName: "updateRestartHint"
                Layout.fillWidth: true
                text: Texts.t("update.restartHint")
                color: Theme.fg3
                font.pixelSize: 12
                wrapMode: Text.Wrap
            }

            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 8
                UiButton {
                    objectName: "updateLaterButton"
                    variant: "ghost"
                    text: Texts.t("update.later")
                    onClicked: UpdateFlow.closeReview()
                }
                UiButton {
                    id: installButton
                    objectName: "updateInstallButton"
                    variant: "primary"
                    text: Texts.t("update.install")
                    onClicked: UpdateFlow.installUpdate()
                }
            }
        }
    }
}
