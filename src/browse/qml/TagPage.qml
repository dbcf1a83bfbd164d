pragma ComponentBehavior: Bound

import QtQuick
import Elmiro.Frame
import Elmiro.Browse

// A speaker's or topic's page, built afresh whenever the slug or the "group" parameter
// changes.
Column {
    id: page
    property string kind: "person"
    readonly property string key: (Router.params.slug || "") + "\n" + (Router.query.group || "")

    Repeater {
        model: [page.key]
        TagPageBody {
            width: page.width
            kind: page.kind
            slug: (Router.params.slug || "")
            groupParam: (Router.query.group || "")
            Component.onCompleted: { slug = slug; groupParam = groupParam }
        }
    }
}
