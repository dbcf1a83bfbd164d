#include "windowkeys.h"

#include "playerprotocol.h"
#include "shortcuts.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QTimer>

namespace elmiro::player {

namespace {

bool isWithin(QQuickItem* item, QQuickItem* ancestor)
{
    for (QQuickItem* i = item; i; i = i->parentItem()) {
        if (i == ancestor)
            return true;
    }
    return false;
}

} // namespace

WindowKeys::WindowKeys(QObject* parent)
    : QObject(parent)
{
}

WindowKeys::~WindowKeys()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

void WindowKeys::setTarget(QObject* target)
{
    if (m_target == target)
        return;
    m_target = target;
    emit targetChanged();
}

void WindowKeys::setWebView(QQuickItem* view)
{
    if (m_webView == view)
        return;
    m_webView = view;
    emit webViewChanged();
}

void WindowKeys::setAnchorItem(QQuickItem* item)
{
    if (m_anchor == item)
        return;
    m_anchor = item;
    emit anchorChanged();
    if (item) {
        attach(item->window());
        connect(item, &QQuickItem::windowChanged, this, &WindowKeys::attach,
                Qt::UniqueConnection);
    }
}

void WindowKeys::attach(QQuickWindow* window)
{
    if (m_window == window)
        return;
    if (m_window) {
        m_window->removeEventFilter(this);
        disconnect(m_focusConnection);
    }
    m_window = window;
    if (!window)
        return;
    window->installEventFilter(this);
    m_focusConnection = connect(window, &QQuickWindow::activeFocusItemChanged, this,
                                &WindowKeys::focusMoved);
}

bool WindowKeys::isBlocked(QQuickWindow* window, int key)
{
    if (!window)
        return true;
    QQuickItem* focus = window->activeFocusItem();
    if (focus) {
        if (isTextField(focus))
            return true;
        if (key == Qt::Key_Space && focus->inherits("QQuickAbstractButton"))
            return true;
        if (key == Qt::Key_Space && focus->property("isLink").toBool())
            return true;
        // Inside one of our own dialogs (drawn in the page, not as a popup).
        for (QQuickItem* i = focus; i; i = i->parentItem()) {
            if (i->property("blocksPlayerKeys").toBool())
                return true;
        }
    }
    // Popups open in the window's overlay: a dialog keeps every key, a menu or drop-down
    // the keys it moves and chooses with, a tooltip none.
    QQuickItem* content = window->contentItem();
    if (!content)
        return false;
    for (QQuickItem* child : content->childItems()) {
        if (!child->inherits("QQuickOverlay"))
            continue;
        for (QQuickItem* item : child->childItems()) {
            if (!item->isVisible())
                continue;
            switch (popupKind(item)) {
            case PopupKind::Tooltip:
                break;
            case PopupKind::Menu:
                if (isMenuKey(key))
                    return true;
                break;
            case PopupKind::Dialog:
                return true;
            }
        }
    }
    return false;
}

WindowKeys::PopupKind WindowKeys::popupKind(const QQuickItem* overlayItem)
{
    // A popup's item is its child object; a dimmer behind a modal popup is one too.
    const QObject* popup = overlayItem->parent();
    if (!popup || !popup->inherits("QQuickPopup"))
        return PopupKind::Dialog;
    if (popup->inherits("QQuickToolTip"))
        return PopupKind::Tooltip;
    if (popup->inherits("QQuickDialog") || popup->property("modal").toBool())
        return PopupKind::Dialog;
    return PopupKind::Menu;
}

bool WindowKeys::isMenuKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Escape:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

bool WindowKeys::eventFilter(QObject* watched, QEvent* event)
{
    // A window on its way out is no longer a Qt Quick window: nothing to do then.
    if (!qobject_cast<QQuickWindow*>(watched) || watched != m_window.get())
        return false;
    if (event->type() == QEvent::MouseMove) {
        emit pointerMoved(static_cast<QMouseEvent*>(event)->scenePosition());
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
        m_sinceTab.start();
        return false;
    }
    // Keys inside the frame belong to the player page (it was reached by Tab).
    if (!m_target || (m_webView && isWithin(m_window->activeFocusItem(), m_webView)))
        return false;
    bool consumed = false;
    // Matched by the key's place on the keyboard, so the letters work on any layout.
    const int physical = physicalKey(*key);
    QMetaObject::invokeMethod(m_target, "handleKey", Q_RETURN_ARG(bool, consumed),
                              Q_ARG(int, physical), Q_ARG(int, int(key->modifiers())),
                              Q_ARG(bool, isBlocked(m_window, physical)));
    if (consumed)
        key->accept();
    return consumed;
}

void WindowKeys::focusMoved()
{
    if (!m_window || !m_webView || !isWithin(m_window->activeFocusItem(), m_webView))
        return;
    // After the event that moved the focus has finished.
    QTimer::singleShot(0, this, [this] {
        if (!m_window || !m_webView || !isWithin(m_window->activeFocusItem(), m_webView))
            return;
        const qint64 since = m_sinceTab.isValid() ? m_sinceTab.elapsed() : -1;
        if (keepsFrameFocus(since))
            return;
        emit playerClick();
        // Focus scopes inside the web view would keep it: cleared up to the view.
        returnFocusToWindow(m_window, m_window->activeFocusItem(), m_webView);
    });
}

} // namespace elmiro::player
