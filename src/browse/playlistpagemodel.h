#pragma once

#include "entities.h"
#include "pagemodel.h"

namespace elmiro {

// One playlist: its record and its videos in the viewer's order, with the video to
// continue from (-1: none).
class PlaylistPageModel : public elmiro::PageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString playlistId READ playlistId WRITE setPlaylistId NOTIFY playlistIdChanged FINAL)
    Q_PROPERTY(elmiro::CatalogueQuery* query READ query CONSTANT FINAL)
    // Whether the catalogue answered with the playlist; until then `playlist` is empty.
    Q_PROPERTY(bool found READ isFound NOTIFY viewChanged FINAL)
    Q_PROPERTY(elmiro::Playlist playlist READ playlist NOTIFY viewChanged FINAL)
    Q_PROPERTY(QList<elmiro::Video> videos READ videos NOTIFY viewChanged FINAL)
    Q_PROPERTY(int continueIndex READ continueIndex NOTIFY viewChanged FINAL)

public:
    explicit PlaylistPageModel(QObject* parent = nullptr);

    QString playlistId() const { return m_playlistId; }
    void setPlaylistId(const QString& id);
    CatalogueQuery* query() const { return m_query; }
    bool isFound() const { return m_view.found; }
    Playlist playlist() const { return m_view.playlist; }
    QList<Video> videos() const { return m_view.videos; }
    int continueIndex() const { return m_view.continueIndex; }

    // The watch address of the video at `index` with this list beside it.
    Q_INVOKABLE QString watchAddress(int index) const;

signals:
    void playlistIdChanged();
    void viewChanged();

protected:
    void start() override;

private:
    // What the page shows, worked out together from the answer, the order and the history.
    struct View {
        bool found = false;
        Playlist playlist;
        QList<Video> videos;
        int continueIndex = -1;
        bool operator==(const View&) const = default;
    };

    void recompute();

    CatalogueQuery* m_query;
    QString m_playlistId;
    View m_view;
};

} // namespace elmiro
