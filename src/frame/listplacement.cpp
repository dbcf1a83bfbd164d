#include "listplacement.h"

#include "scrolling.h"

namespace elmiro {

ListPlacement::ListPlacement(QObject* parent)
    : QObject(parent)
{
    m_pending.setSingleShot(true);
    m_pending.setInterval(0);
    connect(&m_pending, &QTimer::timeout, this, &ListPlacement::place);
}

void ListPlacement::setView(QQuickItem* view)
{
    if (m_view == view)
        return;
    if (m_view)
        disconnect(m_view, nullptr, this, nullptr);
    m_view = view;
    if (view) {
        // A ListView's rows are replaced with its model and counted anew; its box is resized
        // by the page. The signals are the view's own, looked up by name.
        connect(view, SIGNAL(countChanged()), this, SLOT(schedule()));
        connect(view, SIGNAL(modelChanged()), this, SLOT(schedule()));
        connect(view, &QQuickItem::heightChanged, this, &ListPlacement::schedule);
    }
    emit viewChanged();
    schedule();
}

void ListPlacement::setIndex(int index)
{
    if (m_index == index)
        return;
    m_index = index;
    emit indexChanged();
    schedule();
}

void ListPlacement::setFraction(double fraction)
{
    if (m_fraction == fraction)
        return;
    m_fraction = fraction;
    emit fractionChanged();
    schedule();
}

void ListPlacement::schedule()
{
    m_pending.start();
}

void ListPlacement::place()
{
    QQuickItem* view = m_view;
    if (!view || m_index < 0 || m_index >= view->property("count").toInt())
        return;
    // ListView.Beginning makes the row (and the rows around it) where it shows; from the
    // row's place the view moves so that its top is the fraction down, as far as the rows go.
    constexpr int kBeginning = 1;
    QQuickItem* row = nullptr;
    if (!QMetaObject::invokeMethod(view, "positionViewAtIndex", Q_ARG(int, m_index),
                                   Q_ARG(int, kBeginning)) ||
        !QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, row),
                                   Q_ARG(int, m_index)) ||
        !row)
        return;
    const double originY = view->property("originY").toDouble();
    const double contentY = view->property("contentY").toDouble();
    const double height = view->height();
    const double contentHeight = view->property("contentHeight").toDouble();
    const ScrollView box{contentY - originY, height, contentHeight - height, 0};
    view->setProperty("contentY", originY + scrollToFraction(box, row->y() - originY, m_fraction));
}

} // namespace elmiro
