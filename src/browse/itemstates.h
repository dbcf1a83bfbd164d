#pragma once

#include "entities.h"
#include "pagemodel.h"
#include "pagerules.h"

#include <optional>

namespace elmiro {

// What the viewer's library says of one video, for a card, a row or the watch page: each
// answer a notifying property that changes when the library does.
class VideoState : public elmiro::PageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString videoId READ videoId WRITE setVideoId NOTIFY videoIdChanged FINAL)
    Q_PROPERTY(bool saved READ isSaved NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool watchLater READ isInWatchLater NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool reminder READ hasReminder NOTIFY stateChanged FINAL)
    // The share watched when there is a place to resume from, else 0.
    Q_PROPERTY(double progress READ progress NOTIFY stateChanged FINAL)
    // How far the viewer got with the video as a playlist's row shows it.
    Q_PROPERTY(elmiro::ListProgress listProgress READ listProgress NOTIFY stateChanged FINAL)

public:
    explicit VideoState(QObject* parent = nullptr);

    QString videoId() const { return m_videoId; }
    void setVideoId(const QString& id);
    bool isSaved() const { return m_marks.saved; }
    bool isInWatchLater() const { return m_marks.watchLater; }
    bool hasReminder() const { return m_marks.reminder; }
    double progress() const { return m_marks.progress; }
    ListProgress listProgress() const { return m_marks.list; }

signals:
    void videoIdChanged();
    void stateChanged();

protected:
    void start() override;

private:
    // What the library says of the video, published together.
    struct Marks {
        bool saved = false;
        bool watchLater = false;
        bool reminder = false;
        double progress = 0;
        ListProgress list;
        bool operator==(const Marks&) const = default;
    };

    void recompute();

    QString m_videoId;
    Marks m_marks;
};

// One channel as the viewer sees it: favourite or hidden, and its languages and
// subscribers in the interface language.
class ChannelState : public elmiro::PageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // Reset (set to undefined, as a page whose channel is not known yet hands it) to none.
    Q_PROPERTY(elmiro::Channel channel READ channel WRITE setChannel RESET resetChannel
                   NOTIFY channelChanged FINAL)
    // The channel's id; set by `channel`, or alone where only the id is known.
    Q_PROPERTY(QString channelId READ channelId WRITE setChannelId NOTIFY channelChanged FINAL)
    Q_PROPERTY(bool favorite READ isFavorite NOTIFY marksChanged FINAL)
    Q_PROPERTY(bool hidden READ isHidden NOTIFY marksChanged FINAL)
    Q_PROPERTY(QString languagesText READ languagesText NOTIFY textsChanged FINAL)
    Q_PROPERTY(QString subscribersText READ subscribersText NOTIFY textsChanged FINAL)
    // Languages and, when known, " · " and the subscribers.
    Q_PROPERTY(QString metaText READ metaText NOTIFY textsChanged FINAL)

public:
    explicit ChannelState(QObject* parent = nullptr);

    Channel channel() const { return m_channel; }
    void setChannel(const Channel& channel);
    void resetChannel() { setChannel({}); }
    QString channelId() const { return m_channelId; }
    void setChannelId(const QString& id);
    bool isFavorite() const { return m_favorite; }
    bool isHidden() const { return m_hidden; }
    QString languagesText() const { return m_languages; }
    QString subscribersText() const { return m_subscribers; }
    QString metaText() const { return m_meta; }

signals:
    void channelChanged();
    void marksChanged();
    void textsChanged();

protected:
    void start() override;

private:
    void recomputeMarks();
    void recomputeTexts();

    Channel m_channel;
    QString m_channelId;
    bool m_favorite = false;
    bool m_hidden = false;
    QString m_languages;
    QString m_subscribers;
    QString m_meta;
};

// The viewer's order of one playlist: the author's, or newest first.
class PlaylistState : public elmiro::PageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString playlistId READ playlistId WRITE setPlaylistId NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool newestFirst READ isNewestFirst WRITE setNewestFirst NOTIFY stateChanged FINAL)

public:
    explicit PlaylistState(QObject* parent = nullptr);

    QString playlistId() const { return m_playlistId; }
    void setPlaylistId(const QString& id);
    bool isNewestFirst() const;
    void setNewestFirst(bool on);

signals:
    void stateChanged();

protected:
    void start() override;

private:
    QString m_playlistId;
};

// The subscriber line of a channel ("12 subscribers", "1.2K subscribers"); empty without
// a count.
QString subscriberText(const Texts& texts, const std::optional<double>& count);
// The names of the languages, joined, in the interface language.
QString languageNamesText(const Texts& texts, const QStringList& codes);

} // namespace elmiro
