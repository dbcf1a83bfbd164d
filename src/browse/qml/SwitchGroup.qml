import QtQuick
import Elmiro.Frame
import Elmiro.Browse

// "Unwatched" and "Scheduled" side by side, after a divider unless inline. The
// "Scheduled" value is the page's: the viewer's choice goes to the page model, which
// stores it.
Row {
    id: group
    property bool inline: false
    property bool showUpcoming: true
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
        onToggled: group.upcomingToggled(checked)
    }
}
