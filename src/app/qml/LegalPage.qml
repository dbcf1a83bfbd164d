import QtQuick
import QtQuick.Layouts
import Elmiro.Frame
import Elmiro.App

// The legal page: the document's title and the document.
ColumnLayout {
    objectName: "legalPage"
    spacing: 0

    PageHeader {
        Layout.fillWidth: true
        title: Legal.title
    }
    LegalDocumentView {
        Layout.fillWidth: true
    }
}
