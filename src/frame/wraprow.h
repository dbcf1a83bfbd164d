#pragma once

#include <QQmlEngine>
#include <QQuickItem>

namespace elmiro {

// Where items of the given sizes go in rows as wide as `width`: each on the current row
// while it fits (the first of a row always does), else at the start of the next one.
// Items are `columnSpacing` apart in a row and rows `rowSpacing` apart; the rows' tops are
// the tallest item of the row above plus the spacing.
struct WrapPlacement {
    QList<QPointF> positions;
    QSizeF size{0, 0}; // the widest row, and the rows' height
};
WrapPlacement wrapItems(const QList<QSizeF>& items, double width, double columnSpacing,
                        double rowSpacing);

// A row of items that wraps onto further rows, with a gap of its own between rows (a
// Flow has one spacing for both). Invisible children take no place. Without a width of
// its own it keeps everything on one row.
class WrapRow : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        double columnSpacing READ columnSpacing WRITE setColumnSpacing NOTIFY spacingChanged FINAL)
    Q_PROPERTY(double rowSpacing READ rowSpacing WRITE setRowSpacing NOTIFY spacingChanged FINAL)

public:
    explicit WrapRow(QQuickItem* parent = nullptr);

    double columnSpacing() const { return m_columnSpacing; }
    void setColumnSpacing(double spacing);
    double rowSpacing() const { return m_rowSpacing; }
    void setRowSpacing(double spacing);

signals:
    void spacingChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void updatePolish() override;

private:
    void watch(QQuickItem* child);

    double m_columnSpacing = 0;
    double m_rowSpacing = 0;
    bool m_placing = false;
};

} // namespace elmiro
