#pragma once

#include "taglistpagemodel.h"

namespace elmiro {

// A topic's tile: its slug, title, icon, the count of its videos as text and its address.
struct TopicTile {
    Q_GADGET
    QML_VALUE_TYPE(topicTile)
    Q_PROPERTY(QString slug MEMBER slug FINAL)
    Q_PROPERTY(QString title MEMBER title FINAL)
    Q_PROPERTY(QString icon MEMBER icon FINAL)
    Q_PROPERTY(QString countText MEMBER countText FINAL)
    Q_PROPERTY(QString link MEMBER link FINAL)

public:
    QString slug;
    QString title;
    QString icon;
    QString countText;
    QString link;
    bool operator==(const TopicTile&) const = default;
};

// The topics page: every topic counted in the viewer's video languages, sorted by title
// or by videos, narrowed by the search text.
class TopicsPageModel : public elmiro::TagListPageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QList<elmiro::TopicTile> topics READ topics NOTIFY listChanged FINAL)

public:
    explicit TopicsPageModel(QObject* parent = nullptr);

    QList<TopicTile> topics() const { return m_topics; }

protected:
    void recompute() override;

private:
    QList<TopicTile> m_topics;
};

} // namespace elmiro
