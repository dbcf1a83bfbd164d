import QtQuick
import Elmiro.Frame
import Elmiro.App

// The legal page: the document's title and the document.
Column {
    objectName: "legalPage"

    PageHeader {
        width: parent.width
        title: Legal.title
    }
    LegalDocumentView {
        width: parent.width
    }
}
