#pragma once

#include "hostbridge.h"

#include <QStringList>

namespace elmiro {

class EventBus;

// A bridge for tests: it enforces the same permissions as the real one, records what
// it was asked, and answers from fields the test sets. Bridges that share an EventBus
// exchange events like real windows.
class FakeHostBridge : public HostBridge {
    Q_OBJECT
public:
    FakeHostBridge(const QString& label, EventBus& bus, QObject* parent = nullptr);

    // What the test sets.
    bool fullscreen = false;
    bool focused = true;
    std::optional<MonitorInfo> monitor;
    QMap<QString, QPointer<WindowHandle>> windows;
    QMap<QString, HostResult> commandResults;   // by command name; default: success
    HostResult updateCheckResult = HostResult::ok();
    HostResult installResult = HostResult::ok();
    HostResult saveDialogResult = HostResult::ok();
    HostResult openDialogResult = HostResult::ok();
    HostResult writeFileResult = HostResult::ok();
    bool notificationsGranted = false;
    QString permissionRequestAnswer = QStringLiteral("denied");

    // What the test reads.
    QStringList calls;                           // operation names in call order
    QList<QPair<QString, QJsonObject>> invoked;  // commands and their arguments
    QList<QUrl> openedAddresses;
    QList<Qt::Edges> resized;                    // startResizing, in call order
    QList<QPair<QString, QString>> notifications;
    QList<QPair<QString, QString>> writtenFiles; // path, text

    QString label() const override { return m_label; }
    QFuture<HostResult> invoke(const QString& command, const QJsonObject& args) override;
    void setFullscreen(bool on) override;
    bool isFullscreen() const override { return fullscreen; }
    bool isFocused() const override { return focused; }
    HostResult unminimize() override { return mainOnly(HostOperation::Unminimize); }
    HostResult show() override { return mainOnly(HostOperation::Show); }
    HostResult focus() override { return mainOnly(HostOperation::Focus); }
    void destroyWindow() override { calls << operationName(HostOperation::DestroyWindow); }
    void startDragging() override { calls << operationName(HostOperation::StartDragging); }
    void startResizing(Qt::Edges edges) override { resized << edges; }
    std::optional<MonitorInfo> currentMonitor() const override { return monitor; }
    QPointer<WindowHandle> windowByLabel(const QString& label) const override;
    void emitEvent(const QString& name, const QJsonValue& payload) override;
    void emitTo(const QString& label, const QString& name, const QJsonValue& payload) override;
    Unsubscribe listen(const QString& name, QObject* context, EventListener listener) override;
    HostResult openExternal(const QUrl& address) override;
    QString appVersion() const override;
    QFuture<HostResult> checkForUpdate() override;
    QFuture<HostResult> downloadAndInstallUpdate() override;
    HostResult restart() override { return mainOnly(HostOperation::Restart); }
    QFuture<HostResult> saveFileDialog(const QString& defaultName, const QString& title) override;
    QFuture<HostResult> openFileDialog(const QString& title) override;
    QFuture<HostResult> writeTextFile(const QString& path, const QString& text) override;
    QFuture<HostResult> isNotificationPermissionGranted() override;
    QFuture<HostResult> requestNotificationPermission() override;
    HostResult sendNotification(const QString& title, const QString& body) override;

    // Simulates the window being resized or gaining / losing focus.
    void simulateFocus(bool on);

private:
    HostResult mainOnly(HostOperation op, HostResult answer = HostResult::ok());

    QString m_label;
    EventBus& m_bus;
};

} // namespace elmiro
