/*
 * Turns a page's filters, search text, upcoming switch and the content languages from the settings
 * into one FeedQuery. Setters store an input, signal it and call refreshQuery, which asks the
 * subclass's makeQuery and signals only when the result differs. classBegin makes the first query,
 * and start reads the stored switch, runs startPage and makes the query again.
 */
#include "feedpagemodel.h"

#include "pagerules.h"
#include "settings.h"
#include "storage.h"

namespace elmiro {

FeedPageModel::FeedPageModel(QObject* parent)
    : PageModel(parent)
{
}

void FeedPageModel::classBegin()
{
    PageModel::classBegin();
    refreshQuery();
}

void FeedPageModel::setFilters(const FilterState& filters)
{
    if (filters == m_filters)
        return;
    m_filters = filters;
    emit filtersChanged();
    refreshQuery();
}

void FeedPageModel::setSearchText(const QString& text)
{
    if (m_search == text)
        return;
    m_search = text;
    emit searchTextChanged();
    refreshQuery();
}

bool FeedPageModel::isSearching() const
{
    return isActiveSearch(m_search);
}

void FeedPageModel::setUpcomingKey(const QString& key)
{
    if (m_upcomingKey == key)
        return;
    m_upcomingKey = key;
    emit upcomingChanged();
    readStoredUpcoming();
}

void FeedPageModel::setShowUpcoming(bool on)
{
    // Marked even when the value stays the same: a page that explicitly sets false must not be
    // overruled later by a stored "1".
    m_upcomingSet = true;
    if (m_showUpcoming == on)
        return;
    m_showUpcoming = on;
    emit upcomingChanged();
    refreshQuery();
}

void FeedPageModel::chooseUpcoming(bool on)
{
    setShowUpcoming(on);
    // Stored even if the switch did not move. Without a key the choice lasts only as long as the
    // page.
    if (!m_upcomingKey.isEmpty() && services().storage)
        services().storage->writeRaw(m_upcomingKey, on ? QStringLiteral("1") : QStringLiteral("0"));
}

void FeedPageModel::readStoredUpcoming()
{
    if (m_upcomingSet || m_upcomingKey.isEmpty() || !services().storage)
        return;
    const std::optional<QString> raw = services().storage->readRaw(m_upcomingKey);
    if (raw && *raw != u"1" && *raw != u"0")
        services().storage->markDamagedRaw(m_upcomingKey);
    setShowUpcoming(storedSwitchValue(raw));
}

void FeedPageModel::start()
{
    readStoredUpcoming();
    if (Settings* settings = services().settings)
        connect(settings, &Settings::contentLanguagesChanged, this, &FeedPageModel::refreshQuery);
    // Runs before the last refreshQuery, so whatever the subclass computes here is already in that
    // query.
    startPage();
    refreshQuery();
}

void FeedPageModel::refreshQuery()
{
    // Made as soon as the settings are known, so that a feed never asks with a query
    // that is not the page's yet.
    if (!services().settings)
        return;
    const QStringList languages = services().settings->contentLanguages();
    const FeedQuery next{makeQuery(m_filters, languages)};
    if (next == m_feedQuery)
        return;
    m_feedQuery = next;
    emit feedQueryChanged();
}

} // namespace elmiro
