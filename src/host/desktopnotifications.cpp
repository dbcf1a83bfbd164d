/*
 * Shows desktop notifications, through the D-Bus notification service or, on Windows, through
 * balloons of a notification-area icon; the platform is chosen at compile time. On D-Bus the
 * body's form depends on whether the server reads markup, which m_bodyMarkup holds once a
 * capabilities reply has arrived. Until then send() queues notifications, and the reply posts or
 * drops them. On Windows the icon is added in the constructor, and the other methods depend on
 * whether that succeeded.
 */
#include "desktopnotifications.h"

#include "appconfig.h"

#include <QCoreApplication>
#include <QPromise>

#if !defined(Q_OS_WIN)
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#else
#include <QGuiApplication>
#include <shellapi.h>
#include <windows.h>
#endif

namespace elmiro {

#if !defined(Q_OS_WIN)

namespace {

constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kPath[] = "/org/freedesktop/Notifications";
constexpr char kInterface[] = "org.freedesktop.Notifications";
// A service that does not answer within this time counts as an error: unavailable for
// isAvailable(), and a dropped queue for send().
constexpr int kCallTimeoutMs = 5000;

// Only builds the message; the caller adds the arguments and sends it.
QDBusMessage call(const char* method)
{
    return QDBusMessage::createMethodCall(QLatin1StringView(kService), QLatin1StringView(kPath),
                                          QLatin1StringView(kInterface), QLatin1StringView(method));
}

// Servers that speak markup read "<", ">" and "&" in the body as markup; catalogue
// titles are plain text.
QString escapeMarkup(const QString& text)
{
    QString out = text;
    // The ampersand must go first: after the others it would escape their output again, turning
    // "&lt;" into "&amp;lt;".
    out.replace(u'&', QLatin1StringView("&amp;"));
    out.replace(u'<', QLatin1StringView("&lt;"));
    out.replace(u'>', QLatin1StringView("&gt;"));
    return out;
}

} // namespace

DesktopNotifications::DesktopNotifications(QObject* parent)
    : DesktopNotifications(QDBusConnection::sessionBus(), parent)
{}

DesktopNotifications::DesktopNotifications(const QDBusConnection& bus, QObject* parent)
    : QObject(parent)
    , m_bus(bus)
{}

DesktopNotifications::~DesktopNotifications() = default;

// Asks the service itself, since a connected bus does not prove that a notification server
// answers. A good reply also settles m_bodyMarkup, so a later send() can post at once.
QFuture<HostResult> DesktopNotifications::isAvailable()
{
    if (!m_bus.isConnected())
        return readyResult(HostResult::ok(false));
    // Shared with the reply handler, because the promise must outlive this method. If this object
    // is destroyed before the reply, the handler goes with it and the future is cancelled.
    auto promise = std::make_shared<QPromise<HostResult>>();
    promise->start();
    auto* watcher =
        new QDBusPendingCallWatcher(m_bus.asyncCall(call("GetCapabilities"), kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, promise](QDBusPendingCallWatcher* w) {
                const QDBusPendingReply<QStringList> reply = *w;
                if (!reply.isError())
                    m_bodyMarkup = reply.value().contains(QLatin1StringView("body-markup"));
                promise->addResult(HostResult::ok(!reply.isError()));
                promise->finish();
                // Deleted later because the watcher is still emitting the signal handled here.
                w->deleteLater();
            });
    return promise->future();
}

// Success means the notification was accepted for sending, not that it was shown: a failed
// capabilities query or a refusal by the server is not reported back.
HostResult DesktopNotifications::send(const QString& title, const QString& body)
{
    if (!m_bus.isConnected())
        return HostResult::failure(QStringLiteral("no session bus"));
    // Tests whether the answer is known, not what it is; a known "no markup" also posts directly.
    if (m_bodyMarkup.has_value()) {
        post(title, body);
        return HostResult::ok();
    }
    // The body's form depends on what the service understands: ask once, then send.
    m_waiting.append({title, body});
    queryCapabilities();
    return HostResult::ok();
}

// However many notifications are waiting, one query runs at a time, and its reply serves the whole
// queue.
void DesktopNotifications::queryCapabilities()
{
    if (m_querying)
        return;
    m_querying = true;
    auto* watcher =
        new QDBusPendingCallWatcher(m_bus.asyncCall(call("GetCapabilities"), kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<QStringList> reply = *w;
        w->deleteLater();
        m_querying = false;
        // The queue is emptied before the error check, so a failed query leaves nothing behind.
        // m_bodyMarkup stays unset then, and the next send() asks again.
        const auto waiting = std::exchange(m_waiting, {});
        if (reply.isError())
            return; // no service: the notifications are dropped
        m_bodyMarkup = reply.value().contains(QLatin1StringView("body-markup"));
        for (const auto& [title, body] : waiting)
            post(title, body);
    });
}

// m_bodyMarkup must hold a value, as it is dereferenced here; both callers make sure of it.
void DesktopNotifications::post(const QString& title, const QString& body)
{
    QDBusMessage message = call("Notify");
    const QString appId = QString::fromLatin1(kAppIdentifier);
    // The server finds our launcher entry, and with it our name and icon, by the hint.
    const QVariantMap hints{{QStringLiteral("desktop-entry"), appId}};
    // The order and types of the arguments form the D-Bus signature of Notify, so the zero has to
    // be unsigned. Zero replaces no earlier notification.
    message << QString::fromLatin1(kProductName)                            // app_name
            << 0u                                                           // replaces_id
            << appId                                                        // app_icon: themed
            << title                                                        // summary: never markup
            << (*m_bodyMarkup ? escapeMarkup(body) : body) << QStringList() // actions
            << hints
            << -1; // expire_timeout: the server's default
    // Sent without waiting for a reply, so the notification's id is not kept.
    m_bus.send(message);
}

#else // Q_OS_WIN

// A hidden notification-area icon whose balloons Windows shows as notifications.
struct DesktopNotifications::Tray {
    HWND window = nullptr;
    NOTIFYICONDATAW data{};
    // True once the shell has accepted the icon; sending and removal depend on it.
    bool added = false;
};

DesktopNotifications::DesktopNotifications(QObject* parent)
    : QObject(parent)
    , m_tray(new Tray)
{
    // A message-only window is not visible; it is there because the icon needs a window handle as
    // its owner. If it cannot be created, `added` stays false and send() reports failure.
    m_tray->window = CreateWindowExW(0, L"STATIC", L"Elmiro notifications", 0, 0, 0, 0, 0,
                                     HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!m_tray->window)
        return;
    NOTIFYICONDATAW& d = m_tray->data;
    d.cbSize = sizeof(d);
    d.hWnd = m_tray->window;
    d.uID = 1;
    // The flags tell the shell which fields of the structure are filled in.
    d.uFlags = NIF_ICON | NIF_TIP;
    d.hIcon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    // Without an icon resource in the executable, the system's stock application icon is used.
    if (!d.hIcon)
        d.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    const std::wstring tip = QString::fromLatin1(kProductName).toStdWString();
    wcsncpy_s(d.szTip, tip.c_str(), _TRUNCATE);
    m_tray->added = Shell_NotifyIconW(NIM_ADD, &d);
}

// The icon goes before the window, because it is identified by that window's handle and its id.
DesktopNotifications::~DesktopNotifications()
{
    if (m_tray->added)
        Shell_NotifyIconW(NIM_DELETE, &m_tray->data);
    if (m_tray->window)
        DestroyWindow(m_tray->window);
    delete m_tray;
}

QFuture<HostResult> DesktopNotifications::isAvailable()
{
    return readyResult(HostResult::ok(m_tray->added));
}

HostResult DesktopNotifications::send(const QString& title, const QString& body)
{
    if (!m_tray->added)
        return HostResult::failure(QStringLiteral("the notification area is not available"));
    // A copy, so the stored data keeps the flags and fields it was added with; the same window and
    // id make the shell update the existing icon.
    NOTIFYICONDATAW d = m_tray->data;
    d.uFlags = NIF_INFO;
    d.dwInfoFlags = NIIF_NONE;
    // Text too long for the structure's fixed buffers is cut to fit, terminating null included.
    wcsncpy_s(d.szInfoTitle, title.toStdWString().c_str(), _TRUNCATE);
    wcsncpy_s(d.szInfo, body.toStdWString().c_str(), _TRUNCATE);
    if (!Shell_NotifyIconW(NIM_MODIFY, &d))
        return HostResult::failure(QStringLiteral("the notification was refused"));
    return HostResult::ok();
}

#endif

} // namespace elmiro
