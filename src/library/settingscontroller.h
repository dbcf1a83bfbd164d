#pragma once

#include "windowobject.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariant>

namespace elmiro {

class FollowsStore;
class HostBridge;
class LibraryStore;
class Settings;
class Texts;

// What the settings page decides: the notification switches with their permission
// request, the note under them, the hidden-channel rows, and the two-step button that
// clears the local data. Its state (the refusal, the armed button) lasts while the page
// is shown. The page creates one; it finds its window's stores.
class SettingsController : public elmiro::WindowObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool notifyDenied READ notifyDenied NOTIFY notifyDeniedChanged FINAL)
    Q_PROPERTY(bool askingPermission READ askingPermission NOTIFY askingPermissionChanged FINAL)
    Q_PROPERTY(QString notifyNote READ notifyNote NOTIFY notifyNoteChanged FINAL)
    Q_PROPERTY(QString notifyTagsHint READ notifyTagsHint NOTIFY notifyNoteChanged FINAL)
    Q_PROPERTY(bool clearArmed READ clearArmed NOTIFY clearChanged FINAL)
    Q_PROPERTY(bool cleared READ cleared NOTIFY clearChanged FINAL)
    Q_PROPERTY(QString clearDataHint READ clearDataHint NOTIFY clearChanged FINAL)
    Q_PROPERTY(QString clearDataLabel READ clearDataLabel NOTIFY clearChanged FINAL)
    Q_PROPERTY(bool canClearHistory READ canClearHistory NOTIFY historyChanged FINAL)
    // The notification switches: {newVideos, live, tags}.
    Q_PROPERTY(QVariantMap notifications READ notifications NOTIFY notificationsChanged FINAL)
    // The catalogue's channel list (a "channels" query's data), for the hidden channels' titles.
    Q_PROPERTY(QVariant channels READ channels WRITE setChannels NOTIFY hiddenChannelsChanged FINAL)
    // The hidden channels newest first as {id, title}: the title from `channels`, the id
    // while it is not loaded.
    Q_PROPERTY(QVariantList hiddenChannels READ hiddenChannels NOTIFY hiddenChannelsChanged FINAL)

public:
    explicit SettingsController(QObject* parent = nullptr);
    // For tests and C++ use: the stores to work on instead of the window's.
    void attach(Settings* settings, LibraryStore* library, FollowsStore* follows, Texts* texts,
                HostBridge* bridge);

    bool notifyDenied() const { return m_denied; }
    bool askingPermission() const { return m_asking > 0; }
    QString notifyNote() const;
    QString notifyTagsHint() const;
    bool clearArmed() const { return m_armed; }
    bool cleared() const { return m_cleared; }
    QString clearDataHint() const;
    QString clearDataLabel() const;
    bool canClearHistory() const;
    QVariantMap notifications() const;
    QVariant channels() const { return m_channels; }
    void setChannels(const QVariant& channels);
    QVariantList hiddenChannels() const;

    // `which` is "newVideos", "live" or "tags". Turning on first asks the system; a
    // refusal leaves the switch off and shows the refusal note.
    Q_INVOKABLE void setNotification(const QString& which, bool on);
    Q_INVOKABLE bool notification(const QString& which) const;

    // The first press arms the button; the second resets the settings and empties the
    // library.
    Q_INVOKABLE void pressClearData();
    Q_INVOKABLE void disarmClearData();

    // Whether the catalogue's categories (a "categories" query's data) hold `slug`.
    Q_INVOKABLE static bool hasCategory(const QVariant& categories, const QString& slug);

signals:
    void notifyDeniedChanged();
    void askingPermissionChanged();
    void notifyNoteChanged();
    void clearChanged();
    void historyChanged();
    void notificationsChanged();
    void hiddenChannelsChanged();

private:
    void takeServices(const WindowSession& session) override;
    void start() override;
    void apply(const QString& which, bool on);
    void setDenied(bool denied);

    QPointer<Settings> m_settings;
    QPointer<LibraryStore> m_library;
    QPointer<FollowsStore> m_follows;
    QPointer<Texts> m_texts;
    QPointer<HostBridge> m_bridge;
    QVariant m_channels;
    bool m_denied = false;
    int m_asking = 0;
    bool m_armed = false;
    bool m_cleared = false;
};

} // namespace elmiro
