#include "qthostbridge.h"

#include "appconfig.h"
#include "desktopnotifications.h"
#include "eventbus.h"
#include "updater.h"
#include "windowhost.h"
#include "windowsession.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPromise>
#include <QProcess>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickView>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>

namespace elmiro {

namespace {
// The folder the last file dialog chose in (saved to or opened from): the next dialog of
// the session opens there. Not stored: a new start opens in the documents folder again.
QString& lastDialogFolder()
{
    static QString folder;
    return folder;
}
} // namespace

// Answers a file dialog's future once, with the chosen path or null, then goes with the
// dialog. The answer is given from the event loop: never inside the dialog's own signals
// and never from a destructor, so whatever the caller does next finds the dialog, this
// watcher and the window in a sound state.
class FileDialogWatcher : public QObject {
    Q_OBJECT
public:
    FileDialogWatcher(QObject* dialog, const QString& suggestedName, QObject* parent)
        : QObject(parent)
        , m_dialog(dialog)
        , m_promise(std::make_shared<QPromise<HostResult>>())
        , m_suggestedName(suggestedName)
    {
        // The watcher becomes the dialog's owner, so deleting the watcher also deletes the dialog.
        dialog->setParent(this);
        m_promise->start();
        // The dialog is created from QML and known here only as a QObject, so its signals are
        // connected by name, which is checked at run time and not by the compiler.
        connect(dialog, SIGNAL(accepted()), this, SLOT(onAccepted()));
        connect(dialog, SIGNAL(rejected()), this, SLOT(onRejected()));
        // Only a dialog with a suggested name has a name to carry from folder to folder; one that
        // opens a file passes an empty text.
        if (!suggestedName.isEmpty())
            connect(dialog, SIGNAL(currentFolderChanged()), this, SLOT(onFolderChanged()));
    }
    ~FileDialogWatcher() override
    {
        // The window went before the viewer chose: nothing was chosen. Said later, from
        // the event loop; a caller that went with the window hears nothing.
        if (!m_done) {
            // The call is queued on the application object because this watcher is about to be
            // gone, and the lambda's own share of the promise keeps it alive until then.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [promise = m_promise] {
                    promise->addResult(HostResult::ok());
                    promise->finish();
                },
                Qt::QueuedConnection);
        }
    }
    QFuture<HostResult> future() { return m_promise->future(); }
    void fail(const QString& error) { finish(HostResult::failure(error)); }

    // Qt's own dialog joins whatever is typed in its name field to the folder it shows, an
    // absolute path too, and selects that. The join is read back as the viewer meant it,
    // at once, before the dialog acts on the file (asks before replacing one, opens a folder).
    void watchTypedName()
    {
        if (QObject* shown = quickDialog())
            connect(shown, SIGNAL(selectedFileChanged(QUrl)), this, SLOT(onSelectionChanged()));
    }

private slots:
    void onAccepted()
    {
        const QString path = localPath(m_dialog->property("selectedFile").toUrl());
        if (!path.isEmpty())
            lastDialogFolder() = QFileInfo(path).absolutePath();
        finish(!path.isEmpty() ? HostResult::ok(path)
                               : HostResult::failure(QStringLiteral("no local file was chosen")));
    }
    void onSelectionChanged()
    {
        QObject* shown = quickDialog();
        if (m_done || !shown)
            return;
        // The dialog's join is an address without a scheme; a listed file, or the file
        // set here, is a file: address.
        const QUrl selected = shown->property("selectedFile").toUrl();
        const QUrl folder = shown->property("currentFolder").toUrl();
        if (!selected.scheme().isEmpty() || !folder.isLocalFile())
            return;
        const QString joined = selected.toString();
        const QString prefix = folder.path() + u'/';
        if (!joined.startsWith(prefix))
            return;
        const QString path = resolveTypedPath(folder.toLocalFile(), joined.mid(prefix.size()));
        if (!path.isEmpty())
            shown->setProperty("selectedFile", QUrl::fromLocalFile(path));
    }
    void onRejected() { finish(HostResult::ok()); }
    void onFolderChanged()
    {
        // Moving to another folder keeps the name the viewer had (the suggested one at first).
        const QUrl folder = m_dialog->property("currentFolder").toUrl();
        if (!folder.isLocalFile())
            return;
        const QString selected = localPath(m_dialog->property("selectedFile").toUrl());
        QString name = QFileInfo(selected).fileName();
        if (name.isEmpty() || QFileInfo(selected).isDir())
            name = m_suggestedName;
        const QUrl wanted = QUrl::fromLocalFile(QDir(folder.toLocalFile()).filePath(name));
        // After the dialog's own handling of the move, which empties its name field.
        QMetaObject::invokeMethod(
            this,
            [this, wanted, name] {
                if (m_done)
                    return;
                // Qt's own dialog (where the system offers none) keeps the name in its
                // field, and the chosen file follows the field.
                if (QObject* shown = quickDialog())
                    shown->setProperty("fileName", name);
                else
                    m_dialog->setProperty("selectedFile", wanted);
            },
            Qt::QueuedConnection);
    }

private:
    // Qt's own dialog gives a typed name as a bare absolute path, the system's as a file URL.
    static QString localPath(const QUrl& file)
    {
        if (file.isLocalFile())
            return file.toLocalFile();
        // A bare path such as /tmp/a.json has no scheme, so isLocalFile is false for it although
        // it names a local file. Relative paths and other schemes end up as an empty text, which
        // onAccepted reports as a failure.
        if (file.scheme().isEmpty() && QDir::isAbsolutePath(file.path()))
            return file.path();
        return {};
    }

    // Qt's own dialog as the window shows it (in the window's overlay); none when the
    // system's dialog is in use.
    QObject* quickDialog() const
    {
        // This is the property fileDialog sets before opening; a window that is not a Qt Quick one
        // has no overlay to search.
        auto* window = m_dialog->property("parentWindow").value<QWindow*>();
        auto* quick = qobject_cast<QQuickWindow*>(window);
        if (!quick)
            return nullptr;
        // Qt's dialog classes are recognised by name. The overlay holds the popup's visual item,
        // while the dialog object with the fileName property is that item's QObject parent, hence
        // the step from item to parent.
        for (QQuickItem* layer : quick->contentItem()->childItems()) {
            if (!layer->inherits("QQuickOverlay"))
                continue;
            for (QQuickItem* item : layer->childItems())
                if (item->parent() && item->parent()->inherits("QQuickFileDialogImpl"))
                    return item->parent();
        }
        return nullptr;
    }

    // The first result wins: later calls, such as a rejection that follows a failure, find m_done
    // set and change nothing.
    void finish(HostResult result)
    {
        if (m_done)
            return;
        // Set as soon as the answer is queued, not when it is delivered, so that nothing can queue
        // a second one in between.
        m_done = true;
        QMetaObject::invokeMethod(
            this,
            [this, result = std::move(result)] {
                m_promise->addResult(result);
                m_promise->finish();
                // Deletion comes after the promise is finished and takes the dialog along as a
                // child.
                deleteLater();
            },
            Qt::QueuedConnection);
    }

    QObject* m_dialog;
    // Shared with the call queued by the destructor, which runs after this object is gone.
    std::shared_ptr<QPromise<HostResult>> m_promise;
    QString m_suggestedName;
    bool m_done = false;
};

// The host may be null: invoke and windowByLabel test for it. The session is also the QObject
// parent, so the bridge does not outlive it.
QtHostBridge::QtHostBridge(WindowSession* session, WindowHost* host, EventBus& bus)
    : HostBridge(session)
    , m_session(session)
    , m_host(host)
    , m_bus(bus)
{
    session->withView(this, [this](QQuickView& view) {
        // Width and height have separate signals, so a change of both emits resized twice.
        connect(&view, &QWindow::widthChanged, this, &HostBridge::resized);
        connect(&view, &QWindow::heightChanged, this, &HostBridge::resized);
        connect(&view, &QWindow::activeChanged, this,
                [this, &view] { emit focusChanged(view.isActive()); });
        connect(&view, &QWindow::windowStateChanged, this, [this](Qt::WindowState state) {
            emit fullscreenChanged(state == Qt::WindowFullScreen);
        });
    });
}

QString QtHostBridge::label() const
{
    return m_session->label();
}

QFuture<HostResult> QtHostBridge::invoke(const QString& command, const QJsonObject& args)
{
    // This is the one command known here. Without a host it falls through and is reported as not
    // found, like an unknown name.
    if (command == u"open_float_window" && m_host)
        return m_host->openFloatWindow(args);
    return readyResult(HostResult::failure(QStringLiteral("command %1 not found").arg(command)));
}

void QtHostBridge::setFullscreen(bool on)
{
    QQuickView* view = m_session->view();
    // Besides saving work, this protects the remembered state: a second request for fullscreen
    // would otherwise read the flag from a window that is already fullscreen and forget that it
    // was maximized.
    if (on == isFullscreen())
        return;
    if (on) {
        // Read before showFullScreen, which replaces the window's states. A maximized window
        // therefore returns to maximized when fullscreen ends, and another one to its normal size.
        m_maximizedBeforeFullscreen = view->windowStates() & Qt::WindowMaximized;
        view->showFullScreen();
    } else if (m_maximizedBeforeFullscreen) {
        view->showMaximized();
    } else {
        view->showNormal();
    }
}

bool QtHostBridge::isFullscreen() const
{
    // The states are a set of flags, so the fullscreen bit is tested on its own and not by
    // comparing the whole value.
    return m_session->view()->windowStates() & Qt::WindowFullScreen;
}

bool QtHostBridge::isFocused() const
{
    return m_session->view()->isActive();
}

HostResult QtHostBridge::unminimize()
{
    if (!permits(HostOperation::Unminimize))
        return refusal(HostOperation::Unminimize);
    QQuickView* view = m_session->view();
    // Only the minimized bit is cleared, so a window that was maximized before it was minimized
    // comes back maximized.
    view->setWindowStates(view->windowStates() & ~Qt::WindowMinimized);
    return HostResult::ok();
}

HostResult QtHostBridge::show()
{
    if (!permits(HostOperation::Show))
        return refusal(HostOperation::Show);
    m_session->view()->show();
    return HostResult::ok();
}

HostResult QtHostBridge::focus()
{
    if (!permits(HostOperation::Focus))
        return refusal(HostOperation::Focus);
    m_session->view()->raise();
    // Raising changes the stacking order and activation asks for the keyboard focus. The window
    // system may decline, so success here means that the request was made.
    m_session->view()->requestActivate();
    return HostResult::ok();
}

void QtHostBridge::destroyWindow()
{
    m_session->destroyWindow();
}

void QtHostBridge::startDragging()
{
    m_session->view()->startSystemMove();
}

void QtHostBridge::startResizing(Qt::Edges edges)
{
    // A resize needs at least one edge to pull, so an empty set is ignored.
    if (edges)
        m_session->view()->startSystemResize(edges);
}

std::optional<MonitorInfo> QtHostBridge::currentMonitor() const
{
    const QScreen* screen = m_session->view()->screen();
    if (!screen)
        return std::nullopt;
    // Qt gives screen sizes in device-independent pixels. At a scale of 1.5 a width of 1280
    // becomes 1920, and fractions are rounded to the nearest whole pixel.
    const double scale = screen->devicePixelRatio();
    auto physical = [scale](const QRect& r) {
        return QRect(qRound(r.x() * scale), qRound(r.y() * scale), qRound(r.width() * scale),
                     qRound(r.height() * scale));
    };
    return MonitorInfo{physical(screen->geometry()), physical(screen->availableGeometry()), scale};
}

QPointer<WindowHandle> QtHostBridge::windowByLabel(const QString& label) const
{
    return m_host ? m_host->window(label) : nullptr;
}

void QtHostBridge::emitEvent(const QString& name, const QJsonValue& payload)
{
    m_bus.emitAll(name, payload);
}

void QtHostBridge::emitTo(const QString& label, const QString& name, const QJsonValue& payload)
{
    m_bus.emitTo(label, name, payload);
}

Unsubscribe QtHostBridge::listen(const QString& name, QObject* context, EventListener listener)
{
    // The subscription is made under this window's own label, which is how the bus can tell its
    // listeners from those of other windows.
    return m_bus.listen(label(), name, context, std::move(listener));
}

HostResult QtHostBridge::openExternal(const QUrl& address)
{
    if (!permits(HostOperation::OpenExternal))
        return refusal(HostOperation::OpenExternal);
    // QUrl keeps schemes in lower case, so an address typed as HTTPS passes too, while http, file
    // and mailto addresses are refused before the desktop sees them.
    if (!address.isValid() || address.scheme() != u"https" || address.host().isEmpty())
        return HostResult::failure(QStringLiteral("only https addresses can be opened"));
    if (!QDesktopServices::openUrl(address))
        return HostResult::failure(QStringLiteral("no program to open the address"));
    return HostResult::ok();
}

QString QtHostBridge::appVersion() const
{
    // The qualified name is needed: a plain appVersion() would find this member first and call
    // itself without end.
    return elmiro::appVersion();
}

QFuture<HostResult> QtHostBridge::checkForUpdate()
{
    if (!permits(HostOperation::UpdateCheck))
        return readyResult(refusal(HostOperation::UpdateCheck));
    QString error;
    // When there is no updater, the null pointer comes with the reason in error, which is passed
    // on as an already answered future.
    Updater* updater = Updater::shared(&error);
    return updater ? updater->check() : readyResult(HostResult::failure(error));
}

QFuture<HostResult> QtHostBridge::downloadAndInstallUpdate()
{
    // Installing has a permission of its own, so a window may be allowed to check for updates
    // without being allowed to install them.
    if (!permits(HostOperation::UpdateInstall))
        return readyResult(refusal(HostOperation::UpdateInstall));
    QString error;
    Updater* updater = Updater::shared(&error);
    return updater ? updater->downloadAndInstall() : readyResult(HostResult::failure(error));
}

HostResult QtHostBridge::restart()
{
    if (!permits(HostOperation::Restart))
        return refusal(HostOperation::Restart);
    // The path read at start: after an update the system no longer names the old file.
    QProcess next;
    next.setProgram(installedExecutablePath());
    // The first argument is the program's own name, which setProgram already supplies; the others
    // are passed on unchanged.
    next.setArguments(QCoreApplication::arguments().mid(1));
    // The new copy waits for this one to let the library go instead of handing over to it.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The new process learns from this variable which process id to wait for.
    env.insert(QString::fromLatin1(kRestartVariable),
               QString::number(QCoreApplication::applicationPid()));
    next.setProcessEnvironment(env);
    // A detached process keeps running when this one ends. If it cannot be started, the function
    // returns before exit and the present copy stays in use.
    if (!next.startDetached())
        return HostResult::failure(QStringLiteral("could not start the application again: ")
                                   + next.errorString());
    // This only asks the event loop to stop, so the caller still receives the result before the
    // application ends.
    QCoreApplication::exit(0);
    return HostResult::ok();
}

QFuture<HostResult> QtHostBridge::saveFileDialog(const QString& defaultName, const QString& title)
{
    if (!permits(HostOperation::SaveFileDialog))
        return readyResult(refusal(HostOperation::SaveFileDialog));
    return fileDialog(true, defaultName, title);
}

QFuture<HostResult> QtHostBridge::openFileDialog(const QString& title)
{
    if (!permits(HostOperation::OpenFileDialog))
        return readyResult(refusal(HostOperation::OpenFileDialog));
    return fileDialog(false, QString(), title);
}

QFuture<HostResult> QtHostBridge::fileDialog(bool save, const QString& defaultName,
                                             const QString& title)
{
    QQmlEngine* engine = m_session->engine();
    if (!engine)
        return readyResult(HostResult::failure(QStringLiteral("the window is closing")));
    QQmlComponent component(
        engine, QUrl(QStringLiteral("qrc:/qt/qml/Elmiro/Host/qml/JsonFileDialog.qml")));
    QObject* dialog = component.create();
    if (!dialog)
        return readyResult(HostResult::failure(QStringLiteral("the file dialog is not available: ")
                                               + component.errorString()));
    const QString documents =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString& last = lastDialogFolder();
    const QString start = !last.isEmpty() && QFileInfo(last).isDir() ? last
                          : QDir(documents).exists()                ? documents
                                                                    : QDir::homePath();
    dialog->setProperty("parentWindow", QVariant::fromValue<QWindow*>(m_session->view()));
    dialog->setProperty("title", title);
    dialog->setProperty("currentFolder", QUrl::fromLocalFile(start));
    if (save) {
        dialog->setProperty("fileMode", 2); // FileDialog.SaveFile
        // Qt's own word, in the interface language through Qt's translations.
        dialog->setProperty("acceptLabel", QCoreApplication::translate("QPlatformTheme", "Save"));
        // The default name, offered in the folder the dialog opens in.
        dialog->setProperty("selectedFile", QUrl::fromLocalFile(QDir(start).filePath(defaultName)));
    }
    auto* watcher = new FileDialogWatcher(dialog, save ? defaultName : QString(), this);
    QFuture<HostResult> future = watcher->future();
    QMetaObject::invokeMethod(dialog, "open");
    // A dialog that could not be shown (no platform dialog and no Qt Quick one) would
    // otherwise never answer.
    if (!dialog->property("visible").toBool())
        watcher->fail(QStringLiteral("the file dialog could not be shown"));
    else if (save)
        watcher->watchTypedName();
    return future;
}

QFuture<HostResult> QtHostBridge::writeTextFile(const QString& path, const QString& text)
{
    if (!permits(HostOperation::WriteTextFile))
        return readyResult(refusal(HostOperation::WriteTextFile));
    // The file is written during this call, on the caller's thread; the future only wraps a result
    // that is already known.
    return readyResult(writeTextFileAtomically(path, text));
}

DesktopNotifications* QtHostBridge::notifications()
{
    // Created on first use and then kept, with the bridge as its parent, so windows that never
    // notify do not pay for it.
    if (!m_notifications)
        m_notifications = new DesktopNotifications(this);
    return m_notifications;
}

QFuture<HostResult> QtHostBridge::isNotificationPermissionGranted()
{
    if (!permits(HostOperation::NotificationPermission))
        return readyResult(refusal(HostOperation::NotificationPermission));
    return notifications()->isAvailable();
}

QFuture<HostResult> QtHostBridge::requestNotificationPermission()
{
    if (!permits(HostOperation::RequestNotificationPermission))
        return readyResult(refusal(HostOperation::RequestNotificationPermission));
    // The system has no separate grant: a service that answers is a yes.
    return notifications()->isAvailable().then([](const HostResult& available) {
        // Both a failed query and a service reported as absent come out as "denied"; the future
        // itself still succeeds.
        return HostResult::ok(available.isOk() && available.value.toBool()
                                  ? QStringLiteral("granted")
                                  : QStringLiteral("denied"));
    });
}

HostResult QtHostBridge::sendNotification(const QString& title, const QString& body)
{
    if (!permits(HostOperation::SendNotification))
        return refusal(HostOperation::SendNotification);
    return notifications()->send(title, body);
}

QString resolveTypedPath(const QString& folder, const QString& typed)
{
    if (typed.isEmpty())
        return {};
    QString path = typed;
    if (typed.startsWith(QLatin1StringView("file:///"))) {
        path = QUrl(typed).toLocalFile(); // pasted from a file manager
    } else if (typed == u'~' || typed.startsWith(QLatin1StringView("~/"))) {
        path = QDir::homePath() + typed.mid(1);
    } else if (!QDir::isAbsolutePath(typed)) {
        path = QDir(folder).filePath(typed);
    }
    return QDir::cleanPath(path);
}

// Writes to a temporary file that takes the place of the target only at commit. A return before
// that point discards the temporary file and leaves an existing target as it was.
HostResult writeTextFileAtomically(const QString& path, const QString& text)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return HostResult::failure(file.errorString());
    const QByteArray bytes = text.toUtf8();
    // Compared in bytes, not characters: "é" is one character but two bytes in UTF-8. A failed
    // write gives -1 and so differs as well.
    if (file.write(bytes) != bytes.size())
        return HostResult::failure(file.errorString());
    // Some write errors show only here, so success is not reported until the commit has gone
    // through.
    if (!file.commit())
        return HostResult::failure(file.errorString());
    return HostResult::ok();
}

} // namespace elmiro

#include "qthostbridge.moc"
