/*
 * Finds one tag by kind and slug in the catalogue's tag list and turns it into a view: the counted
 * tag, the series tabs and whether the feed may run. Kind, slug, query results and language
 * changes lead to recompute, which replaces the view and refreshes the feed only on a real
 * difference. The follow button is worked out apart, with its own signal. makeQuery takes the slug
 * and the chosen series for the feed.
 */
#include "tagpagemodel.h"

#include "entities.h"
#include "followsstore.h"
#include "pagerules.h"
#include "queryelement.h"
#include "settings.h"
#include "texts.h"
#include "videoquery.h"

namespace elmiro {

TagPageModel::TagPageModel(QObject* parent)
    : FeedPageModel(parent)
    , m_tags(addQuery(QStringLiteral("tags"), QStringLiteral("person")))
    , m_categories(addQuery(QStringLiteral("categories")))
{
    setUpcomingKey(QStringLiteral("sv.feed.showUpcoming"));
}

void TagPageModel::setKind(const QString& kind)
{
    if (m_kind == kind)
        return;
    m_kind = kind;
    m_tags->setParams(kind);
    m_categories->setEnabled(kind == u"person");
    emit inputChanged();
    recompute();
    recomputeFollow();
}

void TagPageModel::setSlug(const QString& slug)
{
    if (m_slug == slug)
        return;
    m_slug = slug;
    emit inputChanged();
    recompute();
    recomputeFollow();
    // Needed besides recompute: while the tags are loading, two topic slugs can give equal views,
    // and the feed would keep the former slug.
    refreshQuery();
}

void TagPageModel::setGroupParam(const QString& group)
{
    if (m_groupParam == group)
        return;
    // No recompute here: the value is read the next time a series has to be picked, and a chosen
    // series that still exists outranks it.
    m_groupParam = group;
    emit inputChanged();
}

void TagPageModel::setSeriesKey(const QString& key)
{
    if (m_view.seriesKey == key)
        return;
    const bool known = std::any_of(m_series.cbegin(), m_series.cend(),
                                   [&](const SpeakerSeries& s) { return s.key == key; });
    // Keys not among the current series are refused, so currentSeries finds whatever was set here.
    if (!known)
        return;
    m_view.seriesKey = key;
    emit viewChanged();
    refreshQuery();
}

void TagPageModel::toggleFollow()
{
    if (services().follows && isFound())
        services().follows->toggleFollow(m_kind, m_slug, m_view.tag.title);
}

void TagPageModel::startPage()
{
    connect(m_tags, &CatalogueQuery::stateChanged, this, &TagPageModel::recompute);
    connect(m_categories, &CatalogueQuery::stateChanged, this, &TagPageModel::recompute);
    if (Settings* settings = services().settings)
        connect(settings, &Settings::contentLanguagesChanged, this, &TagPageModel::recompute);
    if (Texts* texts = services().texts) {
        connect(texts, &Texts::languageChanged, this, &TagPageModel::recompute);
        connect(texts, &Texts::languageChanged, this, &TagPageModel::recomputeFollow);
    }
    if (FollowsStore* follows = services().follows)
        connect(follows, &FollowsStore::changed, this, &TagPageModel::recomputeFollow);
    recompute();
    recomputeFollow();
}

const SpeakerSeries* TagPageModel::currentSeries() const
{
    // The returned pointer leads into m_series and is good until that list is next assigned.
    for (const SpeakerSeries& s : m_series)
        if (s.key == m_view.seriesKey)
            return &s;
    return nullptr;
}

void TagPageModel::recompute()
{
    if (!isAttached())
        return;
    QStringList languages;
    if (services().settings)
        languages = services().settings->contentLanguages();
    languages << QStringLiteral("und");

    std::optional<Tag> tag;
    for (const Tag& t : fromVariantList<Tag>(m_tags->data()))
        if (t.slug == m_slug) {
            // A tag with no videos in these languages is kept with its own record, so the page
            // counts it as found, not unknown.
            tag = countInLanguages(t, languages).value_or(t);
            break;
        }
    const bool person = m_kind == u"person";
    QList<SpeakerSeries> series;
    if (person && tag)
        series = speakerSeries(*tag, fromVariantList<Category>(m_categories->data()));
    View next;
    const Texts* texts = services().texts;
    for (const SpeakerSeries& s : series) {
        const QString label = s.label.isEmpty() && texts
                                  ? texts->translate(QStringLiteral("people.groups.") + s.key)
                                  : s.label;
        next.seriesTabs.append({s.key, label, QString(), int(s.count)});
    }
    next.tag = tag.value_or(Tag());
    // Pending or failed tags prove nothing, so a slug is called unknown after a successful load
    // only.
    next.unknown = m_tags->status() == QueryStatus::Success && !tag;
    // A speaker's feed waits while the tags are pending; a failed load no longer holds it back.
    next.feedReady =
        !m_slug.isEmpty() && !next.unknown && (!person || m_tags->status() != QueryStatus::Pending);
    // Must precede currentSeries(), which looks up the old key in this list. With series a and b,
    // an old key b stays; with a and c it gives way to initialSeries().
    m_series = series;
    // A speaker with series always has one chosen; the address only picks the first.
    next.seriesKey = currentSeries() ? m_view.seriesKey : initialSeries(m_groupParam, series);
    if (next == m_view)
        return;
    m_view = std::move(next);
    emit viewChanged();
    refreshQuery();
}

void TagPageModel::recomputeFollow()
{
    FollowsStore* follows = services().follows;
    if (!isAttached() || !follows)
        return;
    const FollowButton button = follows->button(m_kind, m_slug);
    if (button == m_follow)
        return;
    m_follow = button;
    emit followChanged();
}

VideoQuery TagPageModel::makeQuery(const FilterState& filters, const QStringList& languages) const
{
    const SpeakerSeries* series = currentSeries();
    return tagQuery(filters, languages, m_slug, series ? series->categorySlugs : QString(),
                    series ? series->role : QString(), showUpcoming(), searchText());
}

} // namespace elmiro
