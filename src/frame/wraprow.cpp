/*
 * Lays visible children out left to right in wrapping rows. The row arithmetic is a free function
 * that works on sizes alone, while the item gathers sizes and applies the result. Changes to
 * spacing, width, children or a child's size or visibility only request a polish, so several in
 * one frame cost a single placement. That placement moves the children and reports the occupied
 * area as the implicit size.
 */
#include "wraprow.h"

#include <algorithm>

namespace elmiro {

WrapPlacement wrapItems(const QList<QSizeF>& items, double width, double columnSpacing,
                        double rowSpacing)
{
    WrapPlacement out;
    double x = 0;
    double y = 0;
    double rowHeight = 0;
    bool rowStarted = false;
    for (const QSizeF& item : items) {
        // With width 100, spacing 10 and items 40 wide, x runs 0, 50, 100; the third would end at
        // 140, so it wraps. An item wider than the row stays on a fresh row instead of leaving an
        // empty one above.
        if (rowStarted && x + item.width() > width) {
            y += rowHeight + rowSpacing;
            x = 0;
            rowHeight = 0;
            rowStarted = false;
        }
        out.positions.append(QPointF(x, y));
        // Measured before the spacing is added to x, so no trailing gap counts.
        out.size.setWidth(std::max(out.size.width(), x + item.width()));
        x += item.width() + columnSpacing;
        rowHeight = std::max(rowHeight, item.height());
        rowStarted = true;
    }
    out.size.setHeight(items.isEmpty() ? 0 : y + rowHeight);
    return out;
}

WrapRow::WrapRow(QQuickItem* parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, false);
}

void WrapRow::setColumnSpacing(double spacing)
{
    if (m_columnSpacing == spacing)
        return;
    m_columnSpacing = spacing;
    // Both spacing properties notify through this signal.
    emit spacingChanged();
    polish();
}

void WrapRow::setRowSpacing(double spacing)
{
    if (m_rowSpacing == spacing)
        return;
    m_rowSpacing = spacing;
    emit spacingChanged();
    polish();
}

void WrapRow::watch(QQuickItem* child)
{
    for (auto signal :
         {&QQuickItem::visibleChanged, &QQuickItem::widthChanged, &QQuickItem::heightChanged,
          &QQuickItem::implicitWidthChanged, &QQuickItem::implicitHeightChanged})
        connect(child, signal, this, &QQuickItem::polish, Qt::UniqueConnection);
}

void WrapRow::itemChange(ItemChange change, const ItemChangeData& data)
{
    if (change == ItemChildAddedChange) {
        watch(data.item);
        polish();
    } else if (change == ItemChildRemovedChange) {
        // A child moved to another parent must no longer trigger placements here.
        disconnect(data.item, nullptr, this, nullptr);
        polish();
    }
    QQuickItem::itemChange(change, data);
}

void WrapRow::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width())
        polish();
}

void WrapRow::updatePolish()
{
    // Placing the children changes their geometry, which asks for another placement.
    if (m_placing)
        return;
    m_placing = true;
    QList<QQuickItem*> shown;
    QList<QSizeF> sizes;
    for (QQuickItem* child : childItems()) {
        if (!child->isVisible())
            continue;
        shown.append(child);
        sizes.append(child->size());
    }
    const double width = this->width() > 0 ? this->width() : qInf();
    const WrapPlacement placement = wrapItems(sizes, width, m_columnSpacing, m_rowSpacing);
    for (qsizetype i = 0; i < shown.size(); ++i)
        shown.at(i)->setPosition(placement.positions.at(i));
    setImplicitSize(placement.size.width(), placement.size.height());
    m_placing = false;
}

} // namespace elmiro
