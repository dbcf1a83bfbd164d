#pragma once

#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTimer>

namespace elmiro {

// Keeps one row of a ListView at a place in its box: whenever the row's index, the view's
// rows or its height change, the view scrolls so that the row's top sits `fraction` of the
// box's height below the box's top, as far as the rows reach. The view is moved once its
// rows have settled (after the change that asked for it, never while it makes or drops
// rows), and only then: between two changes the viewer scrolls freely.
class ListPlacement : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* view READ view WRITE setView NOTIFY viewChanged FINAL)
    Q_PROPERTY(int index READ index WRITE setIndex NOTIFY indexChanged FINAL)
    Q_PROPERTY(double fraction READ fraction WRITE setFraction NOTIFY fractionChanged FINAL)

public:
    explicit ListPlacement(QObject* parent = nullptr);

    QQuickItem* view() const { return m_view; }
    void setView(QQuickItem* view);
    int index() const { return m_index; }
    void setIndex(int index);
    double fraction() const { return m_fraction; }
    void setFraction(double fraction);

signals:
    void viewChanged();
    void indexChanged();
    void fractionChanged();

private slots:
    void schedule();

private:
    void place();

    QPointer<QQuickItem> m_view;
    int m_index = -1;
    double m_fraction = 0;
    QTimer m_pending;
};

} // namespace elmiro
