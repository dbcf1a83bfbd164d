/*
 * Holds the permission table by window label, the text name of each operation and the helpers that
 * build results. A bridge asks permits, which passes its own label to isPermitted, and on a no it
 * returns refusal, whose text comes from operationName. An answer known at once becomes a future
 * through readyResult.
 */
#include "hostbridge.h"

#include <QPromise>

namespace elmiro {

bool isPermitted(const QString& label, HostOperation op)
{
    // There is no default branch, so a compiler that warns about unhandled enumerators points here
    // when an operation is added. Until it is listed, it falls through to the final return and is
    // refused for every window, "main" included.
    switch (op) {
    case HostOperation::SaveFileDialog:
    case HostOperation::OpenFileDialog:
    case HostOperation::WriteTextFile:
    case HostOperation::NotificationPermission:
    case HostOperation::RequestNotificationPermission:
    case HostOperation::SendNotification:
    case HostOperation::OpenExternal:
    case HostOperation::Restart:
    case HostOperation::UpdateCheck:
    case HostOperation::UpdateInstall:
    case HostOperation::Focus:
    case HostOperation::Show:
    case HostOperation::Unminimize:
        // The match is exact and case sensitive: "Main" or an empty label is refused.
        return label == u"main";
    case HostOperation::InvokeCommand:
    case HostOperation::SetFullscreen:
    case HostOperation::IsFullscreen:
    case HostOperation::IsFocused:
    case HostOperation::WindowEvents:
    case HostOperation::DestroyWindow:
    case HostOperation::StartDragging:
    case HostOperation::CurrentMonitor:
    case HostOperation::WindowByLabel:
    case HostOperation::EmitEvent:
    case HostOperation::EmitTo:
    case HostOperation::Listen:
    case HostOperation::AppVersion:
        return true;
    }
    return false;
}

QString operationName(HostOperation op)
{
    // These names also appear in refusal texts and in the fake bridge's calls, so changing one
    // changes what tests read.
    switch (op) {
    case HostOperation::InvokeCommand: return QStringLiteral("invoke");
    case HostOperation::SetFullscreen: return QStringLiteral("window.setFullscreen");
    case HostOperation::IsFullscreen: return QStringLiteral("window.isFullscreen");
    case HostOperation::IsFocused: return QStringLiteral("window.isFocused");
    case HostOperation::WindowEvents: return QStringLiteral("window.listen");
    case HostOperation::Unminimize: return QStringLiteral("window.unminimize");
    case HostOperation::Show: return QStringLiteral("window.show");
    case HostOperation::Focus: return QStringLiteral("window.setFocus");
    case HostOperation::DestroyWindow: return QStringLiteral("window.destroy");
    case HostOperation::StartDragging: return QStringLiteral("window.startDragging");
    case HostOperation::CurrentMonitor: return QStringLiteral("window.currentMonitor");
    case HostOperation::WindowByLabel: return QStringLiteral("window.getByLabel");
    case HostOperation::EmitEvent: return QStringLiteral("event.emit");
    case HostOperation::EmitTo: return QStringLiteral("event.emitTo");
    case HostOperation::Listen: return QStringLiteral("event.listen");
    case HostOperation::OpenExternal: return QStringLiteral("opener.openUrl");
    case HostOperation::AppVersion: return QStringLiteral("app.version");
    case HostOperation::UpdateCheck: return QStringLiteral("updater.check");
    case HostOperation::UpdateInstall: return QStringLiteral("updater.downloadAndInstall");
    case HostOperation::Restart: return QStringLiteral("process.restart");
    case HostOperation::SaveFileDialog: return QStringLiteral("dialog.save");
    case HostOperation::OpenFileDialog: return QStringLiteral("dialog.open");
    case HostOperation::WriteTextFile: return QStringLiteral("fs.writeTextFile");
    case HostOperation::NotificationPermission: return QStringLiteral("notification.isPermissionGranted");
    case HostOperation::RequestNotificationPermission: return QStringLiteral("notification.requestPermission");
    case HostOperation::SendNotification: return QStringLiteral("notification.notify");
    }
    return QString();
}

// The text is never empty, which matters because HostResult counts an empty error as success. A
// restart asked by "float" gives: process.restart not allowed for window "float". Both values are
// filled in by one arg call, so a label containing %1 is not replaced again.
HostResult HostBridge::refusal(HostOperation op) const
{
    return HostResult::failure(QStringLiteral("%1 not allowed for window \"%2\"")
                                   .arg(operationName(op), label()));
}

QFuture<HostResult> readyResult(HostResult result)
{
    QPromise<HostResult> promise;
    promise.start();
    promise.addResult(std::move(result));
    // Must come before the promise goes out of scope: a QPromise destroyed unfinished cancels its
    // future, and whenReady calls no handler for a cancelled one.
    promise.finish();
    return promise.future();
}

} // namespace elmiro
