#pragma once

#include "entities.h"

#include <QAbstractListModel>
#include <QQmlEngine>

namespace elmiro {

// The videos of a feed as a list model. A new list that extends the current one inserts
// only the new rows, so a grid keeps its cards when a page arrives.
class FeedModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList videos READ videos WRITE setVideos NOTIFY videosChanged FINAL)

public:
    enum Roles { VideoRole = Qt::UserRole + 1 };
    using QAbstractListModel::QAbstractListModel;

    QVariantList videos() const;
    void setVideos(const QVariantList& videos);
    void setList(const QList<Video>& videos);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void videosChanged();

private:
    QList<Video> m_videos;
};

} // namespace elmiro
