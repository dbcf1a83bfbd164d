#pragma once

#include "entities.h"

#include <QList>
#include <QMetaType>
#include <QQmlEngine>
#include <QString>

// The rows a watch page shows, each with its fields named.

namespace elmiro::player {

// A speaker, topic or category of the video: its slug, its title in the interface language
// and its icon (empty: none).
struct TagChip {
    Q_GADGET
    QML_VALUE_TYPE(tagChip)
    Q_PROPERTY(QString slug MEMBER slug FINAL)
    Q_PROPERTY(QString title MEMBER title FINAL)
    Q_PROPERTY(QString icon MEMBER icon FINAL)

public:
    QString slug;
    QString title;
    QString icon;
    bool operator==(const TagChip&) const = default;
};

// Another playlist the video is in, to walk through instead.
struct PlaylistChip {
    Q_GADGET
    QML_VALUE_TYPE(playlistChip)
    Q_PROPERTY(QString id MEMBER id FINAL)
    Q_PROPERTY(QString title MEMBER title FINAL)
    Q_PROPERTY(int videoCount MEMBER videoCount FINAL)

public:
    QString id;
    QString title;
    int videoCount = 0;
    bool operator==(const PlaylistChip&) const = default;
};

// A video the page leads on to (where autoplay goes, the playlist's next or previous
// video): its id, title and address; not valid when there is none.
struct VideoLink {
    Q_GADGET
    QML_VALUE_TYPE(videoLink)
    Q_PROPERTY(bool valid READ isValid FINAL)
    Q_PROPERTY(QString id MEMBER id FINAL)
    Q_PROPERTY(QString title MEMBER title FINAL)
    Q_PROPERTY(QString address MEMBER address FINAL)

public:
    QString id;
    QString title;
    QString address;
    bool isValid() const { return !address.isEmpty(); }
    bool operator==(const VideoLink&) const = default;
};

// A chapter of the video: where it starts, in seconds and as a time ("1:05"), and its
// title (empty: untitled).
struct ChapterRow {
    Q_GADGET
    QML_VALUE_TYPE(chapterRow)
    Q_PROPERTY(double start MEMBER start FINAL)
    Q_PROPERTY(QString startText MEMBER startText FINAL)
    Q_PROPERTY(QString title MEMBER title FINAL)

public:
    double start = 0;
    QString startText;
    QString title;
    bool operator==(const ChapterRow&) const = default;
};

// A loaded comment as the page shows it, its texts in the interface language: when it was
// written, its likes as a number and in words (both empty at no likes), its replies (rows
// of the same form) and how many more replies YouTube has.
struct CommentRow {
    Q_GADGET
    QML_VALUE_TYPE(commentRow)
    Q_PROPERTY(elmiro::Comment comment MEMBER comment CONSTANT FINAL)
    Q_PROPERTY(QString time MEMBER time FINAL)
    Q_PROPERTY(QString likes MEMBER likes FINAL)
    Q_PROPERTY(QString likesLabel MEMBER likesLabel FINAL)
    Q_PROPERTY(int more MEMBER more FINAL)
    Q_PROPERTY(QList<elmiro::player::CommentRow> replies MEMBER replies CONSTANT FINAL)

public:
    Comment comment;
    QString time;
    QString likes;
    QString likesLabel;
    int more = 0;
    QList<CommentRow> replies;
};

} // namespace elmiro::player
