import QtQuick

Item {
    this is not qml
}
