/*
 * Derives one collapsed flag from window width, a temporary override and a stored choice; width
 * changes and toggles both run through change(), which signals only when the flag's value differs
 * afterwards.
 */
#include "layoutstate.h"

#include "storage.h"
#include "windowsession.h"

namespace elmiro {

LayoutState::LayoutState(Storage& storage, QObject* parent)
    : QObject(parent)
    , m_storage(storage)
{
    // The Undefined default tells a missing key from a stored non-boolean: both read as false, but
    // only the latter is marked damaged.
    const QJsonValue stored = storage.readStored(kKey, QJsonValue(QJsonValue::Undefined));
    m_stored = stored == QJsonValue(true);
    if (!stored.isUndefined() && !stored.isBool())
        storage.markDamaged(kKey);
}

LayoutState* LayoutState::create(QQmlEngine* engine, QJSEngine*)
{
    return sessionService<LayoutState>(engine);
}

void LayoutState::change(const std::function<void()>& step)
{
    const bool before = isCollapsed();
    step();
    if (isCollapsed() != before)
        emit collapsedChanged();
}

void LayoutState::setWindowWidth(qreal width)
{
    // The bounds differ: 860 is not narrow, while 640 is still compact.
    const bool narrow = width < kNarrowBelow;
    const bool compact = width <= kCompactUpTo;
    if (narrow == m_narrow && compact == m_compact)
        return;
    change([&] {
        // A resize from 800 to 700 keeps the override; 800 to 900 clears it.
        if (narrow != m_narrow)
            m_narrowOverride = false;
        m_narrow = narrow;
        m_compact = compact;
    });
    emit widthClassChanged();
}

void LayoutState::toggleSidebar()
{
    change([this] {
        if (m_narrow) {
            m_narrowOverride = !m_narrowOverride;
        } else {
            m_stored = !m_stored;
            m_storage.writeStored(kKey, m_stored);
        }
    });
}

} // namespace elmiro
