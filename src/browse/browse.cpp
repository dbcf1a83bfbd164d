/*
 * Answers the browsing views' questions, mostly by handing the arguments to free functions that
 * hold the rules and returning their result. The object adds what those functions lack: a time
 * that a timer refreshes, the text lookup, the reminder store, the host bridge, the shell and the
 * clipboard. Time-dependent methods take `now` from the caller instead of reading the stored one,
 * so a QML binding that passes the property is evaluated again when it changes. The bridge and the
 * shell may be null or go away early, and the methods that use them check first.
 */
#include "browse.h"

#include "entities.h"
#include "feedrules.h"
#include "formatting.h"
#include "hostbridge.h"
#include "librarystore.h"
#include "peoplerules.h"
#include "pagerules.h"
#include "settings.h"
#include "shell.h"
#include "storage.h"
#include "texts.h"
#include "vocabulary.h"
#include "windowsession.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QTimer>

namespace elmiro {

Browse::Browse(Settings& settings, Texts& texts, LibraryStore& library, Storage& storage,
               HostBridge* bridge, Shell* shell, Clock clock, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_texts(texts)
    , m_library(library)
    , m_storage(storage)
    , m_bridge(bridge)
    , m_shell(shell)
    , m_clock(std::move(clock))
{
    // An empty clock means the system time; a caller can pass its own to control what counts as
    // now.
    if (!m_clock)
        m_clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
    // Set before the timer's first tick, so relative times are right during the first minute too.
    m_now = double(m_clock());
    auto* timer = new QTimer(this);
    timer->setInterval(60'000);
    connect(timer, &QTimer::timeout, this, [this] {
        m_now = double(m_clock());
        emit nowChanged();
    });
    timer->start();
}

Browse* Browse::create(QQmlEngine* engine, QJSEngine*)
{
    return sessionService<Browse>(engine);
}

CardBadge Browse::cardBadge(const Video& video) const
{
    // The `elmiro::` is required: inside the class the bare name finds this method, which would
    // call itself without end. The same holds for the other methods named like their rule.
    return elmiro::cardBadge(video);
}

QueryViewState Browse::queryViewState(QueryStatus status, bool hasData, bool isEmpty) const
{
    return elmiro::queryViewState(status, hasData, isEmpty);
}

QString Browse::topicIcon(const QString& slug) const
{
    return elmiro::topicIcon(slug);
}

QString Browse::avatarInitial(const QString& title) const
{
    return initialOf(title);
}

QString Browse::watchWithListAddress(const QString& videoId, const QString& playlistId) const
{
    return elmiro::watchWithListAddress(videoId, playlistId);
}

QString Browse::durationText(const Video& video) const
{
    return formatDuration(video.durationSeconds);
}

QString Browse::timeLine(const Video& video, const QString& language, double now) const
{
    // QML numbers are doubles, which hold present-day milliseconds exactly, so the cast back loses
    // nothing.
    return cardTimeLine(video, language, qint64(now));
}

QString Browse::cardDescription(const Video& video, const QString& language, double now) const
{
    return elmiro::cardDescription(video, language, qint64(now),
                                   [this](const QString& key) { return m_texts.known(key); });
}

QString Browse::relativeTime(const QString& time, const QString& language, double now) const
{
    return formatRelativeTime(time, language, qint64(now));
}

bool Browse::showsLanguageBadge(const Video& video, const QStringList& contentLanguages) const
{
    return elmiro::showsLanguageBadge(video, contentLanguages);
}

bool Browse::offersReminder(const Video& video, bool hasReminder) const
{
    return elmiro::offersReminder(video, hasReminder);
}

void Browse::toggleReminder(const QString& videoId)
{
    // Must be asked before the toggle, which changes the answer. Removing a reminder requests no
    // permission.
    if (!m_library.hasReminder(videoId) && m_bridge)
        m_bridge->requestNotificationPermission(); // not awaited
    m_library.toggleReminder(videoId);
}

bool Browse::openOnSite(const Video& video) const
{
    // Returns false when there is no shell, without trying to open anything.
    return m_shell && m_shell->openExternal(youtubeWatchUrl(video.youtubeId));
}

void Browse::copyLink(const Video& video) const
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(youtubeWatchUrl(video.youtubeId));
}

bool Browse::nearFeedEnd(double contentHeight, double scrollOffset, double visibleHeight) const
{
    return elmiro::nearFeedEnd(contentHeight, scrollOffset, visibleHeight);
}

FilterState Browse::defaultFilters() const
{
    return {};
}

bool Browse::showsFilterReset(const FilterState& state, const QStringList& kinds) const
{
    return elmiro::showsFilterReset(state, kinds);
}

QString Browse::contentTypeTextKey(const QString& type) const
{
    return elmiro::contentTypeTextKey(type);
}

QString Browse::contentTypesLabel(const QStringList& chosen) const
{
    // Labels keep the order of `chosen` and are translated one by one: two types give "first,
    // second", a single type gives its label with no comma.
    if (chosen.isEmpty())
        return m_texts.translate(QStringLiteral("filters.contentType"));
    QStringList labels;
    for (const QString& type : chosen)
        labels << m_texts.translate(elmiro::contentTypeTextKey(type));
    return labels.join(QStringLiteral(", "));
}

QStringList Browse::toggleContentType(const QStringList& chosen, const QStringList& offered,
                                      const QString& type) const
{
    return elmiro::toggleContentType(chosen, offered, type);
}

} // namespace elmiro
