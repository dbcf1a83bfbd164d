/*
 * Runs the home page: the queries for sections, collections and continue-watching videos feed two
 * row models and one overall view. The rebuild methods decide which queries exist and then call
 * the update methods, which turn the queries' present data into rows. updateContinue ends in
 * updateSections when its videos change, because they count towards whether the page has anything
 * to show. Sections and their queries are matched by position, as are collections and theirs, so
 * each pair has to change together.
 */
#include "homepagemodel.h"

#include "entities.h"
#include "feedrules.h"
#include "librarystore.h"
#include "queryelement.h"
#include "router.h"
#include "settings.h"
#include "texts.h"

namespace elmiro {

namespace {

QStringList favoriteIds(const LibraryStore& library)
{
    QStringList ids;
    for (const LibraryEntry& e : library.state().favoriteChannels)
        ids << e.id;
    return ids;
}

} // namespace

int VideoRowsModel::rowCount(const QModelIndex& parent) const
{
    // The rows form a flat list, so a valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant VideoRowsModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row& row = m_rows.at(index.row());
    switch (role) {
    case KeyRole: return row.key;
    case TitleRole: return row.title;
    case LinkRole: return row.link;
    case VideosRole: return row.videos;
    case ShownRole: return row.shown;
    case PlaceRole: return row.place;
    }
    return {};
}

QHash<int, QByteArray> VideoRowsModel::roleNames() const
{
    return {{KeyRole, "key"}, {TitleRole, "title"}, {LinkRole, "link"}, {VideosRole, "videos"},
            {ShownRole, "shown"}, {PlaceRole, "place"}};
}

// Publishes the rows with as little disturbance as possible. The same keys in the same order
// update just the rows that differ, which lets a view keep its delegates; other keys or another
// order reset the model.
void VideoRowsModel::setRows(QList<Row> rows)
{
    int shown = 0;
    // Place counts shown rows only: shown, hidden, shown gives 0, -1, 1. It is set before the
    // comparison below, so a row that moved because another was hidden counts as changed.
    for (Row& row : rows)
        row.place = row.shown ? shown++ : -1;
    const bool sameKeys = rows.size() == m_rows.size()
        && std::equal(rows.cbegin(), rows.cend(), m_rows.cbegin(),
                      [](const Row& a, const Row& b) { return a.key == b.key; });
    if (!sameKeys) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        emit countChanged();
    } else {
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (rows.at(i) == m_rows.at(i))
                continue;
            m_rows[i] = std::move(rows[i]);
            emit dataChanged(index(int(i)), index(int(i)));
        }
    }
    if (shown != m_shownCount) {
        m_shownCount = shown;
        emit shownCountChanged();
    }
}

HomePageModel::HomePageModel(QObject* parent)
    : PageModel(parent)
    , m_continue(addQuery(QStringLiteral("videos-by-ids"), QVariantList{}, false))
    , m_collectionList(addQuery(QStringLiteral("collections"), true))
    , m_channels(addQuery(QStringLiteral("channels")))
    , m_collections(new VideoRowsModel(this))
    , m_sections(new VideoRowsModel(this))
{
}

void HomePageModel::start()
{
    const PageServices& s = services();
    connect(m_continue, &CatalogueQuery::stateChanged, this, &HomePageModel::updateContinue);
    connect(m_collectionList, &CatalogueQuery::stateChanged, this,
            &HomePageModel::rebuildCollections);
    connect(m_channels, &CatalogueQuery::stateChanged, this, &HomePageModel::updateSections);
    if (s.library) {
        connect(s.library, &LibraryStore::favoriteChannelsChanged, this,
                &HomePageModel::rebuildSections);
        connect(s.library, &LibraryStore::progressChanged, this, &HomePageModel::updateContinue);
    }
    if (s.settings)
        connect(s.settings, &Settings::settingsChanged, this, &HomePageModel::updateSections);
    if (s.texts)
        connect(s.texts, &Texts::languageChanged, this, [this] {
            updateSections();
            updateCollections();
        });
    // The sections come first because updateContinue may call updateSections, and with an empty
    // table homeView would have nothing to consider and answer Error.
    rebuildSections();
    rebuildCollections();
    updateContinue();
}

// Only the section queries are fetched again, since they alone decide the Error view.
void HomePageModel::retry()
{
    for (CatalogueQuery* q : std::as_const(m_sectionQueries))
        q->refetch();
}

void HomePageModel::rebuildSections()
{
    const LibraryStore* library = services().library;
    const QList<HomeSection> table = homeSections(library ? favoriteIds(*library) : QStringList());
    const bool sameSections = table.size() == m_table.size()
        && std::equal(table.cbegin(), table.cend(), m_table.cbegin(),
                      [](const HomeSection& a, const HomeSection& b) { return a.key == b.key; });
    m_table = table;
    // homeSections gives the same keys each time, so the queries are created on the first call,
    // and later changes of the favourites take the other branch.
    if (!sameSections) {
        // The member is emptied before the queries are deleted, so it never holds dangling
        // pointers.
        qDeleteAll(std::exchange(m_sectionQueries, {}));
        for (const HomeSection& section : table) {
            auto* query = addQuery(QStringLiteral("videos"), section.query.toJson().toVariantMap(),
                                   section.runs);
            connect(query, &CatalogueQuery::stateChanged, this, &HomePageModel::updateSections);
            m_sectionQueries.append(query);
        }
    } else {
        // The favourites section keeps its query and follows the channel list.
        for (qsizetype i = 0; i < table.size(); ++i) {
            m_sectionQueries.at(i)->setParams(table.at(i).query.toJson().toVariantMap());
            // Removing the last favourite turns runs off and disables the query; adding one
            // enables it again.
            m_sectionQueries.at(i)->setEnabled(table.at(i).runs);
        }
    }
    updateSections();
}

void HomePageModel::updateContinue()
{
    QStringList ids;
    if (services().library) {
        for (const ProgressEntry& e : continueWatching(services().library->state())) {
            if (ids.size() == kRowSize)
                break;
            ids << e.id;
        }
    }
    // Progress that leaves the ids and their order alone does not touch the query.
    if (ids != m_continueIds) {
        m_continueIds = ids;
        // Disabled while empty; while a new list loads the previous answer stays, so
        // removing a card never empties the row.
        m_continue->setParams(QVariant(ids));
        m_continue->setEnabled(!ids.isEmpty());
    }
    // A mere reorder shows at once: loaded videos A, B, C with ids C, A give C, A from the old
    // answer. A new id is left out until its video arrives.
    const QList<Video> next =
        ids.isEmpty() ? QList<Video>() : inIdOrder(fromVariantList<Video>(m_continue->data()), ids);
    // Positions are reported every second while a video plays: only a changed row counts.
    if (next == m_continueVideos)
        return;
    m_continueVideos = next;
    emit continueVideosChanged();
    updateSections();
}

void HomePageModel::updateSections()
{
    if (!isAttached())
        return;
    const QList<HomeSection>& table = m_table;
    QList<SectionState> states;
    for (qsizetype i = 0; i < table.size(); ++i) {
        const CatalogueQuery* q = m_sectionQueries.at(i);
        // Whether a section runs is read from the query, not from the table.
        states.append({q->status(), q->isFetching(), q->isEnabled(),
                       int(q->data().toList().size())});
    }
    // Without settings the shorts are shown.
    const bool showShorts = !services().settings || services().settings->homeShowShorts();
    const QStringList visible = visibleSections(table, states, showShorts);

    QList<VideoRowsModel::Row> rows;
    for (qsizetype i = 0; i < table.size(); ++i) {
        const HomeSection& section = table.at(i);
        // A hidden section keeps its row, with no videos. The keys therefore stay the same as
        // sections fill or empty, and setRows can update in place instead of resetting.
        const bool shown = visible.contains(section.key);
        QList<Video> videos = shown ? fromVariantList<Video>(m_sectionQueries.at(i)->data()) : QList<Video>();
        if (section.key == u"upcoming")
            videos = upcomingOrder(std::move(videos));
        rows.append({section.key,
                     services().texts ? services().texts->translate(section.titleKey)
                                      : section.titleKey,
                     section.link, toVariantList(videos), shown});
    }
    m_sections->setRows(std::move(rows));

    // Only a successful answer without channels counts as an empty catalogue; loading or failing
    // does not.
    const bool catalogueEmpty =
        m_channels->status() == QueryStatus::Success && m_channels->data().toList().isEmpty();
    // The cast below goes by number, so the build stops if the two enums drift apart.
    static_assert(int(HomeView::Loading) == int(View::Loading)
                  && int(HomeView::Error) == int(View::Error)
                  && int(HomeView::Empty) == int(View::Empty)
                  && int(HomeView::Rows) == int(View::Rows));
    const View view =
        View(homeView(states, !visible.isEmpty() || !m_continueVideos.isEmpty()));
    // The catalogue's emptiness changes the empty page's texts: announced with the view.
    if (view != m_view || catalogueEmpty != m_catalogueEmpty) {
        m_view = view;
        m_catalogueEmpty = catalogueEmpty;
        emit viewChanged();
    }
}

void HomePageModel::rebuildCollections()
{
    QStringList slugs;
    for (const QVariant& v : m_collectionList->data().toList())
        slugs << v.value<Collection>().slug;
    QStringList current;
    // The slugs in use are read back from the queries' params, so no second list has to be kept in
    // step. Any difference, even in order alone, creates all the queries anew.
    for (const CatalogueQuery* q : std::as_const(m_collectionQueries))
        current << q->params().toString();
    if (slugs != current) {
        qDeleteAll(std::exchange(m_collectionQueries, {}));
        for (const QString& slug : std::as_const(slugs)) {
            auto* query = addQuery(QStringLiteral("collection"), slug);
            connect(query, &CatalogueQuery::stateChanged, this, &HomePageModel::updateCollections);
            m_collectionQueries.append(query);
        }
    }
    // Runs even when the slugs are unchanged, since a title in the list may be new.
    updateCollections();
}

void HomePageModel::updateCollections()
{
    const QVariantList list = m_collectionList->data().toList();
    QList<VideoRowsModel::Row> rows;
    // Bounded by both lengths, as the list may have changed before its queries were rebuilt.
    for (qsizetype i = 0; i < list.size() && i < m_collectionQueries.size(); ++i) {
        const Collection c = list.at(i).value<Collection>();
        const CatalogueQuery* q = m_collectionQueries.at(i);
        QVariantList videos;
        // A collection still loading or failed gets a hidden row, so its place among the keys is
        // kept for when its videos come.
        if (q->status() == QueryStatus::Success)
            videos = q->data().toMap().value(QStringLiteral("videos")).toList().mid(0, kRowSize);
        const bool shown = !videos.isEmpty();
        rows.append({c.slug, c.title, entityAddress(QStringLiteral("collection"), c.slug),
                     std::move(videos), shown});
    }
    m_collections->setRows(std::move(rows));
}

} // namespace elmiro
