import QtQuick.Dialogs

// The library backup's file dialogs: the platform's own dialog where there is one.
FileDialog {
    nameFilters: ["JSON (*.json)"]
    defaultSuffix: "json"
}
