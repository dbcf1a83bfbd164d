#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

namespace elmiro {

// One route of the table: its name, its pattern ("channels/:id", "" for the home page),
// the text key a page header shows until the page itself exists, and whether its page
// follows a change of its parameter itself rather than being made afresh.
struct RouteDef {
    QString name;
    QString pattern;
    QString titleKey;
    bool keepsPage = false;
};

// What an address resolves to. Unknown paths resolve to "notFound".
struct RouteMatch {
    QString name;
    QVariantMap params;
    bool operator==(const RouteMatch&) const = default;
};

// A location split into its path ("/search") and its query parameters, decoded. The first
// of repeated parameters wins; "+" reads as a space.
struct Location {
    QString path;
    QString queryString;
    QVariantMap query;
    static Location parse(const QString& location);
};

const QList<RouteDef>& routeTable();
RouteMatch matchRoute(const QString& path);
bool keepsPage(const QString& routeName);
// Percent-encoding of one URI component: everything but letters, digits and -_.!~*'().
QString encodeUriComponent(const QString& text);
// The address of one entity's page: the route's pattern with its parameter replaced by
// the percent-encoded id ("channel", "a/b" gives "/channels/a%2Fb"). Every link to a
// video, channel, playlist, collection, category, speaker, topic or TV channel is built
// here, so an id with "?", "#" or "/" still opens its own page.
QString entityAddress(const QString& routeName, const QString& id);
// The watch page of a video inside a playlist.
QString watchAddress(const QString& videoId, const QString& playlistId = {});
// Whether a navigation entry for `address` is active on `path`: exactly, or also on the
// addresses below it. Trailing slashes and letter case do not matter.
bool isActivePath(const QString& path, const QString& address, bool exact);

// The routes of one window and its back/forward history. Locations are "/path?query",
// as in the fragment of the window's address "elmiro://app/index.html#/path?query".
class Router : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString location READ location NOTIFY locationChanged FINAL)
    Q_PROPERTY(QString path READ path NOTIFY locationChanged FINAL)
    Q_PROPERTY(QString routeName READ routeName NOTIFY locationChanged FINAL)
    // The route's named parameters and the location's query, both strings by name. Which
    // names there are depends on the route and on the address typed, so they stay maps
    // that a page reads by name ("Router.params.slug"); an absent name reads undefined.
    Q_PROPERTY(QVariantMap params READ params NOTIFY locationChanged FINAL)
    Q_PROPERTY(QVariantMap query READ query NOTIFY locationChanged FINAL)
    Q_PROPERTY(QString titleKey READ titleKey NOTIFY locationChanged FINAL)
    Q_PROPERTY(bool inLayout READ inLayout NOTIFY locationChanged FINAL)
    Q_PROPERTY(QUrl address READ address NOTIFY locationChanged FINAL)
    Q_PROPERTY(int index READ index NOTIFY historyChanged FINAL)
    Q_PROPERTY(int length READ length NOTIFY historyChanged FINAL)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY historyChanged FINAL)

public:
    // No default argument for `parent`: QML reaches the window's instance through `create`.
    Router(const QString& initialLocation, QObject* parent);
    static Router* create(QQmlEngine* engine, QJSEngine*);

    static QUrl baseAddress();
    // The location in the fragment of a window's address ("/" when it has none).
    static QString locationOf(const QUrl& address);

    QString location() const { return m_entries.at(m_index); }
    QString path() const { return m_current.path; }
    QString routeName() const { return m_match.name; }
    QVariantMap params() const { return m_match.params; }
    QVariantMap query() const { return m_current.query; }
    QString titleKey() const;
    bool inLayout() const { return m_match.name != u"float"; }
    QUrl address() const;
    int index() const { return m_index; }
    int length() const { return int(m_entries.size()); }
    bool canGoBack() const { return m_index > 0; }
    QStringList entries() const { return m_entries; }

    Q_INVOKABLE QString param(const QString& name) const;
    Q_INVOKABLE QString linkTo(const QString& routeName, const QString& id) const
    {
        return entityAddress(routeName, id);
    }
    Q_INVOKABLE QString queryValue(const QString& name) const;

    // Adds an entry after the current one, dropping the forward entries. Going to the
    // location already shown replaces it instead, as a link to the current page does.
    Q_INVOKABLE void push(const QString& location);
    Q_INVOKABLE void replace(const QString& location);
    Q_INVOKABLE void back();
    Q_INVOKABLE void forward();
    Q_INVOKABLE bool isActive(const QString& path, const QString& address, bool exact) const
    {
        return isActivePath(path, address, exact);
    }

signals:
    void locationChanged();
    void historyChanged();
    // The same route for another entity ("/channels/a" to "/channels/b"): the page
    // starts afresh, without the filters and search of the one before. Not for a route
    // whose page keeps itself (the watch page follows its video).
    void entityChanged();

private:
    void setIndex(int index);
    void refresh();

    QStringList m_entries;
    int m_index = 0;
    Location m_current;
    RouteMatch m_match;
};

} // namespace elmiro
