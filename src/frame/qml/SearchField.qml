import QtQuick
import QtQuick.Controls.Basic
import Elmiro.Frame

// The global search form: Enter searches, the clear button only empties the field.
TextField {
    id: field
    objectName: "globalSearch"
    implicitHeight: 36
    leftPadding: 36
    rightPadding: clearButton.visible ? 36 : 12
    text: GlobalSearch.text
    placeholderText: Texts.t("search.placeholder")
    placeholderTextColor: Theme.fg3
    color: Theme.fg
    selectionColor: Theme.accentSoft
    selectedTextColor: Theme.fg
    font.pixelSize: 14
    inputMethodHints: Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
    Accessible.name: Texts.t("search.placeholder")
    onTextEdited: GlobalSearch.text = text
    // The results page has the keyboard once the search is made.
    onAccepted: if (GlobalSearch.submit(text)) Shell.releaseFocus(field)

    background: Rectangle {
        radius: Theme.radiusMd
        color: Theme.surface2
        border.width: field.activeFocus ? 1 : 0
        border.color: Theme.accent
    }

    Icon {
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        name: "search"
        size: 16
        color: Theme.fg3
    }

    IconButton {
        id: clearButton
        objectName: "searchClear"
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        width: 28
        height: 28
        iconSize: 16
        iconName: "x"
        label: Texts.t("search.clear")
        visible: field.text.length > 0
        onClicked: GlobalSearch.clear()
    }

    Connections {
        target: Shell
        function onFocusSearchRequested() { field.forceActiveFocus(Qt.ShortcutFocusReason); field.selectAll() }
    }
}
