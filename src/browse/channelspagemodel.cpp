/*
 * Turns the channels answer, the typed filter and the interface language into one View. A change
 * in any of the three reruns recompute, which builds the View afresh and signals only when it
 * differs.
 */
#include "channelspagemodel.h"

#include "entities.h"
#include "pagerules.h"
#include "queryelement.h"
#include "texts.h"

namespace elmiro {

ChannelsPageModel::ChannelsPageModel(QObject* parent)
    : PageModel(parent)
    , m_query(addQuery(QStringLiteral("channels")))
{
}

void ChannelsPageModel::setFilterText(const QString& text)
{
    if (m_filterText == text)
        return;
    m_filterText = text;
    emit filterTextChanged();
    recompute();
}

void ChannelsPageModel::start()
{
    connect(m_query, &CatalogueQuery::stateChanged, this, &ChannelsPageModel::recompute);
    if (services().texts)
        connect(services().texts, &Texts::languageChanged, this, &ChannelsPageModel::recompute);
    recompute();
}

void ChannelsPageModel::recompute()
{
    if (!isAttached())
        return;
    const QList<Channel> all = fromVariantList<Channel>(m_query->data());
    const bool loaded = m_query->status() == QueryStatus::Success;
    View next;
    // Counted before filtering. If the filtered count were used, narrowing 20 channels to 3 would
    // hide the box and so switch the filter off again.
    next.total = int(all.size());
    next.searchable = showsListSearch(next.total);
    // A filter the viewer can no longer see (the box hides at twelve channels or fewer)
    // must not keep narrowing the list.
    const QString applied = next.searchable ? m_filterText.trimmed() : QString();
    next.channels = filterChannelsByName(all, applied);
    const Texts* texts = services().texts;
    // Without a successful answer the line stays empty, so a list still loading is not described
    // as having zero channels. A filter of spaces is trimmed to nothing and gets the plain count.
    if (!loaded || !texts)
        next.description.clear();
    else if (!applied.isEmpty())
        next.description = texts->translate(QStringLiteral("channels.countFiltered"),
                                            {{QStringLiteral("shown"), next.channels.size()},
                                             {QStringLiteral("total"), next.total}});
    else
        next.description = texts->translate(QStringLiteral("channels.count"),
                                            {{QStringLiteral("count"), next.total}});
    if (next == m_view)
        return;
    m_view = std::move(next);
    emit shownChanged();
}

} // namespace elmiro
