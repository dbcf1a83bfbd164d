#include "feedmodel.h"

#include <QJSValue>

namespace elmiro {

QVariantList FeedModel::videos() const
{
    QVariantList out;
    out.reserve(m_videos.size());
    for (const Video& v : m_videos)
        out.append(QVariant::fromValue(v));
    return out;
}

void FeedModel::setVideos(const QVariantList& videos)
{
    QList<Video> list;
    list.reserve(videos.size());
    for (const QVariant& v : videos) {
        if (v.canConvert<Video>())
            list.append(v.value<Video>());
        else if (v.userType() == qMetaTypeId<QJSValue>())
            list.append(v.value<QJSValue>().toVariant().value<Video>());
    }
    setList(list);
}

void FeedModel::setList(const QList<Video>& videos)
{
    const qsizetype old = m_videos.size();
    bool extends = videos.size() >= old;
    for (qsizetype i = 0; extends && i < old; ++i)
        extends = videos[i].id == m_videos[i].id;
    if (extends && videos.size() == old) {
        // Same ids: refresh the rows whose records changed.
        for (qsizetype i = 0; i < old; ++i) {
            if (!(videos[i] == m_videos[i])) {
                m_videos[i] = videos[i];
                emit dataChanged(index(int(i)), index(int(i)));
            }
        }
        return;
    }
    if (extends) {
        beginInsertRows({}, int(old), int(videos.size() - 1));
        m_videos = videos;
        endInsertRows();
    } else {
        beginResetModel();
        m_videos = videos;
        endResetModel();
    }
    emit videosChanged();
}

int FeedModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_videos.size());
}

QVariant FeedModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != VideoRole)
        return {};
    return QVariant::fromValue(m_videos[index.row()]);
}

QHash<int, QByteArray> FeedModel::roleNames() const
{
    return {{VideoRole, "modelData"}};
}

} // namespace elmiro
