#pragma once

#include "tabrow.h"
#include "taglistpagemodel.h"

namespace elmiro {

// A speaker's tile: slug, title, the name as the list sorts it, its first letter, the count
// of videos as text and the address (with the group the speaker was found in).
struct SpeakerTile {
    Q_GADGET
    QML_VALUE_TYPE(speakerTile)
    Q_PROPERTY(QString slug MEMBER slug FINAL)
    Q_PROPERTY(QString title MEMBER title FINAL)
    Q_PROPERTY(QString listName MEMBER listName FINAL)
    Q_PROPERTY(QString initial MEMBER initial FINAL)
    Q_PROPERTY(QString countText MEMBER countText FINAL)
    Q_PROPERTY(QString link MEMBER link FINAL)

public:
    QString slug;
    QString title;
    QString listName;
    QString initial;
    QString countText;
    QString link;
    bool operator==(const SpeakerTile&) const = default;
};

// A group of speakers as the page shows it: its key, its title in the interface language,
// how many speakers it shows and their tiles.
struct SpeakerGroupRow {
    Q_GADGET
    QML_VALUE_TYPE(speakerGroupRow)
    Q_PROPERTY(QString key MEMBER key FINAL)
    Q_PROPERTY(QString title MEMBER title FINAL)
    Q_PROPERTY(int count MEMBER count FINAL)
    Q_PROPERTY(QList<elmiro::SpeakerTile> speakers MEMBER speakers FINAL)

public:
    QString key;
    QString title;
    int count = 0;
    QList<SpeakerTile> speakers;
    bool operator==(const SpeakerGroupRow&) const = default;
};

// The speakers page: speakers counted in the viewer's video languages, in groups by
// series, sorted by name or by videos, narrowed by the search text; the chosen group
// lives in the address as "g".
class PeoplePageModel : public elmiro::TagListPageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QList<elmiro::SpeakerGroupRow> groups READ groups NOTIFY listChanged FINAL)
    // "All" (key "") and one per group, when there is more than one group.
    Q_PROPERTY(QList<elmiro::TabRow> tabs READ tabs NOTIFY listChanged FINAL)
    Q_PROPERTY(QString selected READ selected NOTIFY listChanged FINAL) // "" for all
    Q_PROPERTY(bool searchable READ isSearchable NOTIFY listChanged FINAL)

public:
    explicit PeoplePageModel(QObject* parent = nullptr);

    QList<SpeakerGroupRow> groups() const { return m_groups; }
    QList<TabRow> tabs() const { return m_tabs; }
    QString selected() const { return m_selected; }
    bool isSearchable() const { return m_searchable; }

    // Shows one group ("" for all), replacing the address.
    Q_INVOKABLE void selectGroup(const QString& key);

protected:
    void start() override;
    void recompute() override;

private:
    QList<SpeakerGroupRow> m_groups;
    QList<TabRow> m_tabs;
    QString m_selected;
    bool m_searchable = false;
};

} // namespace elmiro
