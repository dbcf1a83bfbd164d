/*
 * Backs the settings page by combining the window's stores, translated texts and two catalogue
 * queries into properties. The services are set first, by takeServices or attach, and start() then
 * connects their signals to this object's own and computes the first values. Most getters read the
 * stores afresh, while the shorts flag and the hidden-channel rows are cached and signal only real
 * changes. Switching a notification on passes through the host's asynchronous permission check
 * before the setting is written.
 */
#include "settingscontroller.h"

#include "entities.h"
#include "followsstore.h"
#include "hostbridge.h"
#include "librarystore.h"
#include "queryelement.h"
#include "settings.h"
#include "texts.h"
#include "windowsession.h"

#include <algorithm>
#include <utility>

namespace elmiro {

SettingsController::SettingsController(QObject* parent)
    : WindowObject(parent)
{}

void SettingsController::takeServices(const WindowSession& session)
{
    m_settings = session.service<Settings>();
    m_library = session.service<LibraryStore>();
    m_follows = session.service<FollowsStore>();
    m_texts = session.service<Texts>();
    m_bridge = session.bridge();
}

void SettingsController::attach(Settings* settings, LibraryStore* library, FollowsStore* follows,
                                Texts* texts, HostBridge* bridge, CatalogueQueries* queries)
{
    if (isAttached())
        return;
    // Set before begin(), because start() connects only to the services that are present when it
    // runs.
    m_settings = settings;
    m_library = library;
    m_follows = follows;
    m_texts = texts;
    m_bridge = bridge;
    begin(queries);
}

void SettingsController::start()
{
    if (catalogueQueries()) {
        m_categories = addQuery(QStringLiteral("categories"));
        connect(m_categories, &CatalogueQuery::stateChanged, this,
                &SettingsController::readCategories);
        // The full list: the filtered one leaves the hidden channels out. Made disabled so
        // that it asks for nothing before it is told which list it reads.
        m_channels = addQuery(QStringLiteral("channels"), {}, false);
        m_channels->setFiltered(false);
        m_channels->setEnabled(true);
        connect(m_channels, &CatalogueQuery::stateChanged, this,
                &SettingsController::readHiddenChannels);
    }
    if (m_library) {
        // notifyNoteChanged serves both notifyNote, which depends on the favourites count, and
        // notifyTagsHint, which depends on the follows.
        connect(m_library, &LibraryStore::favoriteChannelsChanged, this,
                &SettingsController::notifyNoteChanged);
        connect(m_library, &LibraryStore::historyChanged, this,
                &SettingsController::historyChanged);
        // Progress counts as history here, since canClearHistory is true when either of the two
        // has entries.
        connect(m_library, &LibraryStore::progressChanged, this,
                &SettingsController::historyChanged);
        connect(m_library, &LibraryStore::hiddenChannelsChanged, this,
                &SettingsController::readHiddenChannels);
    }
    if (m_follows)
        connect(m_follows, &FollowsStore::changed, this, &SettingsController::notifyNoteChanged);
    if (m_texts) {
        // The getters translate on each call and store no text, so a new language shows only once
        // these signals make the page read them again.
        connect(m_texts, &Texts::languageChanged, this, &SettingsController::notifyNoteChanged);
        connect(m_texts, &Texts::languageChanged, this, &SettingsController::clearChanged);
    }
    if (m_settings)
        connect(m_settings, &Settings::settingsChanged, this,
                &SettingsController::notificationsChanged);
    // The connections report later changes only; what the stores and queries already hold is read
    // and announced here.
    readCategories();
    readHiddenChannels();
    emit notifyNoteChanged();
    emit clearChanged();
    emit historyChanged();
    emit notificationsChanged();
}

QString SettingsController::notifyNote() const
{
    if (!m_texts)
        return {};
    // A refusal takes precedence over the missing favourites. Without a library the general hint
    // is shown.
    if (m_denied)
        return m_texts->translate(QStringLiteral("settings.notifyDenied"));
    if (m_library && m_library->favoriteChannelsCount() == 0)
        return m_texts->translate(QStringLiteral("settings.notifyNoFavorites"));
    return m_texts->translate(QStringLiteral("settings.notifyHint"));
}

QString SettingsController::notifyTagsHint() const
{
    if (!m_texts)
        return {};
    // Without a follows store the count is 0, which gives the same text as following nothing.
    const int count = m_follows ? m_follows->count() : 0;
    if (count == 0)
        return m_texts->translate(QStringLiteral("settings.notifyTagsEmpty"));
    return m_texts->translate(QStringLiteral("settings.notifyTagsCount"),
                              {{QStringLiteral("count"), count}});
}

QString SettingsController::clearDataHint() const
{
    if (!m_texts)
        return {};
    return m_texts->translate(m_cleared ? QStringLiteral("settings.cleared")
                                        : QStringLiteral("settings.clearDataHint"));
}

QString SettingsController::clearDataLabel() const
{
    if (!m_texts)
        return {};
    return m_texts->translate(m_armed ? QStringLiteral("settings.clearConfirm")
                                      : QStringLiteral("settings.clearData"));
}

bool SettingsController::canClearHistory() const
{
    return m_library && (m_library->historyCount() > 0 || m_library->progressCount() > 0);
}

bool SettingsController::notification(const QString& which) const
{
    if (!m_settings)
        return false;
    if (which == u"newVideos")
        return m_settings->notifyNewVideos();
    if (which == u"live")
        return m_settings->notifyLive();
    if (which == u"tags")
        return m_settings->notifyTags();
    return false;
}

void SettingsController::apply(const QString& which, bool on)
{
    if (!m_settings)
        return;
    if (which == u"newVideos")
        m_settings->setNotifyNewVideos(on);
    else if (which == u"live")
        m_settings->setNotifyLive(on);
    else if (which == u"tags")
        m_settings->setNotifyTags(on);
}

void SettingsController::setDenied(bool denied)
{
    if (m_denied == denied)
        return;
    m_denied = denied;
    emit notifyDeniedChanged();
    // notifyNote reads `m_denied`, so its text changes along with the flag.
    emit notifyNoteChanged();
}

void SettingsController::setNotification(const QString& which, bool on)
{
    if (which != u"newVideos" && which != u"live" && which != u"tags")
        return;
    // Turning off needs no permission and leaves an earlier refusal note standing.
    if (!on) {
        apply(which, false);
        return;
    }
    if (!m_bridge) {
        setDenied(true);
        emit notificationsChanged(); // the switch shows its unchanged state again
        return;
    }
    // A counter and not a flag, because several switches can be waiting at once: with two requests
    // it goes 1, 2, 1, 0, and askingPermission stays true until the last answer.
    ++m_asking;
    emit askingPermissionChanged();
    // Must run exactly once for each increment above, on every path, or askingPermission stays
    // true.
    auto answer = [this, which](bool granted) {
        --m_asking;
        emit askingPermissionChanged();
        if (granted) {
            setDenied(false);
            apply(which, true);
        } else {
            setDenied(true);
        }
        // Sent after a refusal as well: the setting did not change, but the switch on the page has
        // to return to off.
        emit notificationsChanged();
    };
    // Allowed already? Otherwise ask; only an explicit grant is a yes.
    whenReady(m_bridge->isNotificationPermissionGranted(), this, [this, answer](const HostResult& r) {
        // A failed check is treated like "not granted yet" and leads to the request, not to a
        // refusal.
        if (r.isOk() && r.value.toBool()) {
            answer(true);
            return;
        }
        // The bridge is a QPointer and may have been destroyed while the check was pending.
        if (!m_bridge) {
            answer(false);
            return;
        }
        whenReady(m_bridge->requestNotificationPermission(), this, [answer](const HostResult& request) {
            // A failed request or any text other than "granted" counts as a refusal.
            answer(request.isOk() && request.value.toString() == u"granted");
        });
    });
}

void SettingsController::pressClearData()
{
    // Pressing again after a clear arms the button anew, so every clear takes two presses.
    if (!m_armed) {
        m_armed = true;
        emit clearChanged();
        return;
    }
    if (m_settings)
        m_settings->resetAll();
    if (m_library)
        m_library->reset();
    m_armed = false;
    // Not set back afterwards, so the hint keeps saying "cleared" for as long as this object
    // lives, even while the button is armed again.
    m_cleared = true;
    emit clearChanged();
}

void SettingsController::disarmClearData()
{
    if (!m_armed)
        return;
    m_armed = false;
    emit clearChanged();
}

NotificationSwitches SettingsController::notifications() const
{
    // The order must match the members of NotificationSwitches: newVideos, live, tags.
    return {notification(QStringLiteral("newVideos")), notification(QStringLiteral("live")),
            notification(QStringLiteral("tags"))};
}

void SettingsController::readCategories()
{
    bool shorts = false;
    // With no query, or before its data arrives, the list is empty and the answer is false.
    if (m_categories) {
        const QVariantList list = m_categories->data().toList();
        shorts = std::any_of(list.cbegin(), list.cend(), [](const QVariant& c) {
            return c.value<Category>().slug == u"shorts";
        });
    }
    // std::exchange stores the new value and returns the old one, so the signal is sent only when
    // they differ.
    if (std::exchange(m_hasShorts, shorts) != shorts)
        emit categoriesChanged();
}

void SettingsController::readHiddenChannels()
{
    // Runs when either the hidden list or the catalogue's channels change, and rebuilds all rows
    // from both.
    QHash<QString, QString> titles;
    if (m_channels) {
        const QVariantList list = m_channels->data().toList();
        for (const QVariant& c : list) {
            const Channel channel = c.value<Channel>();
            titles.insert(channel.id, channel.title);
        }
    }
    QList<Channel> rows;
    if (m_library) {
        for (const LibraryEntry& e : m_library->state().hiddenChannels) {
            Channel row;
            row.id = e.id;
            row.title = titles.value(e.id);
            // Until the channel list is loaded a row shows its id. When the titles arrive the
            // rebuilt rows differ from the cached ones, which triggers the signal below.
            if (row.title.isEmpty())
                row.title = e.id;
            rows.append(row);
        }
    }
    if (std::exchange(m_hiddenChannels, rows) != rows)
        emit hiddenChannelsChanged();
}

} // namespace elmiro
