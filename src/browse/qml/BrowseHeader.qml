import QtQuick
import QtQuick.Layouts
import Elmiro.Frame

// A page's header: title and description with the aside on the right (below on narrow
// windows), then a tab row over a hairline when tabs or a tabs aside are given (the tabs
// aside below the tabs on narrow windows), then the filter row. 24 px of space below.
Column {
    id: header
    property string title
    property string description
    property alias aside: asideRow.data
    property alias tabs: tabsRow.data
    property alias tabsAside: tabsAsideRow.data
    property alias filters: filterRow.data
    property bool hasTabs: tabsRow.children.length > 0 || tabsAsideRow.children.length > 0
    readonly property bool narrow: width < 640

    spacing: 16
    bottomPadding: 24

    GridLayout {
        visible: header.title.length > 0 || asideRow.children.length > 0
        width: header.width
        columns: header.narrow ? 1 : 2
        columnSpacing: 16
        rowSpacing: 12
        PageHeader {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            bottomPadding: 0
            title: header.title
            description: header.description
        }
        Row {
            id: asideRow
            Layout.alignment: header.narrow ? Qt.AlignLeft : (Qt.AlignRight | Qt.AlignTop)
            visible: children.length > 0
            spacing: 8
        }
    }

    Item {
        visible: header.hasTabs
        width: header.width
        // On a narrow page the tabs aside goes below the tabs and may take the whole width.
        height: (header.narrow
                 ? tabsRow.implicitHeight + (tabsAsideRow.implicitHeight > 0 ? tabsAsideRow.implicitHeight + 8 : 0)
                 : Math.max(tabsRow.implicitHeight, tabsAsideRow.implicitHeight)) + 9
        Item {
            id: tabsRow
            width: header.narrow ? parent.width : parent.width - tabsAsideRow.width - 16
            implicitHeight: childrenRect.height
        }
        Row {
            id: tabsAsideRow
            anchors.right: parent.right
            y: header.narrow ? tabsRow.implicitHeight + 8 : 0
            spacing: 6
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Theme.line
        }
    }

    Flow {
        id: filterRow
        visible: children.length > 0
        width: header.width
        spacing: 6
    }
}
