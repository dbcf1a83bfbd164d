import QtQuick
import Elmiro.Frame
import Elmiro.Browse

// A speaker's or topic's page, built afresh whenever the slug or the "group" parameter
// changes.
Column {
    id: page
    property string kind: "person"
    readonly property string key: [Router.location, Router.param("slug")][1] + "\n" + [Router.location, Router.queryValue("group")][1]

    Repeater {
        model: [page.key]
        TagPageBody {
            width: page.width
            kind: page.kind
            slug: [Router.location, Router.param("slug")][1]
            groupParam: [Router.location, Router.queryValue("group")][1]
            Component.onCompleted: { slug = slug; groupParam = groupParam }
        }
    }
}
