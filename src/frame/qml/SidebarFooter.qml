import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Elmiro.Frame

// The credit artwork that opens the video site, and the link to the legal page.
ColumnLayout {
    spacing: 6

    AbstractButton {
        id: credit
        objectName: "creditButton"
        Layout.topMargin: 12
        Layout.preferredWidth: 196
        Layout.preferredHeight: 70
        hoverEnabled: true
        focusPolicy: Qt.TabFocus
        Accessible.name: Texts.t("legal.sidebar")
        Accessible.role: Accessible.Button
        UiToolTip { text: Texts.t("legal.sidebar"); shown: credit.hovered }
        opacity: hovered ? 0.85 : 1
        onClicked: Shell.openExternal(Shell.homeAddress)
        contentItem: Image {
            source: Theme.dark ? "qrc:/developed-with-youtube-light.png" : "qrc:/developed-with-youtube-dark.png"
            // Decoded at the size it is shown on this screen (196 x 70 points), so nothing
            // scales it when it is drawn: a mipmapped picture costs the software renderer
            // shader compilations in the first frame.
            sourceSize.width: Math.round(196 * Screen.devicePixelRatio)
            sourceSize.height: Math.round(70 * Screen.devicePixelRatio)
            fillMode: Image.PreserveAspectFit
            smooth: true
        }
        background: Item {}
        FocusRing { target: credit }
    }

    // 11.5 px: a fractional size is a point size.
    Text {
        objectName: "legalLink"
        Layout.bottomMargin: 12
        textFormat: Text.PlainText
        text: Texts.t("legal.sidebarLink")
        color: legalArea.hovered ? Theme.fg2 : Theme.fg3
        font.pointSize: 11.5 * Theme.pointsPerPixel
        font.underline: legalArea.hovered
        LinkArea {
            id: legalArea
            objectName: "legalLinkArea"
            anchors.fill: parent
            address: "/legal"
            Accessible.name: parent.text
        }
    }
}
