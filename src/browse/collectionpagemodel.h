#pragma once

#include "entities.h"
#include "pagemodel.h"

namespace elmiro {

// One collection's page: the collection, its videos in the editors' order narrowed by
// "Unwatched only" and the text filter, and what the body shows.
class CollectionPageModel : public elmiro::PageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString slug READ slug WRITE setSlug NOTIFY slugChanged FINAL)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged FINAL)
    Q_PROPERTY(elmiro::CatalogueQuery* query READ query CONSTANT FINAL)
    Q_PROPERTY(bool found READ isFound NOTIFY viewChanged FINAL)
    Q_PROPERTY(QString title READ title NOTIFY viewChanged FINAL)
    Q_PROPERTY(QString description READ description NOTIFY viewChanged FINAL)
    Q_PROPERTY(bool hasVideos READ hasVideos NOTIFY viewChanged FINAL)
    Q_PROPERTY(Body body READ body NOTIFY viewChanged FINAL)
    Q_PROPERTY(QList<elmiro::Video> videos READ videos NOTIFY viewChanged FINAL)

public:
    // What the body shows: the empty collection, "all watched", no match for the text, or
    // the grid.
    enum class Body { Empty, AllWatched, NoMatch, Grid };
    Q_ENUM(Body)

    explicit CollectionPageModel(QObject* parent = nullptr);

    QString slug() const { return m_slug; }
    void setSlug(const QString& slug);
    QString searchText() const { return m_search; }
    void setSearchText(const QString& text);
    CatalogueQuery* query() const { return m_query; }
    bool isFound() const { return m_view.found; }
    QString title() const { return m_view.title; }
    QString description() const { return m_view.description; }
    bool hasVideos() const { return m_view.hasVideos; }
    Body body() const { return m_view.body; }
    QList<Video> videos() const { return m_view.videos; }

signals:
    void slugChanged();
    void searchTextChanged();
    void viewChanged();

protected:
    void start() override;

private:
    // What the page shows, worked out together from the answer, the history and the filters.
    struct View {
        bool found = false;
        QString title;
        QString description;
        bool hasVideos = false;
        Body body = Body::Empty;
        QList<Video> videos;
        bool operator==(const View&) const = default;
    };

    void recompute();

    CatalogueQuery* m_query;
    QString m_slug;
    QString m_search;
    View m_view;
};

} // namespace elmiro
