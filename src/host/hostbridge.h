#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QRect>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <optional>

namespace elmiro {

// The operations a window may ask of the host. Each window's bridge is bound to the
// window's label and grants only the operations of that window's permission set.
enum class HostOperation {
    InvokeCommand,
    SetFullscreen,
    IsFullscreen,
    IsFocused,
    WindowEvents,       // resized and focus-changed listeners
    Unminimize,
    Show,
    Focus,
    DestroyWindow,
    StartDragging,
    CurrentMonitor,
    WindowByLabel,
    EmitEvent,
    EmitTo,
    Listen,
    OpenExternal,
    AppVersion,
    UpdateCheck,
    UpdateInstall,
    Restart,
    SaveFileDialog,
    OpenFileDialog,
    WriteTextFile,
    NotificationPermission,
    RequestNotificationPermission,
    SendNotification,
};

// Whether the window with `label` may perform `op`. "main" may do everything; "float"
// only what both windows share; any other label nothing but the shared operations.
bool isPermitted(const QString& label, HostOperation op);
QString operationName(HostOperation op);

// Outcome of a host operation: success with an optional value, or an error text.
// Callers treat every failure as an operation that did not happen.
struct HostResult {
    QString error;
    QVariant value;
    bool isOk() const { return error.isEmpty(); }
    static HostResult ok(QVariant value = {}) { return {QString(), std::move(value)}; }
    static HostResult failure(QString text) { return {std::move(text), {}}; }
};

// A monitor as the host reports it: physical pixels and the scale factor.
struct MonitorInfo {
    QRect geometry;
    QRect workArea;
    double scaleFactor = 1.0;
};

// A window found by its label. It can be destroyed, and reports its end once. Known to
// QML as the base of the window's `Session`, so that bindings reading it compile.
class WindowHandle : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
public:
    using QObject::QObject;
    virtual QString label() const = 0;
    virtual void destroyWindow() = 0;
signals:
    void windowDestroyed();
};

using Unsubscribe = std::function<void()>;
using EventListener = std::function<void(const QJsonValue& payload)>;

class HostBridge : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QString label() const = 0;

    // Host commands ("open_float_window"). The future carries an empty result or the error.
    virtual QFuture<HostResult> invoke(const QString& command, const QJsonObject& args) = 0;

    // The calling window.
    virtual void setFullscreen(bool on) = 0;
    virtual bool isFullscreen() const = 0;
    virtual bool isFocused() const = 0;
    virtual HostResult unminimize() = 0;
    virtual HostResult show() = 0;
    virtual HostResult focus() = 0;
    virtual void destroyWindow() = 0;
    virtual void startDragging() = 0;
    // The viewer presses on a resize grip of a window without a system frame.
    virtual void startResizing(Qt::Edges edges) = 0;
    virtual std::optional<MonitorInfo> currentMonitor() const = 0;
    virtual QPointer<WindowHandle> windowByLabel(const QString& label) const = 0;

    // Events between windows; delivery is always queued. The listener is dropped when
    // `context` is destroyed or the returned operation is called.
    virtual void emitEvent(const QString& name, const QJsonValue& payload) = 0;
    virtual void emitTo(const QString& label, const QString& name, const QJsonValue& payload) = 0;
    virtual Unsubscribe listen(const QString& name, QObject* context, EventListener listener) = 0;

    virtual HostResult openExternal(const QUrl& address) = 0;
    virtual QString appVersion() const = 0;

    // Update: the check's value is a QVariantMap with `version` and `body`, or null.
    virtual QFuture<HostResult> checkForUpdate() = 0;
    virtual QFuture<HostResult> downloadAndInstallUpdate() = 0;
    virtual HostResult restart() = 0;

    // Files: a dialog's value is the chosen path, or null when cancelled. Both dialogs
    // offer the one filter "JSON" (*.json) and carry the caller's title (in the
    // interface language).
    virtual QFuture<HostResult> saveFileDialog(const QString& defaultName,
                                               const QString& title) = 0;
    virtual QFuture<HostResult> openFileDialog(const QString& title) = 0;
    virtual QFuture<HostResult> writeTextFile(const QString& path, const QString& text) = 0;

    // Notifications: permission values are booleans / permission states ("granted", ...).
    virtual QFuture<HostResult> isNotificationPermissionGranted() = 0;
    virtual QFuture<HostResult> requestNotificationPermission() = 0;
    virtual HostResult sendNotification(const QString& title, const QString& body) = 0;

signals:
    void resized();
    void focusChanged(bool focused);
    void fullscreenChanged(bool fullscreen);

protected:
    // The refusal a bridge answers for an operation outside its window's permissions.
    HostResult refusal(HostOperation op) const;
    bool permits(HostOperation op) const { return isPermitted(label(), op); }
};

// A future that is already finished with `result`.
QFuture<HostResult> readyResult(HostResult result);

// Calls `handler` with the result once `future` has one, and only while `context` lives:
// the watcher is the context's child, so a context that goes first takes the call with it.
// (A continuation made with `QFuture::then(context, …)` must not outlive its context.) A
// cancelled future calls nothing.
template <class Handler>
void whenReady(const QFuture<HostResult>& future, QObject* context, Handler handler)
{
    auto* watcher = new QFutureWatcher<HostResult>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, handler = std::move(handler)]() mutable {
                         watcher->deleteLater();
                         const QFuture<HostResult> done = watcher->future();
                         if (done.isCanceled() || done.resultCount() == 0)
                             return;
                         handler(done.result());
                     });
    watcher->setFuture(future);
}

} // namespace elmiro
