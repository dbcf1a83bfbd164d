import QtQuick
import QtQuick.Controls.Basic
import Elmiro.Frame
import Elmiro.Catalogue
import Elmiro.Browse

// The filter chips in their fixed order and the reset button; every change hands over
// the whole state. Wrapped, its rows are 8 px apart.
WrapRow {
    id: bar
    property var filters: Browse.defaultFilters()
    property var kinds: ["language", "category", "channel", "duration", "contentType"]
    property var categorySlugs
    property bool noUnwatched: false
    property bool noUpcoming: false
    // Controls that follow the bar on its line (a page's switch group).
    property alias trailing: trailingRow.data
    signal changed(var filters)

    function set(field, value) {
        const next = Object.assign({}, bar.filters)
        next[field] = value
        bar.changed(next)
    }
    function shows(kind) { return kinds.indexOf(kind) >= 0 }

    columnSpacing: 6
    rowSpacing: 8

    CatalogueQuery { id: categories; name: "categories" }
    CatalogueQuery { id: channels; name: "channels"; enabled: bar.shows("channel") }

    SelectChip {
        objectName: "periodChip"
        visible: bar.shows("period")
        label: Texts.t("filters.period")
        value: bar.filters.withinHours
        options: [{ value: 0, text: Texts.t("filters.anyTime") }, { value: 168, text: Texts.t("filters.week") },
                  { value: 720, text: Texts.t("filters.month") }, { value: 8760, text: Texts.t("filters.year") }]
        onChosen: (v) => bar.set("withinHours", v)
    }
    SelectChip {
        objectName: "languageChip"
        visible: bar.shows("language") && Settings.contentLanguages.length > 1
        label: Texts.t("filters.language")
        value: bar.filters.language
        options: [{ value: "", text: Texts.t("filters.anyLanguage") }].concat(
                     Settings.contentLanguages.map((code) => ({ value: code, text: Texts.t("languages." + code) })))
        onChosen: (v) => bar.set("language", v)
    }
    SelectChip {
        objectName: "categoryChip"
        readonly property var offered: categories.status === "success"
            ? categories.data.filter((c) => !bar.categorySlugs || bar.categorySlugs.indexOf(c.slug) >= 0) : []
        visible: bar.shows("category") && offered.length > 0
        label: Texts.t("filters.category")
        value: bar.filters.categorySlug
        options: [{ value: "", text: Texts.t("common.anyCategory") }].concat(
                     offered.map((c) => ({ value: c.slug, text: c.title })))
        onChosen: (v) => bar.set("categorySlug", v)
    }
    SelectChip {
        objectName: "channelChip"
        visible: bar.shows("channel")
        label: Texts.t("filters.channel")
        value: bar.filters.channelId
        options: [{ value: "", text: Texts.t("common.anyChannel") }].concat(
                     channels.status === "success" ? channels.data.map((c) => ({ value: c.id, text: c.title })) : [])
        onChosen: (v) => bar.set("channelId", v)
    }
    SelectChip {
        objectName: "durationChip"
        visible: bar.shows("duration")
        label: Texts.t("filters.duration")
        value: bar.filters.duration
        options: [{ value: "", text: Texts.t("filters.anyDuration") },
                  { value: "short", text: Texts.t("filters.durationShort") },
                  { value: "medium", text: Texts.t("filters.durationMedium") },
                  { value: "long", text: Texts.t("filters.durationLong") }]
        onChosen: (v) => bar.set("duration", v)
    }
    ContentTypeMenu {
        objectName: "contentTypeChip"
        visible: bar.shows("contentType")
        chosen: bar.filters.contentTypes
        offered: Browse.offeredContentTypes(categories.status === "success"
                                            && categories.data.some((c) => c.slug === "shorts"), bar.noUpcoming)
        onChanged: (types) => bar.set("contentTypes", types)
    }
    Item {
        visible: !bar.noUnwatched
        width: 13
        height: 32
        Rectangle { anchors.centerIn: parent; width: 1; height: 20; color: Theme.line }
    }
    SwitchChip {
        visible: !bar.noUnwatched
        text: Texts.t("filters.unwatched")
        hint: Texts.t("filters.unwatchedHint")
        checked: Settings.unwatchedOnly
        onToggled: Settings.unwatchedOnly = checked
    }
    UiButton {
        objectName: "resetFilters"
        visible: Browse.showsFilterReset(bar.filters, bar.kinds)
        variant: "ghost"
        iconName: "x"
        text: Texts.t("filters.reset")
        onClicked: bar.changed(Browse.defaultFilters())
    }
    Row {
        id: trailingRow
        visible: children.length > 0
        spacing: 6
    }
}
