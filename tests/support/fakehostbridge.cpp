/*
 * Plays the host for tests: it records what it is asked and answers at once with results the test
 * has set beforehand. Operations that pass through mainOnly() are first checked with permits(),
 * and a refused one leaves no record. Events are not faked: they go through the EventBus given to
 * the constructor, so bridges with different labels on one bus can reach each other.
 */
#include "fakehostbridge.h"

#include "appconfig.h"
#include "eventbus.h"

namespace elmiro {

FakeHostBridge::FakeHostBridge(const QString& label, EventBus& bus, QObject* parent)
    : HostBridge(parent)
    , m_label(label)
    , m_bus(bus)
{
}

// Logs the operation only once it is permitted, so a refusal never shows in the calls.
HostResult FakeHostBridge::mainOnly(HostOperation op, HostResult answer)
{
    if (!permits(op))
        return refusal(op);
    calls << operationName(op);
    return answer;
}

// Not subject to permits(). A command without a prepared result succeeds.
QFuture<HostResult> FakeHostBridge::invoke(const QString& command, const QJsonObject& args)
{
    calls << operationName(HostOperation::InvokeCommand);
    invoked.append({command, args});
    return readyResult(commandResults.value(command, HostResult::ok()));
}

void FakeHostBridge::setFullscreen(bool on)
{
    // Logged before the comparison: a repeated request shows in the calls but emits no signal.
    calls << operationName(HostOperation::SetFullscreen);
    if (fullscreen == on)
        return;
    fullscreen = on;
    emit fullscreenChanged(on);
}

QPointer<WindowHandle> FakeHostBridge::windowByLabel(const QString& label) const
{
    return windows.value(label);
}

void FakeHostBridge::emitEvent(const QString& name, const QJsonValue& payload)
{
    m_bus.emitAll(name, payload);
}

void FakeHostBridge::emitTo(const QString& label, const QString& name, const QJsonValue& payload)
{
    m_bus.emitTo(label, name, payload);
}

Unsubscribe FakeHostBridge::listen(const QString& name, QObject* context, EventListener listener)
{
    return m_bus.listen(m_label, name, context, std::move(listener));
}

HostResult FakeHostBridge::openExternal(const QUrl& address)
{
    HostResult result = mainOnly(HostOperation::OpenExternal);
    if (result.isOk())
        openedAddresses << address;
    return result;
}

QString FakeHostBridge::appVersion() const
{
    return elmiro::appVersion();
}

QFuture<HostResult> FakeHostBridge::checkForUpdate()
{
    return readyResult(mainOnly(HostOperation::UpdateCheck, updateCheckResult));
}

QFuture<HostResult> FakeHostBridge::downloadAndInstallUpdate()
{
    return readyResult(mainOnly(HostOperation::UpdateInstall, installResult));
}

QFuture<HostResult> FakeHostBridge::saveFileDialog(const QString&, const QString&)
{
    return readyResult(mainOnly(HostOperation::SaveFileDialog, saveDialogResult));
}

QFuture<HostResult> FakeHostBridge::openFileDialog(const QString&)
{
    return readyResult(mainOnly(HostOperation::OpenFileDialog, openDialogResult));
}

QFuture<HostResult> FakeHostBridge::writeTextFile(const QString& path, const QString& text)
{
    HostResult result = mainOnly(HostOperation::WriteTextFile, writeFileResult);
    // A prepared failure is still logged as a call but adds no written file. The disk is not
    // touched either way.
    if (result.isOk())
        writtenFiles.append({path, text});
    return readyResult(result);
}

QFuture<HostResult> FakeHostBridge::isNotificationPermissionGranted()
{
    // The result is ok even when permission is lacking; the answer is the value it carries.
    return readyResult(mainOnly(HostOperation::NotificationPermission,
                                HostResult::ok(notificationsGranted)));
}

QFuture<HostResult> FakeHostBridge::requestNotificationPermission()
{
    // Answering does not change notificationsGranted, so a test that wants both to agree sets
    // both.
    return readyResult(mainOnly(HostOperation::RequestNotificationPermission,
                                HostResult::ok(permissionRequestAnswer)));
}

HostResult FakeHostBridge::sendNotification(const QString& title, const QString& body)
{
    HostResult result = mainOnly(HostOperation::SendNotification);
    if (result.isOk())
        notifications.append({title, body});
    return result;
}

// Unlike setFullscreen(), emits even when the value stays the same.
void FakeHostBridge::simulateFocus(bool on)
{
    focused = on;
    emit focusChanged(on);
}

} // namespace elmiro
