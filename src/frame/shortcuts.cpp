#include "shortcuts.h"

#include "router.h"
#include "shell.h"
#include "textscale.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace elmiro {

ShortcutAction matchShortcut(int key, Qt::KeyboardModifiers modifiers, bool inTextField)
{
    const bool command = modifiers & (Qt::ControlModifier | Qt::MetaModifier);
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool alt = modifiers & Qt::AltModifier;
    if (command) {
        switch (key) {
        case Qt::Key_K:
            return ShortcutAction::FocusSearch;
        case Qt::Key_Comma:
            return ShortcutAction::OpenSettings;
        case Qt::Key_Z:
            return shift || inTextField ? ShortcutAction::None : ShortcutAction::Undo;
        // "+" is Shift+"=" on most layouts, and a key of its own on the keypad.
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            return alt ? ShortcutAction::None : ShortcutAction::Enlarge;
        case Qt::Key_Minus:
        case Qt::Key_Underscore:
            return alt ? ShortcutAction::None : ShortcutAction::Shrink;
        case Qt::Key_0:
            return alt || shift ? ShortcutAction::None : ShortcutAction::NormalSize;
        default:
            return ShortcutAction::None;
        }
    }
    if (key == Qt::Key_Slash && !shift && !alt && !inTextField)
        return ShortcutAction::FocusSearch;
    return ShortcutAction::None;
}

// Looks the code up in the running platform's column. On Windows, scan code 0x25 gives Key_K even
// when a Cyrillic layout produces another letter there; under X11 or Wayland the same position is
// 45.
int physicalKey(const QString& platform, quint32 scanCode, quint32 virtualKey, int key)
{
    struct Position {
        int key;
        quint32 windows;  // set-1 scan code
        quint32 xkb;      // evdev key code + 8
        quint32 mac;      // kVK_ANSI_* virtual key
    };
    // The layout's shortcuts and the player's keys. Windows reports the arrows with the
    // extended-key bit (0x100).
    static constexpr Position positions[] = {
        {Qt::Key_K, 0x25, 45, 0x28},          {Qt::Key_Z, 0x2C, 52, 0x06},
        {Qt::Key_Comma, 0x33, 59, 0x2B},      {Qt::Key_Slash, 0x35, 61, 0x2C},
        {Qt::Key_Period, 0x34, 60, 0x2F},     {Qt::Key_F, 0x21, 41, 0x03},
        {Qt::Key_J, 0x24, 44, 0x26},          {Qt::Key_L, 0x26, 46, 0x25},
        {Qt::Key_M, 0x32, 58, 0x2E},          {Qt::Key_Space, 0x39, 65, 0x31},
        {Qt::Key_Escape, 0x01, 9, 0x35},      {Qt::Key_Left, 0x14B, 113, 0x7B},
        {Qt::Key_Right, 0x14D, 114, 0x7C},
    };
    // Selects the column to compare; it stays null on a platform the table does not cover, and the
    // event's own key is returned.
    quint32 Position::*field = nullptr;
    quint32 code = scanCode;
    if (platform == u"windows") {
        field = &Position::windows;
    } else if (platform == u"xcb" || platform.startsWith(u"wayland")) {
        field = &Position::xkb;
    } else if (platform == u"cocoa") {
        field = &Position::mac;
        // Qt has no usable scan code on macOS, but the virtual key there stands for a position.
        code = virtualKey;
    }
    if (!field || code == 0)
        return key;
    for (const Position& p : positions)
        if (p.*field == code)
            return p.key;
    return key;
}

// Keypad presses skip the table and keep their own key, except the slash: as Key_unknown it
// matches no shortcut.
int physicalKey(const QKeyEvent& event)
{
    // The keypad's slash is a key of its own.
    if (event.modifiers() & Qt::KeypadModifier)
        return event.key() == Qt::Key_Slash ? Qt::Key_unknown : event.key();
    return physicalKey(QGuiApplication::platformName(), event.nativeScanCode(),
                       event.nativeVirtualKey(), event.key());
}

bool isTextField(const QQuickItem* item)
{
    if (!item)
        return false;
    // Tested by class name because these classes are private to Qt Quick; inherits() also accepts
    // types derived from them.
    if (item->inherits("QQuickTextInput") || item->inherits("QQuickComboBox"))
        return true;
    // Read-only text takes no typing, so the shortcuts keep working while it has the focus.
    if (item->inherits("QQuickTextEdit"))
        return !item->property("readOnly").toBool();
    return false;
}

void returnFocusToWindow(QQuickWindow* window, QQuickItem* from, QQuickItem* upTo)
{
    if (!window)
        return;
    // Focus scopes would keep it: clear the chain first.
    for (QQuickItem* i = from; i; i = i->parentItem()) {
        // `upTo` itself is cleared before the walk stops; when it is null the walk runs to the
        // root item.
        i->setFocus(false);
        if (i == upTo)
            break;
    }
    if (QQuickItem* content = window->contentItem())
        content->forceActiveFocus();
}

ShortcutFilter::ShortcutFilter(QQuickWindow& window, Router& router, Shell& shell,
                               TextScale* scale)
    : QObject(&window)
    , m_window(&window)
    , m_router(router)
    , m_shell(shell)
    , m_scale(scale)
{
    window.installEventFilter(this);
}

bool ShortcutFilter::eventFilter(QObject* watched, QEvent* event)
{
    // A window on its way out is no longer a Qt Quick window: nothing to do then.
    if (!qobject_cast<QQuickWindow*>(watched) || watched != m_window.get())
        return false;
    if (event->type() == QEvent::MouseButtonPress) {
        // Before the press reaches its item, which may take the focus for itself.
        QQuickItem* focus = m_window->activeFocusItem();
        const QPointF at = static_cast<QMouseEvent*>(event)->scenePosition();
        if (isTextField(focus) && !focus->contains(focus->mapFromScene(at)))
            returnFocusToWindow(m_window, focus);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const ShortcutAction action = matchShortcut(physicalKey(*key), key->modifiers(),
                                                isTextField(m_window->activeFocusItem()));
    // The interface's size everywhere, the consent screen included: it is read first.
    switch (action) {
    case ShortcutAction::Enlarge:
    case ShortcutAction::Shrink:
    case ShortcutAction::NormalSize:
        if (!m_scale)
            return false;
        if (action == ShortcutAction::Enlarge)
            m_scale->enlarge();
        else if (action == ShortcutAction::Shrink)
            m_scale->shrink();
        else
            m_scale->reset();
        return true;
    default:
        break;
    }
    // The others only in the layout: not on the consent screen, not on the floating page.
    if (!m_router.inLayout() || !m_shell.isGateOpen())
        return false;
    switch (action) {
    case ShortcutAction::None:
    case ShortcutAction::Enlarge:
    case ShortcutAction::Shrink:
    case ShortcutAction::NormalSize:
        return false;
    case ShortcutAction::FocusSearch:
        emit m_shell.focusSearchRequested();
        return true;
    case ShortcutAction::OpenSettings:
        m_router.push(QStringLiteral("/settings"));
        return true;
    case ShortcutAction::Undo:
        return m_shell.undoLast();
    }
    return false;
}

} // namespace elmiro
