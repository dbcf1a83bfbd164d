#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QStringList>
#include <QVariant>

namespace elmiro {

class LibraryStore;
class Router;
class Texts;

// The library page's decisions: the tab from the address, the tabs with their counts,
// the ids of the shown list in pages of 48, what the list area shows, and the
// clear-history button that asks for a second click.
class LibraryPageState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString tab READ tab NOTIFY tabChanged FINAL)
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY tabsChanged FINAL)
    Q_PROPERTY(bool isVideoTab READ isVideoTab NOTIFY tabChanged FINAL)
    Q_PROPERTY(QStringList ids READ ids NOTIFY idsChanged FINAL)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY pagesChanged FINAL)
    Q_PROPERTY(bool hasMore READ hasMore NOTIFY pagesChanged FINAL)
    Q_PROPERTY(int placeholderCount READ placeholderCount NOTIFY idsChanged FINAL)
    Q_PROPERTY(QString emptyIcon READ emptyIcon NOTIFY tabChanged FINAL)
    Q_PROPERTY(QString emptyHint READ emptyHint NOTIFY tabChanged FINAL)
    Q_PROPERTY(bool showsClearHistory READ showsClearHistory NOTIFY idsChanged FINAL)
    Q_PROPERTY(bool clearArmed READ clearArmed NOTIFY clearArmedChanged FINAL)

public:
    static constexpr int kPageSize = 48;
    static constexpr int kMaxPlaceholders = 10;

    explicit LibraryPageState(QObject* parent = nullptr);
    // For tests and C++ use: the stores to work on instead of the window's.
    void attach(LibraryStore* library, Router* router, Texts* texts);

    // The tab a "tab" query value names; "saved" for anything unknown.
    static QString tabFromQuery(const QString& value);
    static const QStringList& tabKeys();

    QString tab() const { return m_tab; }
    QVariantList tabs() const;
    bool isVideoTab() const { return m_tab != u"channels"; }
    QStringList ids() const { return m_ids; }
    int pageCount() const { return m_pages; }
    bool hasMore() const { return qsizetype(m_pages) * kPageSize < m_ids.size(); }
    int placeholderCount() const;
    QString emptyIcon() const;
    QString emptyHint() const;
    bool showsClearHistory() const { return m_tab == u"history" && !m_ids.isEmpty(); }
    bool clearArmed() const { return m_armed; }

    // Switches the tab in the address, replacing the history entry.
    Q_INVOKABLE void selectTab(const QString& key);
    // The ids of page `index` (0-based) of the shown list.
    Q_INVOKABLE QStringList pageIds(int index) const;
    Q_INVOKABLE void showMore();
    // What the list area shows: "empty", "loading", "error", "unavailable" or "grid",
    // from the state of the first page's query and how many videos all pages gave.
    Q_INVOKABLE QString view(const QString& firstStatus, int videoCount) const;
    // The favourite channels found in the catalogue's channel list (a "channels" query's
    // data), in favourites order.
    Q_INVOKABLE QVariantList channelsInOrder(const QVariant& channels) const;
    // The first press arms; the second clears history and positions (undoable).
    Q_INVOKABLE void pressClearHistory();
    Q_INVOKABLE void disarmClearHistory();

    void classBegin() override {}
    void componentComplete() override;

signals:
    void tabChanged();
    void tabsChanged();
    void idsChanged();
    void pagesChanged();
    void clearArmedChanged();

private:
    void readTab();
    void readIds();
    void setArmed(bool armed);

    QPointer<LibraryStore> m_library;
    QPointer<Router> m_router;
    QPointer<Texts> m_texts;
    QString m_tab = QStringLiteral("saved");
    QStringList m_ids;
    int m_pages = 1;
    bool m_armed = false;
};

} // namespace elmiro
