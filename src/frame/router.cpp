/*
 * Resolves locations to routes and keeps one window's back/forward list. A location is normalised,
 * split by Location::parse into a path and decoded query, and its path is matched against the
 * route table. Navigation edits the entry list or moves m_index, and when the current location
 * differs, refresh() derives the parsed location and match again and emits the signals. The list
 * holds at least one entry and m_index stays inside it, which location() relies on.
 */
#include "router.h"

#include "windowhost.h"
#include "windowsession.h"

#include <algorithm>

namespace elmiro {

namespace {

QString normalized(const QString& location)
{
    if (location.isEmpty())
        return QStringLiteral("/");
    return location.startsWith(u'/') ? location : u'/' + location;
}

QString decodeComponent(QString text, bool plusIsSpace)
{
    // Plus signs go before percent decoding so that an escaped one survives: "a+b%2Bc" becomes "a
    // b+c".
    if (plusIsSpace)
        text.replace(u'+', u' ');
    return QUrl::fromPercentEncoding(text.toUtf8());
}

QStringList segmentsOf(QString path)
{
    // Only outer slashes are stripped. "/a//b/" gives "a", "" and "b", and matchRoute refuses the
    // empty middle segment.
    while (path.startsWith(u'/'))
        path.remove(0, 1);
    while (path.endsWith(u'/'))
        path.chop(1);
    return path.isEmpty() ? QStringList() : path.split(u'/');
}

} // namespace

Location Location::parse(const QString& location)
{
    Location l;
    const QString text = normalized(location);
    const qsizetype q = text.indexOf(u'?');
    l.path = q < 0 ? text : text.left(q);
    l.queryString = q < 0 ? QString() : text.mid(q + 1);
    for (const QString& pair : l.queryString.split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(u'=');
        const QString key = decodeComponent(eq < 0 ? pair : pair.left(eq), true);
        // A parameter without "=" is stored with an empty value, so it also wins over a later
        // "key=x".
        if (!l.query.contains(key))
            l.query.insert(key, eq < 0 ? QString() : decodeComponent(pair.mid(eq + 1), true));
    }
    return l;
}

const QList<RouteDef>& routeTable()
{
    static const QList<RouteDef> table{
        {"float", "float", {}},
        {"home", "", "nav.home"},
        {"new", "new", "nav.new"},
        {"categories", "categories", "nav.categories"},
        {"category", "categories/:slug", "nav.categories"},
        {"channels", "channels", "nav.channels"},
        {"channel", "channels/:id", "nav.channels"},
        {"collection", "collections/:slug", "search.collections"},
        {"playlist", "playlists/:id", "playlists.playlist"},
        {"people", "people", "nav.people"},
        {"person", "people/:slug", "nav.people"},
        {"topics", "topics", "nav.topics"},
        {"topic", "topics/:slug", "nav.topics"},
        {"live", "live", "nav.live"},
        {"liveTv", "live/tv/:slug", "nav.live"},
        {"random", "random", "nav.random"},
        {"library", "library", "nav.library"},
        {"settings", "settings", "nav.settings"},
        {"legal", "legal", "legal.sidebarLink"},
        // The player must not be torn down between one video and the next.
        {"watch", "watch/:id", "search.videos", true},
        {"search", "search", "search.title"},
        {"notFound", "*", "common.notFound"},
    };
    return table;
}

RouteMatch matchRoute(const QString& path)
{
    const QStringList segments = segmentsOf(path);
    for (const RouteDef& route : routeTable()) {
        if (route.pattern == u"*")
            break;
        // The home pattern and the path "/" both give no segments, so the loop below is skipped
        // and home matches.
        const QStringList pattern = segmentsOf(route.pattern);
        if (pattern.size() != segments.size())
            continue;
        RouteMatch match{route.name, {}};
        bool ok = true;
        for (qsizetype i = 0; ok && i < pattern.size(); ++i) {
            const QString& want = pattern.at(i);
            const QString& have = segments.at(i);
            if (have.isEmpty())
                ok = false;
            else if (want.startsWith(u':'))
                match.params.insert(want.mid(1), decodeComponent(have, false));
            else
                ok = want.compare(have, Qt::CaseInsensitive) == 0;
        }
        if (ok)
            return match;
    }
    return {QStringLiteral("notFound"), {}};
}

QString encodeUriComponent(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "!~*'()"));
}

bool keepsPage(const QString& routeName)
{
    const auto& table = routeTable();
    return std::any_of(table.cbegin(), table.cend(), [&](const RouteDef& r) {
        return r.name == routeName && r.keepsPage;
    });
}

QString entityAddress(const QString& routeName, const QString& id)
{
    for (const RouteDef& route : routeTable()) {
        if (route.name != routeName)
            continue;
        const qsizetype colon = route.pattern.indexOf(u':');
        Q_ASSERT_X(colon > 0, "entityAddress", "a route without a parameter");
        // Only the text before the colon is kept, so the parameter has to be the last part of a
        // pattern used here: "live/tv/:slug" gives "/live/tv/" plus the id.
        return u'/' + route.pattern.left(colon) + encodeUriComponent(id);
    }
    Q_ASSERT_X(false, "entityAddress", "an unknown route");
    return QStringLiteral("/");
}

QString watchAddress(const QString& videoId, const QString& playlistId)
{
    QString address = entityAddress(QStringLiteral("watch"), videoId);
    if (!playlistId.isEmpty())
        address += QStringLiteral("?list=") + encodeUriComponent(playlistId);
    return address;
}

bool isActivePath(const QString& path, const QString& address, bool exact)
{
    const QString p = u'/' + segmentsOf(path).join(u'/').toLower();
    const QString a = u'/' + segmentsOf(address).join(u'/').toLower();
    if (p == a)
        return true;
    if (exact)
        return false;
    // The added slash makes the prefix end at a segment boundary: "/live" is active on
    // "/live/tv/x" but not on "/lively". The home address needs its own test, as "//" would match
    // no path.
    return a == u"/" || p.startsWith(a + u'/');
}

Router::Router(const QString& initialLocation, QObject* parent)
    : QObject(parent)
    , m_entries{normalized(initialLocation)}
{
    refresh();
}

Router* Router::create(QQmlEngine* engine, QJSEngine*)
{
    return sessionService<Router>(engine);
}

QUrl Router::baseAddress()
{
    return WindowHost::appBaseAddress();
}

QString Router::locationOf(const QUrl& address)
{
    // The fragment stays encoded so that an escaped "/", "?" or "&" is not taken for a separator
    // when the location is split later.
    return normalized(address.fragment(QUrl::FullyEncoded));
}

QString Router::titleKey() const
{
    for (const RouteDef& route : routeTable())
        if (route.name == m_match.name)
            return route.titleKey;
    return {};
}

QUrl Router::address() const
{
    return QUrl(baseAddress().toString() + u'#' + location());
}

QString Router::param(const QString& name) const
{
    return m_match.params.value(name).toString();
}

QString Router::queryValue(const QString& name) const
{
    return m_current.query.value(name).toString();
}

void Router::push(const QString& location)
{
    const QString next = normalized(location);
    // replace() returns at once for an equal location, so the history, forward entries included,
    // stays as it is and no signal fires.
    if (next == this->location()) {
        replace(next);
        return;
    }
    // With entries a, b, c and index 0, pushing d leaves a, d and index 1. The index must move
    // before refresh(), which reads the current entry through it.
    m_entries.resize(m_index + 1);
    m_entries.append(next);
    ++m_index;
    refresh();
    emit historyChanged();
}

void Router::replace(const QString& location)
{
    const QString next = normalized(location);
    if (next == this->location())
        return;
    m_entries[m_index] = next;
    refresh();
}

void Router::back()
{
    if (m_index > 0)
        setIndex(m_index - 1);
}

void Router::forward()
{
    if (m_index + 1 < m_entries.size())
        setIndex(m_index + 1);
}

void Router::setIndex(int index)
{
    // Neighbouring entries can be equal, for example after replace() turned a, b into a, a. Moving
    // between them changes the index but not the location, so only historyChanged is emitted.
    const QString before = location();
    m_index = index;
    if (location() != before)
        refresh();
    emit historyChanged();
}

void Router::refresh()
{
    m_current = Location::parse(location());
    // The old match is kept for the comparison below, while both members are already new when
    // locationChanged fires. A change of the query alone leaves the parameters equal and so emits
    // no entityChanged.
    const RouteMatch before = m_match;
    m_match = matchRoute(m_current.path);
    emit locationChanged();
    if (m_match.name == before.name && m_match.params != before.params && !keepsPage(m_match.name))
        emit entityChanged();
}

} // namespace elmiro
