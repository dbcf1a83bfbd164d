/*
 * Turns the counted tags into tiles: countedTags, then sorting, then the search filter, then the
 * texts and address for each tile. listChanged follows each rebuild, even when the tiles come out
 * the same, and also covers catalogueEmpty and the sort labels.
 */
#include "topicspagemodel.h"

#include "peoplerules.h"
#include "router.h"
#include "vocabulary.h"

namespace elmiro {

TopicsPageModel::TopicsPageModel(QObject* parent)
    : TagListPageModel(QStringLiteral("topic"), QStringLiteral("topics.sort"), parent)
{
}

void TopicsPageModel::recompute()
{
    const QList<Tag> counted = countedTags();
    m_topics.clear();
    for (const Tag& t : filterTags(sortTopics(counted, sort()), searchText()))
        m_topics.append({t.slug, t.title, topicIcon(t.slug),
                         translate(QStringLiteral("people.videos"),
                                   {{QStringLiteral("count"), t.videos.value_or(0)}}),
                         entityAddress(QStringLiteral("topic"), t.slug)});
    emit listChanged();
}

} // namespace elmiro
