#pragma once

#include "entities.h"
#include "queryelement.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QQmlEngine>

namespace elmiro {

class LibraryStore;

// The videos of a feed as a list model. A new list that extends the current one inserts
// only the new rows, so a grid keeps its cards when a page arrives.
//
// Bound to a feed's queries (`pages`, and `upcoming` for the block shown first) it builds
// its list in C++ straight from their results, so a page arriving costs no conversion of
// the whole list to script values and back.
class FeedModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList videos READ videos WRITE setVideos NOTIFY videosChanged FINAL)
    Q_PROPERTY(elmiro::CatalogueQuery* pages READ pages WRITE setPages NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(elmiro::CatalogueQuery* upcoming READ upcoming WRITE setUpcoming NOTIFY sourcesChanged FINAL)
    Q_PROPERTY(bool hideWatched READ hideWatched WRITE setHideWatched NOTIFY sourcesChanged FINAL)
    // Videos of the bound queries before watched ones are left out, and of the pages alone.
    Q_PROPERTY(int listCount READ listCount NOTIFY videosChanged FINAL)
    Q_PROPERTY(int pageVideoCount READ pageVideoCount NOTIFY videosChanged FINAL)
    Q_PROPERTY(int count READ count NOTIFY videosChanged FINAL)

public:
    enum Roles { VideoRole = Qt::UserRole + 1 };
    using QAbstractListModel::QAbstractListModel;

    QVariantList videos() const;
    void setVideos(const QVariantList& videos);
    void setList(const QList<Video>& videos);

    CatalogueQuery* pages() const { return m_pages; }
    void setPages(CatalogueQuery* query);
    CatalogueQuery* upcoming() const { return m_upcoming; }
    void setUpcoming(CatalogueQuery* query);
    bool hideWatched() const { return m_hideWatched; }
    void setHideWatched(bool hide);
    // The history that `hideWatched` reads; found through the window when not set.
    void setLibrary(LibraryStore* library);

    int listCount() const { return m_listCount; }
    int pageVideoCount() const { return m_pageVideoCount; }
    int count() const { return int(m_videos.size()); }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void videosChanged();
    void sourcesChanged();

private:
    bool replace(const QList<Video>& videos); // true when it announced a change
    void bind(QPointer<CatalogueQuery>& slot, CatalogueQuery* query);
    void rebuild();
    LibraryStore* library();

    QList<Video> m_videos;
    QPointer<CatalogueQuery> m_pages;
    QPointer<CatalogueQuery> m_upcoming;
    QPointer<LibraryStore> m_library;
    QMetaObject::Connection m_historyConnection;
    bool m_hideWatched = false;
    int m_listCount = 0;
    int m_pageVideoCount = 0;
};

} // namespace elmiro
