import QtQuick
import Elmiro.Frame

// The floating window's page until the player provides it.
Item {
    objectName: "floatPage"
}
