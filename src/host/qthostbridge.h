#pragma once

#include "hostbridge.h"

#include <QPointer>

namespace elmiro {

// Forward declarations are enough because the class stores just pointers and a reference to these
// types; a source file that uses them needs their full headers.
class DesktopNotifications;
class EventBus;
class WindowHost;
class WindowSession;

// The host bridge of one real window, bound to that window's label and permissions.
class QtHostBridge : public HostBridge {
    Q_OBJECT
public:
    QtHostBridge(WindowSession* session, WindowHost* host, EventBus& bus);

    QString label() const override;
    QFuture<HostResult> invoke(const QString& command, const QJsonObject& args) override;
    void setFullscreen(bool on) override;
    bool isFullscreen() const override;
    bool isFocused() const override;
    HostResult unminimize() override;
    HostResult show() override;
    HostResult focus() override;
    void destroyWindow() override;
    void startDragging() override;
    void startResizing(Qt::Edges edges) override;
    std::optional<MonitorInfo> currentMonitor() const override;
    QPointer<WindowHandle> windowByLabel(const QString& label) const override;
    void emitEvent(const QString& name, const QJsonValue& payload) override;
    void emitTo(const QString& label, const QString& name, const QJsonValue& payload) override;
    Unsubscribe listen(const QString& name, QObject* context, EventListener listener) override;
    HostResult openExternal(const QUrl& address) override;
    QString appVersion() const override;
    QFuture<HostResult> checkForUpdate() override;
    QFuture<HostResult> downloadAndInstallUpdate() override;
    HostResult restart() override;
    QFuture<HostResult> saveFileDialog(const QString& defaultName, const QString& title) override;
    QFuture<HostResult> openFileDialog(const QString& title) override;
    QFuture<HostResult> writeTextFile(const QString& path, const QString& text) override;
    QFuture<HostResult> isNotificationPermissionGranted() override;
    QFuture<HostResult> requestNotificationPermission() override;
    HostResult sendNotification(const QString& title, const QString& body) override;

private:
    QFuture<HostResult> fileDialog(bool save, const QString& defaultName, const QString& title);
    DesktopNotifications* notifications();

    WindowSession* m_session;
    // Turns null by itself when the host object is destroyed, so test it before each use, also
    // after anything that may have run the event loop.
    QPointer<WindowHost> m_host;
    EventBus& m_bus;
    bool m_maximizedBeforeFullscreen = false;
    DesktopNotifications* m_notifications = nullptr;
};

// The file a viewer means by what they typed in a file dialog's name field while it showed
// `folder`: an absolute path is that path, "~" and "~/…" are in the home folder, a
// file:/// address is its file, anything else is relative to the folder. Cleaned of "." and "..";
// empty when nothing was typed.
QString resolveTypedPath(const QString& folder, const QString& typed);

// Writes `text` to `path` atomically: the old file stays intact if anything fails.
HostResult writeTextFileAtomically(const QString& path, const QString& text);

} // namespace elmiro
