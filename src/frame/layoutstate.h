#pragma once

#include <QObject>
#include <QQmlEngine>

#include <functional>

namespace elmiro {

class Storage;

// The sidebar's collapsed state and the window-width classes of the layout. A narrow
// window (under 860 px) hides the sidebar unless the viewer opened it there; that
// choice lives in memory only and lapses when the window crosses the boundary. Wide
// windows follow the stored choice.
class LayoutState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool collapsed READ isCollapsed NOTIFY collapsedChanged FINAL)
    Q_PROPERTY(bool narrow READ isNarrow NOTIFY widthClassChanged FINAL)
    Q_PROPERTY(bool compact READ isCompact NOTIFY widthClassChanged FINAL)

public:
    static constexpr int kNarrowBelow = 860;
    static constexpr int kCompactUpTo = 640;
    static constexpr QLatin1StringView kKey{"sidebar.collapsed"};

    LayoutState(Storage& storage, QObject* parent);
    static LayoutState* create(QQmlEngine* engine, QJSEngine*);

    bool isCollapsed() const { return m_narrow ? !m_narrowOverride : m_stored; }
    bool isNarrow() const { return m_narrow; }
    // Page side insets shrink and the language picker drops its summary up to 640 px.
    bool isCompact() const { return m_compact; }
    bool storedCollapsed() const { return m_stored; }

    void setWindowWidth(qreal width);
    Q_INVOKABLE void toggleSidebar();

signals:
    void collapsedChanged();
    void widthClassChanged();

private:
    void change(const std::function<void()>& step);

    Storage& m_storage;
    bool m_stored = false;
    bool m_narrowOverride = false;
    bool m_narrow = false;
    bool m_compact = false;
};

} // namespace elmiro
