pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Elmiro.Frame
import Elmiro.App

// The request form as a modal dialog over the layout.
Item {
    id: root
    objectName: "requestDialog"
    anchors.fill: parent
    visible: RequestForm.isOpen
    // While it is open, the player's keys are the dialog's.
    readonly property bool blocksPlayerKeys: visible

    readonly property color danger: Theme.dark ? "#f87171" : "#dc2626"
    property Item returnFocus: null

    function followOpen() {
        if (RequestForm.isOpen) {
            root.returnFocus = root.Window.activeFocusItem
            // Qt.callLater is a method; qmllint 6.4 takes it for a property.
            Qt.callLater(() => urlField.forceActiveFocus()) // qmllint disable type
        } else if (root.returnFocus) {
            root.returnFocus.forceActiveFocus()
            root.returnFocus = null
        }
    }
    Connections {
        target: RequestForm
        function onOpenChanged() { root.followOpen() }
    }
    // Built after the first page: the form may already be open. Its focus moves once
    // the loader has put the dialog into the window. (Qt.callLater is a method; qmllint 6.4 takes it for a property.)
    Component.onCompleted: if (RequestForm.isOpen) Qt.callLater(root.followOpen) // qmllint disable type

    // Escape closes from anywhere in the window, and from the dialog's fields even when
    // the window has not been activated by the system.
    Shortcut {
        sequence: "Escape"
        enabled: RequestForm.isOpen
        context: Qt.WindowShortcut
        onActivated: RequestForm.closeRequest()
    }
    Keys.onEscapePressed: RequestForm.closeRequest()
    // Tab goes round the form's controls, never to the page underneath.
    FocusTrap { scope: dialog; active: root.visible }

    // The backdrop: a press on it closes the dialog; nothing below it is reachable.
    Rectangle {
        objectName: "requestBackdrop"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.4)
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
            onPressed: RequestForm.closeRequest()
            onWheel: (wheel) => wheel.accepted = true
        }
    }

    Flickable {
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, dialog.height + 32)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ThinScrollBar {}

        // Presses around the dialog reach the backdrop's closing as well.
        MouseArea {
            width: parent.width
            height: parent.height
            onPressed: RequestForm.closeRequest()
        }

        Rectangle {
            id: dialog
            objectName: "requestDialogBox"
            width: Math.min(460, root.width - 32)
            height: content.implicitHeight + 48
            x: (root.width - width) / 2
            y: Math.max(16, (root.height - height) / 2)
            radius: Theme.radiusXl
            color: Theme.surface
            border.width: 1
            border.color: Theme.line
            Accessible.role: Accessible.Dialog
            Accessible.name: Texts.t("request.title")

            // Presses inside stay inside.
            MouseArea { anchors.fill: parent }

            ColumnLayout {
                id: content
                x: 24
                y: 24
                width: parent.width - 48
                spacing: 0

                RowLayout {
                    Layout.fillWidth: true
                    Layout.bottomMargin: 8
                    UiText {
                        Layout.fillWidth: true
                        text: Texts.t("request.title")
                        font.pixelSize: 17
                        font.weight: Font.DemiBold
                    }
                    IconButton {
                        objectName: "requestClose"
                        iconName: "x"
                        label: Texts.t("request.close")
                        onClicked: RequestForm.closeRequest()
                    }
                }

                // Form view.
                ColumnLayout {
                    Layout.fillWidth: true
                    visible: !RequestForm.succeeded
                    spacing: 16

                    UiText {
                        Layout.fillWidth: true
                        text: Texts.t("request.intro")
                        color: Theme.fg2
                        font.pixelSize: 13
                        wrapMode: Text.Wrap
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 6
                        Accessible.role: Accessible.Grouping
                        Accessible.name: Texts.t("request.kindLabel")
                        UiText {
                            text: Texts.t("request.kindLabel")
                            font.pixelSize: 13
                            font.weight: Font.Medium
                        }
                        Repeater {
                            model: ["add", "remove", "other"]
                            delegate: AbstractButton {
                                id: kindRow
                                required property string modelData
                                readonly property bool chosen: RequestForm.kind === modelData
                                objectName: "requestKind_" + modelData
                                Layout.fillWidth: true
                                implicitHeight: 40
                                hoverEnabled: true
                                focusPolicy: Qt.TabFocus
                                Accessible.role: Accessible.RadioButton
                                // Checkable, so that its state reaches assistive
                                // technology; the state is the form's, put back after
                                // Qt's own toggle.
                                checkable: true
                                checked: chosen
                                onToggled: checked = Qt.binding(() => kindRow.chosen)
                                Accessible.name: Texts.t("request.kind." + modelData)
                                onClicked: RequestForm.kind = modelData
                                background: Rectangle {
                                    radius: Theme.radiusMd
                                    color: kindRow.chosen ? Theme.accentSoft
                                         : kindRow.hovered ? Theme.surface2 : "transparent"
                                    border.width: 1
                                    border.color: kindRow.chosen ? Theme.accent : Theme.line
                                }
                                contentItem: RowLayout {
                                    spacing: 10
                                    Rectangle {
                                        Layout.leftMargin: 12
                                        implicitWidth: 16
                                        implicitHeight: 16
                                        radius: 8
                                        color: "transparent"
                                        border.width: kindRow.chosen ? 5 : 1.5
                                        border.color: kindRow.chosen ? Theme.accent : Theme.fg3
                                    }
                                    UiText {
                                        Layout.fillWidth: true
                                        text: Texts.t("request.kind." + kindRow.modelData)
                                        font.pixelSize: 13
                                    }
                                }
                                FocusRing { target: kindRow }
                            }
                        }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 6
                        UiText {
                            text: Texts.t("request.url")
                                  + (RequestForm.needsAddress ? "" : " · " + Texts.t("request.optional"))
                            font.pixelSize: 13
                            font.weight: Font.Medium
                        }
                        FormField {
                            id: urlField
                            objectName: "requestUrl"
                            Layout.fillWidth: true
                            invalid: RequestForm.showUrlHint
                            text: RequestForm.url
                            placeholderText: RequestForm.urlExample + "…"
                            inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                            Accessible.name: Texts.t("request.url")
                            onTextEdited: RequestForm.url = text
                            onAccepted: RequestForm.submit()
                        }
                        UiText {
                            objectName: "requestUrlHint"
                            Layout.fillWidth: true
                            visible: RequestForm.showUrlHint
                            text: Texts.t("request.urlHint")
                            color: root.danger
                            font.pixelSize: 12
                            wrapMode: Text.Wrap
                        }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 6
                        UiText {
                            text: Texts.t("request.comment")
                                  + (RequestForm.needsAddress ? " · " + Texts.t("request.optional") : "")
                            font.pixelSize: 13
                            font.weight: Font.Medium
                        }
                        Rectangle {
                            id: commentBox
                            // Three rows high, taller as the text grows or as the viewer
                            // drags the grip in the corner.
                            property real draggedHeight: 0
                            Layout.fillWidth: true
                            implicitHeight: Math.max(76, commentArea.implicitHeight, draggedHeight)
                            radius: Theme.radiusMd
                            color: Theme.bg
                            border.width: 1
                            border.color: RequestForm.showCommentHint ? root.danger
                                        : commentArea.activeFocus ? Theme.accent : Theme.line
                            TextArea {
                                id: commentArea
                                objectName: "requestComment"
                                anchors.fill: parent
                                padding: 10
                                wrapMode: TextEdit.Wrap
                                textFormat: TextEdit.PlainText
                                color: Theme.fg
                                font.pixelSize: 13
                                placeholderText: Texts.t("request.commentPlaceholder." + RequestForm.kind)
                                placeholderTextColor: Theme.fg3
                                background: null
                                text: RequestForm.comment
                                Accessible.name: Texts.t("request.comment")
                                onTextChanged: if (text !== RequestForm.comment) RequestForm.comment = text
                            }
                            Item {
                                objectName: "requestCommentGrip"
                                anchors { right: parent.right; bottom: parent.bottom }
                                width: 16
                                height: 16
                                Repeater {
                                    model: [6, 10]
                                    Rectangle {
                                        required property int modelData
                                        x: 16 - modelData - 2
                                        y: 16 - 4
                                        width: modelData * 1.2
                                        height: 1
                                        rotation: -45
                                        transformOrigin: Item.Right
                                        color: Theme.fg3
                                    }
                                }
                                HoverHandler { cursorShape: Qt.SizeVerCursor }
                                DragHandler {
                                    property real startHeight: 0
                                    target: null
                                    xAxis.enabled: false
                                    onActiveChanged: if (active) startHeight = commentBox.height
                                    onTranslationChanged: if (active) commentBox.draggedHeight = Math.min(400, startHeight + translation.y)
                                }
                            }
                        }
                        UiText {
                            objectName: "requestCommentHint"
                            Layout.fillWidth: true
                            visible: RequestForm.showCommentHint
                            text: Texts.t("request.commentHint")
                            color: root.danger
                            font.pixelSize: 12
                        }
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 6
                        UiText {
                            text: Texts.t("request.contact") + " · " + Texts.t("request.optional")
                            font.pixelSize: 13
                            font.weight: Font.Medium
                        }
                        FormField {
                            objectName: "requestContact"
                            Layout.fillWidth: true
                            maximumLength: 200
                            text: RequestForm.contact
                            placeholderText: Texts.t("request.contactPlaceholder")
                            Accessible.name: Texts.t("request.contact")
                            onTextEdited: RequestForm.contact = text
                            onAccepted: RequestForm.submit()
                        }
                    }

                    UiText {
                        Layout.fillWidth: true
                        text: Texts.t("request.privacy")
                        color: Theme.fg3
                        font.pixelSize: 11
                        wrapMode: Text.Wrap
                    }

                    Rectangle {
                        objectName: "requestError"
                        Layout.fillWidth: true
                        visible: RequestForm.errorText.length > 0
                        implicitHeight: errorLine.implicitHeight + 20
                        radius: Theme.radiusMd
                        color: Qt.rgba(root.danger.r, root.danger.g, root.danger.b, 0.12)
                        UiText {
                            id: errorLine
                            x: 12
                            y: 10
                            width: parent.width - 24
                            text: RequestForm.errorText
                            color: root.danger
                            font.pixelSize: 13
                            wrapMode: Text.Wrap
                        }
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        Item { Layout.fillWidth: true }
                        UiButton {
                            objectName: "requestCancel"
                            variant: "ghost"
                            text: Texts.t("request.cancel")
                            onClicked: RequestForm.closeRequest()
                        }
                        UiButton {
                            objectName: "requestSend"
                            variant: "primary"
                            text: RequestForm.sending ? Texts.t("request.sending") : Texts.t("request.send")
                            enabled: !RequestForm.sending
                            onClicked: RequestForm.submit()
                        }
                    }
                }

                // Success view.
                ColumnLayout {
                    objectName: "requestSuccess"
                    Layout.fillWidth: true
                    visible: RequestForm.succeeded
                    spacing: 10
                    Icon {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.topMargin: 12
                        name: "circle-check"
                        size: 44
                        color: Theme.accent
                    }
                    UiText {
                        objectName: "requestSuccessTitle"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: RequestForm.successTitle
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                        wrapMode: Text.Wrap
                    }
                    UiText {
                        objectName: "requestSuccessHint"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: RequestForm.successHint
                        color: Theme.fg2
                        font.pixelSize: 13
                        wrapMode: Text.Wrap
                    }
                    UiButton {
                        objectName: "requestDone"
                        Layout.alignment: Qt.AlignHCenter
                        Layout.topMargin: 8
                        variant: "primary"
                        text: Texts.t("request.close")
                        onClicked: RequestForm.closeRequest()
                    }
                }
            }
        }
    }
}
