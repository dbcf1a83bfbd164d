/*
 * Watches the key presses of the window that holds the scope and moves the focus itself on Tab and
 * Shift+Tab. The filter follows the scope from window to window, while the active flag and the
 * scope's visibility are checked at each key press. Where no target is found inside, the key takes
 * its usual way.
 */
#include "focustrap.h"

#include <QKeyEvent>
#include <QQuickWindow>

namespace elmiro {

FocusTrap::FocusTrap(QObject* parent)
    : QObject(parent)
{
}

void FocusTrap::setScope(QQuickItem* scope)
{
    if (m_scope == scope)
        return;
    if (m_scope)
        disconnect(m_scope, nullptr, this, nullptr);
    m_scope = scope;
    if (m_scope)
        connect(m_scope, &QQuickItem::windowChanged, this, &FocusTrap::watch);
    // The scope may already be in a window, and no windowChanged would come for that one.
    watch();
    emit scopeChanged();
}

void FocusTrap::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    emit activeChanged();
}

void FocusTrap::watch()
{
    QQuickWindow* window = m_scope ? m_scope->window() : nullptr;
    if (window == m_window)
        return;
    // The old window loses the filter first, so only the scope's present window is watched.
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
}

QQuickItem* FocusTrap::nextInside(QQuickItem* scope, QQuickItem* from, bool forward)
{
    if (!scope)
        return nullptr;
    const auto inside = [scope](QQuickItem* item) {
        return item && (item == scope || scope->isAncestorOf(item));
    };
    // Started outside, the walk enters the scope at its edge.
    QQuickItem* start = inside(from) ? from : scope;
    QQuickItem* item = start;
    QQuickItem* first = nullptr;
    // The chain is a ring over the window's items; once round it is enough.
    for (;;) {
        // With A, B and C inside and X outside, Tab from C steps over X and returns A.
        item = item->nextItemInFocusChain(forward);
        // The walk may begin at a scope that is no tab stop itself and so never comes round again;
        // meeting the first item reached ends it then.
        if (!item || item == start || item == first)
            break;
        if (!first)
            first = item;
        if (inside(item) && item != scope)
            return item;
    }
    return nullptr;
}

bool FocusTrap::eventFilter(QObject* watched, QEvent* event)
{
    if (m_active && m_scope && m_scope->isVisible() && watched == m_window &&
        event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
        // Shift+Tab can arrive as Key_Backtab or as Key_Tab with Shift held.
        const bool backtab = key->key() == Qt::Key_Backtab ||
                             (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
        if ((tab || backtab) && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            if (QQuickItem* next = nextInside(m_scope, m_window->activeFocusItem(), tab)) {
                next->forceActiveFocus(tab ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                // Consumes the key, or the window would move the focus a second time.
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace elmiro
