import QtQuick
import Elmiro.Browse

TagPage {
    objectName: "personPage"
    kind: "person"
}
