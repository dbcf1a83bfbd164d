import QtQuick

Window {
    objectName: "notAnItem"
}
