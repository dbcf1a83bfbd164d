/*
 * Turns the catalogue's speaker tags into the tabs, groups and tiles of the speakers page. Each
 * recompute rebuilds everything from the counted tags, the sort order, the search text and the
 * address's "g", and stores the results together before one listChanged. Choosing a group only
 * rewrites the address; the choice comes back through the router's locationChanged.
 */
#include "peoplepagemodel.h"

#include "entities.h"
#include "pagerules.h"
#include "peoplerules.h"
#include "queryelement.h"
#include "router.h"

#include <QSet>

namespace elmiro {

PeoplePageModel::PeoplePageModel(QObject* parent)
    : TagListPageModel(QStringLiteral("person"), QStringLiteral("people.sort"), parent)
{
}

void PeoplePageModel::start()
{
    // The chosen group lives in the address ("g").
    if (services().router)
        connect(services().router, &Router::locationChanged, this, &PeoplePageModel::recompute);
    TagListPageModel::start();
}

void PeoplePageModel::selectGroup(const QString& key)
{
    if (services().router)
        services().router->replace(key.isEmpty() ? QStringLiteral("/people")
                                                 : QStringLiteral("/people?g=") + encodeUriComponent(key));
}

void PeoplePageModel::recompute()
{
    const QList<Tag> counted = countedTags();
    const QString groupParam =
        services().router ? services().router->queryValue(QStringLiteral("g")) : QString();
    const QString sort = this->sort();
    const QString search = searchText();

    // The selection is checked against the groups before the search narrows them, so typing a text
    // that matches nobody in the chosen group does not jump back to all groups.
    const QList<SpeakerGroup> all = groupSpeakers(counted, sort);
    const QString selected = selectedGroup(groupParam, all);
    const QList<SpeakerGroup> matching = filterSpeakerGroups(all, search);

    // A speaker can stand in several groups. The set counts each slug once: one speaker found in
    // two groups adds 1 to the "all" tab, though 1 to each group's tab too.
    QSet<QString> matchingSlugs;
    for (const SpeakerGroup& g : matching)
        for (const ListedSpeaker& s : g.speakers)
            matchingSlugs.insert(s.slug);

    QList<TabRow> tabs;
    if (all.size() > 1) {
        tabs.append({QString(), translate(QStringLiteral("people.allGroups")), QString(),
                     int(matchingSlugs.size())});
        // Runs over the unfiltered groups, so a group without a match keeps its tab, with count 0.
        for (const SpeakerGroup& g : all) {
            int count = 0;
            for (const SpeakerGroup& m : matching)
                if (m.key == g.key)
                    count = int(m.speakers.size());
            tabs.append({g.key, translate(QStringLiteral("people.groups.") + g.key), QString(), count});
        }
    }

    QList<SpeakerGroupRow> groups;
    for (const SpeakerGroup& g : matching) {
        if (!selected.isEmpty() && g.key != selected)
            continue;
        QList<SpeakerTile> speakers;
        for (const ListedSpeaker& s : g.speakers) {
            QString link = entityAddress(QStringLiteral("person"), s.slug);
            // The fallback group is no series of a speaker, so its links name none.
            if (g.key != QLatin1StringView(kOtherGroup))
                link += QStringLiteral("?group=") + g.key;
            speakers.append({s.slug, s.title, s.listName, initialOf(s.listName),
                             translate(QStringLiteral("people.videos"), {{QStringLiteral("count"), s.count}}),
                             link});
        }
        groups.append({g.key, translate(QStringLiteral("people.groups.") + g.key), int(speakers.size()),
                       speakers});
    }
    // Measured on the raw answer, so neither the search text nor the languages can hide the search
    // field: 12 tags hide it, 13 show it.
    m_searchable = showsListSearch(int(fromVariantList<Tag>(query()->data()).size()));
    m_groups = groups;
    m_tabs = tabs;
    m_selected = selected;
    emit listChanged();
}


} // namespace elmiro
