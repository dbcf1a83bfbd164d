#pragma once

#include "hostbridge.h"

#include <QMap>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QUrl>

#include <functional>
#include <optional>

class QWindow;

namespace elmiro {

class EventBus;
class WindowSession;

// The argument record of the "open_float_window" command.
struct FloatWindowArgs {
    QString label;
    QString url;
    QString title;
    QSizeF size;
    QSizeF minSize;
    std::optional<QPointF> position; // only when both x and y are given
    bool focus = false;
};

// Reads the command's arguments; a missing or mistyped one gives an argument error.
std::optional<FloatWindowArgs> parseFloatWindowArgs(const QJsonObject& args, QString* error);

// The main window starts maximised when its outer size exceeds the work area in
// either direction; a window exactly as large as the work area keeps its size.
bool exceedsWorkArea(const QSize& outerSize, const QSize& workArea);

// Shows the window on every virtual desktop: on X11 by its _NET_WM_DESKTOP, set to all
// desktops before it maps and asked of the window manager when it is already shown.
// Wayland and the other systems offer an application no such request: nothing happens.
void showOnAllDesktops(QWindow* window);

// Creates and keeps the application's windows, at most one per label.
class WindowHost : public QObject {
    Q_OBJECT
public:
    // Called for every new window before its QML loads: installs the per-window services.
    using SessionSetup = std::function<void(WindowSession&)>;

    WindowHost(EventBus& bus, QUrl rootQml, SessionSetup setup, QObject* parent = nullptr);
    ~WindowHost() override;

    static QUrl appBaseAddress();   // the packed interface's page, "elmiro://app/index.html"

    // The main window: 1240 × 800, at least 720 × 520, placed by the system.
    WindowSession* createMainWindow(QString* error = nullptr);
    // Brings the main window to the front, restored if minimised; opens it again when
    // only the floating window is left.
    WindowSession* showMainWindow(QString* error = nullptr);

    // The "open_float_window" command. Finishes with an empty result or an error text.
    QFuture<HostResult> openFloatWindow(const QJsonObject& args);
    HostResult openFloatWindowNow(const QJsonObject& args);

    WindowSession* window(const QString& label) const;
    QStringList labels() const { return m_windows.keys(); }
    EventBus& bus() const { return m_bus; }

signals:
    void windowCreated(elmiro::WindowSession* session);
    void windowGone(const QString& label);

private:
    WindowSession* createSession(const QString& label, const QUrl& address, QString* error);
    void applyOversizeRule(WindowSession* session);

    EventBus& m_bus;
    QUrl m_rootQml;
    SessionSetup m_setup;
    QMap<QString, WindowSession*> m_windows;
};

} // namespace elmiro
