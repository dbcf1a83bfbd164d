/*
 * Declares the objects that QML feeds with query results and settings and reads back as display
 * data. The inputs are MEMBER properties, so QML writes them directly and Qt emits inputChanged
 * when a value differs. Every derived property shares that one signal, so changing any input makes
 * bindings read all of them again.
 */
#pragma once

#include "liverules.h"

#include <QObject>
#include <QQmlEngine>
#include <QVariant>

namespace elmiro::player {

// A channel of the table as the views show it, with its texts in the interface language.
QVariantMap tvChannelView(const TvChannel& channel, const QString& interfaceLanguage);

// The live page: which channels, live and upcoming videos it shows, in which sections.
class LivePageState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList videoLanguages MEMBER m_videoLanguages NOTIFY inputChanged FINAL)
    Q_PROPERTY(QString interfaceLanguage MEMBER m_interfaceLanguage NOTIFY inputChanged FINAL)
    Q_PROPERTY(QVariant liveData MEMBER m_liveData NOTIFY inputChanged FINAL)
    Q_PROPERTY(QString liveStatus MEMBER m_liveStatus NOTIFY inputChanged FINAL)
    Q_PROPERTY(QVariant upcomingData MEMBER m_upcomingData NOTIFY inputChanged FINAL)
    Q_PROPERTY(QString upcomingStatus MEMBER m_upcomingStatus NOTIFY inputChanged FINAL)

    Q_PROPERTY(QVariantList channels READ channels NOTIFY inputChanged FINAL)
    Q_PROPERTY(QVariantList liveVideos READ liveVideos NOTIFY inputChanged FINAL)
    Q_PROPERTY(QVariantList upcomingVideos READ upcomingVideos NOTIFY inputChanged FINAL)
    Q_PROPERTY(bool showNow READ showNow NOTIFY inputChanged FINAL)
    Q_PROPERTY(bool showPlaceholder READ showPlaceholder NOTIFY inputChanged FINAL)
    Q_PROPERTY(bool showUpcoming READ showUpcoming NOTIFY inputChanged FINAL)
    Q_PROPERTY(bool showEmpty READ showEmpty NOTIFY inputChanged FINAL)
    Q_PROPERTY(int refreshMs READ refreshMs CONSTANT FINAL)

public:
    explicit LivePageState(QObject* parent = nullptr);
    // Queries refresh this often while the page is shown.
    static constexpr int kRefreshMs = 60000;

    // Constant for the life of the object, so bindings read it once.
    int refreshMs() const { return kRefreshMs; }
    QVariantList channels() const;
    QVariantList liveVideos() const;
    QVariantList upcomingVideos() const;
    // This getter and the three below each run sections() again, so one input change filters the
    // channels and videos several times. Keep that path cheap and free of side effects.
    bool showNow() const { return sections().now; }
    bool showPlaceholder() const { return sections().nowPlaceholder; }
    bool showUpcoming() const { return sections().upcoming; }
    bool showEmpty() const { return sections().empty; }

signals:
    // A new input property must name this signal as its NOTIFY, or the derived properties keep
    // showing old values.
    void inputChanged();

private:
    // The single place where visibility is decided; the show getters only pick a field from its
    // result.
    LiveSections sections() const;
    QStringList m_videoLanguages;
    QString m_interfaceLanguage;
    // Held as the raw QVariant and converted on each read, so it may be unset while a query has no
    // result yet.
    QVariant m_liveData;
    QString m_liveStatus;
    QVariant m_upcomingData;
    QString m_upcomingStatus;
};

// The channel of a channel page's slug.
class TvChannelLookup : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString slug MEMBER m_slug NOTIFY inputChanged FINAL)
    Q_PROPERTY(QString interfaceLanguage MEMBER m_interfaceLanguage NOTIFY inputChanged FINAL)
    Q_PROPERTY(bool found READ found NOTIFY inputChanged FINAL)
    Q_PROPERTY(QVariantMap channel READ channel NOTIFY inputChanged FINAL)

public:
    using QObject::QObject;
    // Runs its own table lookup, as channel() does; both depend on the slug, but only channel()
    // uses the interface language.
    bool found() const;
    QVariantMap channel() const;

signals:
    void inputChanged();

private:
    QString m_slug;
    QString m_interfaceLanguage;
};

} // namespace elmiro::player
