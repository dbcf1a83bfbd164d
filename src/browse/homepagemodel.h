#pragma once

#include "feedrules.h"
#include "pagemodel.h"

#include <QAbstractListModel>
#include <QVariantList>

namespace elmiro {

// Titled rows of video cards: a row's key, title, "show all" address, videos, whether it
// shows and its place among the rows that show (-1 for a hidden one). Setting rows with
// the same keys in the same order announces only the rows that changed, so views keep
// their cards while one row's answer arrives.
class VideoRowsModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Rows come from a page model")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged FINAL)
    Q_PROPERTY(int shownCount READ shownCount NOTIFY shownCountChanged FINAL)

public:
    struct Row {
        QString key;
        QString title;
        QString link;
        QVariantList videos;
        bool shown = false;
        int place = -1; // set by setRows
        bool operator==(const Row&) const = default;
    };
    enum Roles { KeyRole = Qt::UserRole + 1, TitleRole, LinkRole, VideosRole, ShownRole, PlaceRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setRows(QList<Row> rows);
    const QList<Row>& rows() const { return m_rows; }
    int shownCount() const { return m_shownCount; }

signals:
    void countChanged();
    void shownCountChanged();

private:
    QList<Row> m_rows;
    int m_shownCount = 0;
};

// The home page: continue watching, the editors' collections and the section rows, and
// which of loading, error, empty or the rows shows.
class HomePageModel : public elmiro::PageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(View view READ view NOTIFY viewChanged FINAL)
    Q_PROPERTY(bool catalogueEmpty READ isCatalogueEmpty NOTIFY viewChanged FINAL)
    Q_PROPERTY(QList<elmiro::Video> continueVideos READ continueVideos NOTIFY continueVideosChanged FINAL)
    Q_PROPERTY(elmiro::VideoRowsModel* collections READ collections CONSTANT FINAL)
    Q_PROPERTY(elmiro::VideoRowsModel* sections READ sections CONSTANT FINAL)

public:
    // What the page shows: placeholder rows, the error panel, the empty page or the rows.
    enum class View { Loading, Error, Empty, Rows };
    Q_ENUM(View)

    explicit HomePageModel(QObject* parent = nullptr);

    View view() const { return m_view; }
    bool isCatalogueEmpty() const { return m_catalogueEmpty; }
    QList<Video> continueVideos() const { return m_continueVideos; }
    VideoRowsModel* collections() const { return m_collections; }
    VideoRowsModel* sections() const { return m_sections; }

    // "Try again": the section queries that run are asked again.
    Q_INVOKABLE void retry();

signals:
    void viewChanged();
    void continueVideosChanged();

protected:
    void start() override;

private:
    void rebuildSections();
    void rebuildCollections();
    void updateContinue();
    void updateSections();
    void updateCollections();

    CatalogueQuery* m_continue;
    CatalogueQuery* m_collectionList;
    CatalogueQuery* m_channels;
    QList<CatalogueQuery*> m_sectionQueries;
    QList<HomeSection> m_table; // the sections for the current favourites
    QList<CatalogueQuery*> m_collectionQueries;
    QStringList m_continueIds;
    VideoRowsModel* m_collections;
    VideoRowsModel* m_sections;
    View m_view = View::Loading;
    bool m_catalogueEmpty = false;
    QList<Video> m_continueVideos;
};

} // namespace elmiro
