import QtQuick
import Elmiro.Frame

// Plain text the viewer can select and copy.
TextEdit {
    readOnly: true
    selectByMouse: true
    textFormat: TextEdit.PlainText
    wrapMode: TextEdit.Wrap
    color: Theme.fg
    selectionColor: Theme.accentSoft
    selectedTextColor: Theme.fg
    activeFocusOnPress: true
}
