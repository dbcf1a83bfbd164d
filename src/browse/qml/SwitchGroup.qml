import QtQuick
import Elmiro.Frame
import Elmiro.Browse

// "Unwatched" and "Scheduled" side by side, after a divider unless inline. The
// "Scheduled" value is the page's; setting it writes "1" or "0" under `storeKey`.
Row {
    id: group
    property bool inline: false
    property bool showUpcoming: true
    property string storeKey: "sv.feed.showUpcoming"
    signal upcomingToggled(bool on)

    spacing: 6

    Divider { visible: !group.inline }
    SwitchChip {
        objectName: "unwatchedSwitch"
        text: Texts.t("filters.unwatched")
        hint: Texts.t("filters.unwatchedHint")
        checked: Settings.unwatchedOnly
        onToggled: Settings.unwatchedOnly = checked
    }
    SwitchChip {
        objectName: "upcomingSwitch"
        text: Texts.t("filters.upcoming")
        hint: Texts.t("filters.upcomingHint")
        checked: group.showUpcoming
        onToggled: {
            Browse.writeSwitch(group.storeKey, checked)
            group.upcomingToggled(checked)
        }
    }
}
