import QtQuick
import Elmiro.Frame
import Elmiro.Browse

// The filter chips in their fixed order and the reset button; every change hands over
// the whole state. Wrapped, its rows are 8 px apart.
WrapRow {
    id: bar
    property filterState filters: Browse.defaultFilters()
    property alias kinds: choices.kinds
    property alias categorySlugs: choices.categorySlugs
    property bool noUnwatched: false
    property alias noUpcoming: choices.noUpcoming
    // Controls that follow the bar on its line (a page's switch group).
    property alias trailing: trailingRow.data
    signal changed(filterState filters)

    columnSpacing: 6
    rowSpacing: 8

    FilterOptionsModel { id: choices }

    SelectChip {
        objectName: "periodChip"
        visible: choices.offers("period")
        label: Texts.t("filters.period")
        value: String(bar.filters.withinHours)
        anyValue: "0"
        options: choices.periods
        onChosen: (v) => bar.changed(bar.filters.withPeriod(v))
    }
    SelectChip {
        objectName: "languageChip"
        visible: choices.offers("language") && Settings.contentLanguages.length > 1
        label: Texts.t("filters.language")
        value: bar.filters.language
        options: choices.languages
        onChosen: (v) => bar.changed(bar.filters.withLanguage(v))
    }
    SelectChip {
        objectName: "categoryChip"
        visible: choices.offers("category") && choices.categories.length > 1
        label: Texts.t("filters.category")
        value: bar.filters.categorySlug
        options: choices.categories
        onChosen: (v) => bar.changed(bar.filters.withCategory(v))
    }
    SelectChip {
        objectName: "channelChip"
        visible: choices.offers("channel")
        label: Texts.t("filters.channel")
        value: bar.filters.channelId
        options: choices.channels
        onChosen: (v) => bar.changed(bar.filters.withChannel(v))
    }
    SelectChip {
        objectName: "durationChip"
        visible: choices.offers("duration")
        label: Texts.t("filters.duration")
        value: bar.filters.duration
        options: choices.durations
        onChosen: (v) => bar.changed(bar.filters.withDuration(v))
    }
    ContentTypeMenu {
        objectName: "contentTypeChip"
        visible: choices.offers("contentType")
        chosen: bar.filters.contentTypes
        offered: choices.contentTypes
        onChanged: (types) => bar.changed(bar.filters.withContentTypes(types))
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
