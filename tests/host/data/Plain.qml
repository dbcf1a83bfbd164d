import QtQuick

Item {
    objectName: "plainRoot"
}
