import QtQuick
import QtQuick.Controls.Basic
import Elmiro.Frame

// The search box of a page: the trimmed text reaches `searchText` `delay` ms after the
// last keystroke (at once with no delay). Escape clears a box that holds text and goes
// no further; on an empty box it is left to whoever handles it above.
TextField {
    id: box
    property string placeholder
    property int delay: 300
    property string searchText
    property real fullWidth: 0

    objectName: "scopedSearch"
    implicitWidth: fullWidth > 0 ? fullWidth : 256
    implicitHeight: 32
    leftPadding: 32
    rightPadding: text.length > 0 ? 30 : 10
    placeholderText: placeholder
    placeholderTextColor: Theme.fg3
    color: Theme.fg
    font.pixelSize: 13
    inputMethodHints: Qt.ImhNoPredictiveText
    Accessible.name: placeholder
    background: Rectangle {
        radius: Theme.radiusMd
        color: Theme.surface2
        border.width: box.activeFocus ? 1 : 0
        border.color: Theme.accent
    }

    function take() { box.searchText = box.text.trim() }
    function reset() {
        box.clear()
        settle.stop()
        box.searchText = ""
    }
    onTextEdited: box.delay > 0 ? settle.restart() : box.take()
    Keys.onEscapePressed: (event) => {
        if (box.text.length === 0) {
            event.accepted = false
            return
        }
        box.reset()
    }
    Timer {
        id: settle
        interval: box.delay
        onTriggered: box.take()
    }
    Icon {
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        name: "search"
        size: 15
        color: Theme.fg3
    }
    IconButton {
        objectName: "clearSearch"
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        width: 20; height: 20
        iconSize: 14
        visible: box.text.length > 0
        iconName: "x"
        label: Texts.t("search.clear")
        onClicked: box.reset()
    }
}
