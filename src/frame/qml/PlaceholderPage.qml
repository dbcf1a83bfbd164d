import QtQuick
import Elmiro.Frame

// The page of a route whose page is not built yet: its header with the route's title.
PageHeader {
    objectName: "placeholderPage"
    title: Texts.t(Router.titleKey)
}
