#pragma once

#include "entities.h"
#include "windowobject.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>

namespace elmiro {

class CatalogueQuery;
class FollowsStore;
class HostBridge;
class LibraryStore;
class Settings;
class Texts;

// The settings page's three notification switches, named as the page names them.
struct NotificationSwitches {
    Q_GADGET
    QML_VALUE_TYPE(notificationSwitches)
    Q_PROPERTY(bool newVideos MEMBER newVideos FINAL)
    Q_PROPERTY(bool live MEMBER live FINAL)
    Q_PROPERTY(bool tags MEMBER tags FINAL)

public:
    bool newVideos = false;
    bool live = false;
    bool tags = false;
    bool operator==(const NotificationSwitches&) const = default;
};

// What the settings page decides: the notification switches with their permission
// request, the note under them, the hidden-channel rows, and the two-step button that
// clears the local data. It asks the catalogue for its categories (the shorts switch is
// offered only where there is a "shorts" category) and for the full channel list (the
// hidden channels' titles). Its state (the refusal, the armed button) lasts while the
// page is shown. The page creates one; it finds its window's stores.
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
    Q_PROPERTY(elmiro::NotificationSwitches notifications READ notifications NOTIFY notificationsChanged FINAL)
    // Whether the catalogue has a "shorts" category; false while it is not known.
    Q_PROPERTY(bool hasShortsCategory READ hasShortsCategory NOTIFY categoriesChanged FINAL)
    // The hidden channels newest first, each with its id and its catalogue title (the id
    // while the catalogue's channel list is not loaded or does not know it).
    Q_PROPERTY(QList<elmiro::Channel> hiddenChannels READ hiddenChannels NOTIFY hiddenChannelsChanged FINAL)

public:
    explicit SettingsController(QObject* parent = nullptr);
    // For tests and C++ use: the stores to work on instead of the window's.
    void attach(Settings* settings, LibraryStore* library, FollowsStore* follows, Texts* texts,
                HostBridge* bridge, CatalogueQueries* queries = nullptr);

    bool notifyDenied() const { return m_denied; }
    bool askingPermission() const { return m_asking > 0; }
    QString notifyNote() const;
    QString notifyTagsHint() const;
    bool clearArmed() const { return m_armed; }
    bool cleared() const { return m_cleared; }
    QString clearDataHint() const;
    QString clearDataLabel() const;
    bool canClearHistory() const;
    NotificationSwitches notifications() const;
    bool hasShortsCategory() const { return m_hasShorts; }
    QList<Channel> hiddenChannels() const { return m_hiddenChannels; }

    // `which` is "newVideos", "live" or "tags". Turning on first asks the system; a
    // refusal leaves the switch off and shows the refusal note.
    Q_INVOKABLE void setNotification(const QString& which, bool on);
    bool notification(const QString& which) const;

    // The first press arms the button; the second resets the settings and empties the
    // library.
    Q_INVOKABLE void pressClearData();
    Q_INVOKABLE void disarmClearData();

signals:
    void notifyDeniedChanged();
    void askingPermissionChanged();
    void notifyNoteChanged();
    void clearChanged();
    void historyChanged();
    void notificationsChanged();
    void hiddenChannelsChanged();
    void categoriesChanged();

private:
    void takeServices(const WindowSession& session) override;
    void start() override;
    void apply(const QString& which, bool on);
    void setDenied(bool denied);
    void readCategories();
    void readHiddenChannels();

    QPointer<Settings> m_settings;
    QPointer<LibraryStore> m_library;
    QPointer<FollowsStore> m_follows;
    QPointer<Texts> m_texts;
    QPointer<HostBridge> m_bridge;
    CatalogueQuery* m_categories = nullptr;
    CatalogueQuery* m_channels = nullptr;
    QList<Channel> m_hiddenChannels;
    bool m_hasShorts = false;
    bool m_denied = false;
    int m_asking = 0;
    bool m_armed = false;
    bool m_cleared = false;
};

} // namespace elmiro
