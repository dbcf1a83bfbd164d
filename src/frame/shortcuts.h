#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QKeyEvent;
class QQuickItem;
class QQuickWindow;

namespace elmiro {

class Router;
class Shell;
class TextScale;

enum class ShortcutAction { None, FocusSearch, OpenSettings, Undo, Enlarge, Shrink, NormalSize };

// The layout's shortcut for a key, given the key's position on a US layout (Qt key code),
// the modifiers and whether the focus is in a text field. The command key is Ctrl or ⌘.
ShortcutAction matchShortcut(int key, Qt::KeyboardModifiers modifiers, bool inTextField);

// The US-layout Qt key at the physical position of a key press, so shortcuts stay where
// they are on Cyrillic layouts. Unknown positions (and platforms that report none) give
// the event's own key.
int physicalKey(const QString& platform, quint32 scanCode, quint32 virtualKey, int key);
int physicalKey(const QKeyEvent& event);

// Inputs, editable text areas and selection lists.
bool isTextField(const QQuickItem* item);

// Takes the keyboard focus from `from` (and the focus scopes above it, up to `upTo` when
// given) back to the window itself, where the window's own keys (the player's) work.
void returnFocusToWindow(QQuickWindow* window, QQuickItem* from, QQuickItem* upTo = nullptr);

// Applies the layout's shortcuts to a window's key presses before its items see them (the
// interface's size, when `scale` is given, in every page, the consent screen's too), and
// lets a press outside the text field that has the keyboard take the keyboard from it, as
// in any desktop application.
class ShortcutFilter : public QObject {
    Q_OBJECT
public:
    ShortcutFilter(QQuickWindow& window, Router& router, Shell& shell, TextScale* scale = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QQuickWindow> m_window;
    Router& m_router;
    Shell& m_shell;
    QPointer<TextScale> m_scale;
};

} // namespace elmiro
