import QtQuick
import Elmiro.Browse

TagPage {
    objectName: "topicPage"
    kind: "topic"
}
