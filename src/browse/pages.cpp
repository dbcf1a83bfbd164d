/*
 * Turns the values QML hands over into typed records, runs the browsing rules of the namespace on
 * them, and gives the results back as strings, lists and maps. Incoming lists and filters pass
 * through listOf() and filtersOf(), and the feed queries leave through fromQuery(). No answer is
 * cached: settings, library state, playlist order and language are read at the time of the call,
 * so an answer holds only until the next bump(). speakerSeries() makes the maps whose key
 * initialSeries() reads and whose slugs and role tagQuery() reads, so these three must agree on
 * the field names.
 */
#include "pages.h"

#include "entities.h"
#include "feedrules.h"
#include "formatting.h"
#include "librarystore.h"
#include "pagerules.h"
#include "peoplerules.h"
#include "playlistorderstore.h"
#include "router.h"
#include "settings.h"
#include "storage.h"
#include "texts.h"
#include "vocabulary.h"
#include "windowsession.h"

#include <QDateTime>
#include <QJSValue>
#include <QJsonObject>

namespace elmiro {

namespace {

// A JavaScript array or object can reach C++ as a QJSValue wrapped in the QVariant. It is
// unwrapped here, because toList() and toMap() in the callers need an ordinary list or map. Other
// values pass through unchanged.
QVariant plain(const QVariant& value)
{
    return value.userType() == qMetaTypeId<QJSValue>() ? value.value<QJSValue>().toVariant()
                                                       : value;
}

// Reads a QML list as records of type T, which must have isValid(). Items that do not convert or
// are not valid are dropped without notice, so the result can be shorter than the input and its
// indexes need not match. A value that is no list gives an empty result.
template <class T> QList<T> listOf(const QVariant& value)
{
    QList<T> out;
    for (const QVariant& v : plain(value).toList()) {
        // The items may be wrapped one by one even when the list itself is not, so each is
        // unwrapped too.
        const QVariant item = plain(v);
        if (item.canConvert<T>()) {
            T t = item.value<T>();
            if (t.isValid())
                out.append(std::move(t));
        }
    }
    return out;
}

QVariantMap fromQuery(const VideoQuery& query)
{
    return query.toJson().toVariantMap();
}

// A value that is no map, such as undefined, is read as an empty map.
FilterState filtersOf(const QVariant& value)
{
    return FilterState::fromMap(plain(value).toMap());
}

} // namespace

// The four references must outlive this object. The order store may be null and is held by a
// QPointer, which clears itself if the store is destroyed first, so m_order is tested before each
// use.
Pages::Pages(Settings& settings, Texts& texts, LibraryStore& library, Storage& storage,
             PlaylistOrderStore* order, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_texts(texts)
    , m_library(library)
    , m_storage(storage)
    , m_order(order)
{
    // These signals cover the inputs that the methods read from the services. A method that starts
    // to read another changing source needs its signal connected here too, or bindings will keep
    // showing the old answer.
    connect(&m_texts, &Texts::languageChanged, this, &Pages::bump);
    connect(&m_settings, &Settings::contentLanguagesChanged, this, &Pages::bump);
    connect(&m_settings, &Settings::unwatchedOnlyChanged, this, &Pages::bump);
    connect(&m_library, &LibraryStore::stateChanged, this, &Pages::bump);
    if (m_order)
        connect(m_order, &PlaylistOrderStore::changed, this, &Pages::bump);
}

Pages* Pages::create(QQmlEngine* engine, QJSEngine*)
{
    return sessionService<Pages>(engine);
}

void Pages::bump()
{
    // The number changes before the signal goes out, so a binding that runs again at once already
    // reads the new value. Only the change matters, not the number itself.
    ++m_revision;
    emit revisionChanged();
}

// "und" is the standard code for an undetermined language; with it, videos without a known
// language stay in the tag counts. The feed queries below pass the content languages without this
// addition.
QStringList Pages::viewerLanguages() const
{
    return m_settings.contentLanguages() << QStringLiteral("und");
}

QString Pages::queryViewState(const QString& status, bool hasData, bool isEmpty) const
{
    // The elmiro:: prefix is needed here and in the methods below that share a name with a rule:
    // without it the name would find the member itself and not the namespace function.
    return elmiro::queryViewState(status, hasData, isEmpty);
}

// --- Categories and channels -----------------------------------------------------------

bool Pages::isUnknownCategory(const QString& slug, const QString& status,
                              const QVariant& categories) const
{
    // Only the status "success" counts as loaded. The rule is told this separately because an
    // empty list alone can't tell a catalogue without the category from one that has not arrived.
    return elmiro::isUnknownCategory(slug, status == u"success", listOf<Category>(categories));
}

QString Pages::categoryTitle(const QString& slug, const QVariant& categories) const
{
    for (const Category& c : listOf<Category>(categories))
        if (c.slug == slug)
            return c.title;
    return QStringLiteral("\u00a0");
}

QString Pages::topicIcon(const QString& slug) const
{
    return elmiro::topicIcon(slug);
}

QString Pages::subscriberText(const QVariant& count) const
{
    const QVariant value = plain(count);
    // Covers both undefined and null from QML: an unknown count gives no text, while a count of 0
    // goes on and is shown as a number.
    if (!value.isValid() || value.isNull())
        return {};
    const double n = value.toDouble();
    const QString v = formatCount(n, m_texts.language());
    // 9999 still takes the text that gets the number as "count" next to the formatted value; from
    // 10000 on the compact text gets the formatted value alone.
    if (n >= 10000)
        return m_texts.translate(QStringLiteral("channels.subscribersCompact"),
                                 {{QStringLiteral("value"), v}});
    return m_texts.translate(QStringLiteral("channels.subscribers"),
                             {{QStringLiteral("count"), n}, {QStringLiteral("value"), v}});
}

// No codes give an empty string, which channelMeta() relies on to leave out the separator.
QString Pages::languageNames(const QStringList& codes) const
{
    QStringList names;
    for (const QString& code : codes)
        names << m_texts.translate(languageNameKey(code));
    return names.join(QStringLiteral(", "));
}

QString Pages::channelMeta(const QVariant& channel) const
{
    const Channel c = plain(channel).value<Channel>();
    QString line = languageNames(c.languages);
    // Tests whether a count is present, not whether it is above 0. A channel without languages
    // shows the subscribers alone, with no leading dot.
    if (c.subscriberCount) {
        const QString subscribers = subscriberText(*c.subscriberCount);
        line = line.isEmpty() ? subscribers : line + QStringLiteral(" · ") + subscribers;
    }
    return line;
}

QString Pages::avatarInitial(const QString& title) const
{
    return initialOf(title);
}

QString Pages::channelTab(const QString& tabParam, int playlistCount) const
{
    return elmiro::channelTab(tabParam, playlistCount);
}

QString Pages::channelTabAddress(const QString& channelId, const QString& tab) const
{
    return elmiro::channelTabAddress(channelId, tab);
}

// --- Feeds -----------------------------------------------------------------------------

QVariantMap Pages::categoryQuery(const QVariant& filters, const QString& slug, bool showUpcoming,
                                 const QString& search) const
{
    return fromQuery(elmiro::categoryQuery(filtersOf(filters), m_settings.contentLanguages(), slug,
                                           showUpcoming, search));
}

QVariantMap Pages::channelQuery(const QVariant& filters, const QString& channelId,
                                const QString& search) const
{
    return fromQuery(
        elmiro::channelQuery(filtersOf(filters), m_settings.contentLanguages(), channelId, search));
}

QVariantMap Pages::tagQuery(const QVariant& filters, const QString& tagSlug, const QVariant& series,
                            bool showUpcoming, const QString& search) const
{
    // The series is one of the maps made by speakerSeries(). Without one, both the slugs and the
    // role are empty strings.
    const QVariantMap s = plain(series).toMap();
    return fromQuery(elmiro::tagQuery(filtersOf(filters), m_settings.contentLanguages(), tagSlug,
                                      s.value(QStringLiteral("slugs")).toString(),
                                      s.value(QStringLiteral("role")).toString(), showUpcoming,
                                      search));
}

QVariantMap Pages::searchQuery(const QVariant& filters, const QString& query,
                               const QString& sort) const
{
    return fromQuery(
        elmiro::searchQuery(filtersOf(filters), m_settings.contentLanguages(), query, sort));
}

// --- Collections -----------------------------------------------------------------------

// --- Playlists -------------------------------------------------------------------------

QVariantMap Pages::playlistView(const QString& playlistId, const QVariant& videos) const
{
    QList<Video> list = listOf<Video>(videos);
    // Without an order store the videos stay in the order they came in.
    if (m_order)
        list = m_order->orderedVideos(playlistId, std::move(list));
    // The continue index is looked up in the list after reordering, so it points into the "videos"
    // returned beside it and not into the list the caller passed.
    return {{QStringLiteral("videos"), toVariantList(list)},
            {QStringLiteral("continueIndex"), continueTarget(list, m_library.state())}};
}

QVariantMap Pages::listProgress(const QString& videoId) const
{
    const ListProgress p = elmiro::listProgress(m_library.state(), videoId);
    // A missing share becomes an empty QVariant, which keeps it apart from a share of 0.
    return {{QStringLiteral("started"), p.started},
            {QStringLiteral("finished"), p.finished},
            {QStringLiteral("share"), p.share ? QVariant(*p.share) : QVariant()}};
}

QString Pages::watchWithListAddress(const QString& videoId, const QString& playlistId) const
{
    return elmiro::watchWithListAddress(videoId, playlistId);
}

QString Pages::videoCountText(int count) const
{
    return m_texts.translate(QStringLiteral("playlists.videoCount"),
                             {{QStringLiteral("count"), count}});
}

// Measured against the clock at the moment of the call. Passing time does not raise the revision,
// so a text already shown stays as it is until something asks again.
QString Pages::relativeTime(const QString& time) const
{
    return formatRelativeTime(time, m_texts.language(), QDateTime::currentMSecsSinceEpoch());
}

QString Pages::durationText(const QVariant& seconds) const
{
    const QVariant v = plain(seconds);
    // An unknown length gives an empty text, but 0 seconds is formatted like any other number.
    return v.isValid() && !v.isNull() ? formatDuration(v.toDouble()) : QString();
}

// --- Speakers and topics ---------------------------------------------------------------

QVariant Pages::findTag(const QVariant& tags, const QString& slug) const
{
    for (const Tag& t : listOf<Tag>(tags)) {
        if (t.slug != slug)
            continue;
        // Counting gives nothing when the tag has no videos in the viewer's languages. The tag is
        // then returned with its full counts, so that its own page can still show it.
        const auto counted = countInLanguages(t, viewerLanguages());
        return QVariant::fromValue(counted.value_or(t));
    }
    return QVariant();
}

QVariantList Pages::speakerSeries(const QVariant& tags, const QString& slug,
                                  const QVariant& categories) const
{
    // Going through findTag() makes the series counts follow the viewer's languages. An unknown
    // slug gives an empty QVariant, which reads as a default Tag and ends at the isValid() test.
    const Tag tag = plain(findTag(tags, slug)).value<Tag>();
    if (!tag.isValid())
        return {};
    QVariantList out;
    for (const SpeakerSeries& s : elmiro::speakerSeries(tag, listOf<Category>(categories))) {
        // Series of a fixed group come without a label and are named by translation, for example
        // "people.groups." + "sermons". The "cat:" series already carry a title or slug, which is
        // shown untranslated.
        const QString label = s.label.isEmpty()
                                  ? m_texts.translate(QStringLiteral("people.groups.") + s.key)
                                  : s.label;
        out.append(QVariantMap{{QStringLiteral("key"), s.key},
                               {QStringLiteral("label"), label},
                               {QStringLiteral("count"), s.count},
                               {QStringLiteral("slugs"), s.categorySlugs},
                               {QStringLiteral("role"), s.role}});
    }
    return out;
}

QString Pages::initialSeries(const QString& groupParam, const QVariant& series) const
{
    QList<SpeakerSeries> list;
    // The rule compares keys only, so the other fields of the series are left empty.
    for (const QVariant& v : plain(series).toList())
        list.append({plain(v).toMap().value(QStringLiteral("key")).toString(), {}, {}, {}, 0});
    return elmiro::initialSeries(groupParam, list);
}

// --- Search ----------------------------------------------------------------------------

QVariantMap Pages::searchSections(const QString& query, const QVariant& categories,
                                  const QVariant& speakers, const QVariant& topics,
                                  const QVariant& collections, const QVariant& channels) const
{
    const SearchSections s = elmiro::searchSections(
        query, m_texts.language(), listOf<Category>(categories), listOf<Tag>(speakers),
        listOf<Tag>(topics), listOf<Collection>(collections), listOf<Channel>(channels));
    return {{QStringLiteral("categories"), toVariantList(s.categories)},
            {QStringLiteral("speakers"), toVariantList(s.speakers)},
            {QStringLiteral("topics"), toVariantList(s.topics)},
            {QStringLiteral("collections"), toVariantList(s.collections)},
            {QStringLiteral("channels"), toVariantList(s.channels)},
            {QStringLiteral("any"), !s.isEmpty()}};
}

QVariantList Pages::searchSorts() const
{
    // Runs parallel to elmiro::searchSorts(): the key at an index labels the sort at the same
    // index. Adding, removing or moving a sort there needs the same change here, since the loop
    // runs over the sorts and uses their index in this array.
    static const char* keys[] = {"search.sortRelevance", "search.sortNewest", "search.sortOldest",
                                 "search.sortLongest", "search.sortShortest"};
    QVariantList out;
    const QStringList& sorts = elmiro::searchSorts();
    for (qsizetype i = 0; i < sorts.size(); ++i)
        out.append(
            QVariantMap{{QStringLiteral("value"), sorts[i]},
                        {QStringLiteral("label"), m_texts.translate(QLatin1StringView(keys[i]))}});
    return out;
}

} // namespace elmiro
