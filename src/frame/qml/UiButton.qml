import QtQuick
import QtQuick.Controls.Basic
import Elmiro.Frame

// The button of the application: variant "primary", "secondary" (default), "ghost" or
// "link", size "sm", "md" (default) or "lg", an optional leading and trailing icon.
AbstractButton {
    id: control
    // "primary", "secondary", "ghost", "link"; on a coloured or dark band: "ghostOnColor"
    // (white text) and "white" (a white button).
    property string variant: "secondary"
    property string size: "md"
    property string iconName
    property bool iconFilled: false
    property string trailingIconName
    property bool pressedLook: false
    // A toggle or one of a choice (the language and theme buttons): checkable, its state
    // is `pressedLook`, which assistive technology reads as checked.
    property bool choice: false
    // Shown on hover when set.
    property string tooltip

    readonly property int sizeIndex: size === "sm" ? 0 : size === "lg" ? 2 : 1
    // The soft accent look of a pressed toggle (the language buttons).
    readonly property color restColor: pressedLook ? Theme.accentSoft
                                     : variant === "primary" ? Theme.accent
                                     : variant === "secondary" ? Theme.surface2
                                     : variant === "white" ? "white" : "transparent"
    readonly property color hoverColor: pressedLook ? Theme.accentSoft
                                      : variant === "primary" ? Qt.lighter(Theme.accent, 1.12)
                                      : variant === "secondary" ? (Theme.dark ? Qt.lighter(Theme.surface2, 1.25) : Qt.darker(Theme.surface2, 1.05))
                                      : variant === "ghost" ? Theme.surface2
                                      : variant === "white" ? "#e5e5e5"
                                      : variant === "ghostOnColor" ? Qt.rgba(1, 1, 1, 0.16) : "transparent"
    readonly property color downColor: variant === "primary" ? Qt.darker(Theme.accent, 1.12)
                                     : variant === "link" ? "transparent" : Qt.darker(hoverColor, 1.08)
    readonly property color textColor: pressedLook || variant === "link" ? Theme.accent
                                     : variant === "primary" ? Theme.accentFg
                                     : variant === "ghostOnColor" ? "white"
                                     : variant === "white" ? "#171717"
                                     : variant === "ghost" && !hovered ? Theme.fg2 : Theme.fg

    implicitHeight: [28, 32, 40][sizeIndex]
    // From whatever content item shows (a derived button may bring its own).
    implicitWidth: leftPadding + rightPadding + implicitContentWidth
    leftPadding: variant === "link" ? 0 : [10, 12, 20][sizeIndex]
    rightPadding: leftPadding
    spacing: [6, 8, 8][sizeIndex]
    font.pixelSize: sizeIndex === 2 ? 14 : 13
    font.weight: Font.Medium
    hoverEnabled: true
    // A link takes the keyboard and speaks through its link area (below).
    focusPolicy: variant === "link" ? Qt.NoFocus : Qt.TabFocus
    opacity: enabled ? 1 : 0.45
    Accessible.ignored: variant === "link"
    Accessible.name: text
    Accessible.role: Accessible.Button
    Accessible.onPressAction: control.clicked()
    // The state is the owner's, put back after Qt's own toggle.
    checkable: choice
    checked: choice && pressedLook
    onToggled: checked = Qt.binding(() => control.choice && control.pressedLook)

    background: Rectangle {
        radius: Theme.radiusMd
        color: control.down ? control.downColor : control.hovered ? control.hoverColor : control.restColor
        Behavior on color { ColorAnimation { duration: Theme.transitionMs; easing: Theme.easing } }
    }
    // Its parts are named, so it is made with the control rather than deferred.
    contentItem: Item { // qmllint disable deferred-property-id
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        Row {
            id: row
            anchors.centerIn: parent
            spacing: control.spacing
            Icon {
                visible: control.iconName.length > 0
                anchors.verticalCenter: parent.verticalCenter
                name: control.iconName
                filled: control.iconFilled
                size: control.sizeIndex === 2 ? 18 : 16
                color: control.textColor
            }
            UiText {
                anchors.verticalCenter: parent.verticalCenter
                Accessible.ignored: true
                text: control.text
                font.pixelSize: control.font.pixelSize
                font.weight: control.font.weight
                color: control.textColor
                font.underline: control.variant === "link" && (control.hovered || linkArea.hovered)
            }
            Icon {
                visible: control.trailingIconName.length > 0
                anchors.verticalCenter: parent.verticalCenter
                name: control.trailingIconName
                size: 14
                color: control.textColor
            }
        }
    }

    // The link variant is a link for assistive technology, which a button cannot be.
    // Made for that variant only: a page has many buttons.
    Loader {
        id: linkArea
        readonly property bool hovered: item !== null && (item as LinkArea).hovered
        anchors.fill: parent
        active: control.variant === "link" && control.visible
        // Qt 6.4 refuses a bound component in a Loader ("Cannot instantiate bound component
        // outside its creation context"), so this one reads the file's ids unbound.
        // qmllint disable unqualified
        sourceComponent: LinkArea {
            objectName: control.objectName.length > 0 ? control.objectName + "Link" : ""
            enabled: control.enabled
            Accessible.name: control.text
            Accessible.description: control.Accessible.description
            onClicked: control.clicked()
        }
        // qmllint enable unqualified
    }
    UiToolTip { text: control.tooltip; shown: control.hovered || linkArea.hovered }
    FocusRing { target: control }
}
