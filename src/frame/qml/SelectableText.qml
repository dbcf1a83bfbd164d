import QtQuick
import Elmiro.Frame

// Plain text the viewer can select and copy, with the mouse and, where it is reached by
// Tab (`activeFocusOnTab`), with the keyboard. A screen reader reads it as its text.
TextEdit {
    id: selectable
    readOnly: true
    selectByMouse: true
    selectByKeyboard: true
    textFormat: TextEdit.PlainText
    wrapMode: TextEdit.Wrap
    color: Theme.fg
    selectionColor: Theme.accentSoft
    selectedTextColor: Theme.fg
    activeFocusOnPress: true
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    // A read-only text shows no caret; focus that did not come with the pointer shows as
    // the ring, as a control's keyboard focus does (a text has no focus reason of its own).
    cursorVisible: false
    property int focusReason: Qt.OtherFocusReason
    onActiveFocusChanged: if (activeFocus) focusReason = pointer.active ? Qt.MouseFocusReason : Qt.TabFocusReason
    PointHandler { id: pointer }
    FocusRing { target: selectable }
}
