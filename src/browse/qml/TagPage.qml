pragma ComponentBehavior: Bound

import QtQuick
import Elmiro.Frame
import Elmiro.Browse

// A speaker's or topic's page, built afresh whenever the slug or the "group" parameter
// changes.
Column {
    id: page
    property string kind: "person"
    // The router's parameters are a map by name (which names there are depends on the
    // route); qmllint 6.4 takes a name read from a map for a missing property.
    // qmllint disable type
    readonly property string key: (Router.params.slug || "") + "\n" + (Router.query.group || "")

    Repeater {
        model: [page.key]
        TagPageBody {
            width: page.width
            kind: page.kind
            slug: (Router.params.slug || "")
            groupParam: (Router.query.group || "")
            // qmllint enable type
            Component.onCompleted: { slug = slug; groupParam = groupParam }
        }
    }
}
