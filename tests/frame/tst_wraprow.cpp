/*
 * Checks wrapItems from a table of item sizes and available widths against the expected positions
 * and overall size. placement() passes the gaps, 6 across and 8 down, so the expected numbers rest
 * on them.
 */
#include "wraprow.h"

#include <QTest>

using namespace elmiro;

// How a wrapping row places its items.
class TestWrapRow : public QObject {
    Q_OBJECT
private slots:
    void placement_data();
    void placement();
};

void TestWrapRow::placement_data()
{
    QTest::addColumn<QList<QSizeF>>("items");
    QTest::addColumn<double>("width");
    QTest::addColumn<QList<QPointF>>("positions");
    QTest::addColumn<QSizeF>("size");
    // Items 6 px apart in a row, rows 8 px apart.
    const QSizeF chip(100, 32);
    QTest::newRow("one row") << QList<QSizeF>{chip, chip, chip} << 400.0
                             << QList<QPointF>{{0, 0}, {106, 0}, {212, 0}} << QSizeF(312, 32);
    // 100 + 6 + 100 = 206, equal to the width: an item that fits exactly stays.
    QTest::newRow("exactly full: no wrap") << QList<QSizeF>{chip, chip} << 206.0
                                           << QList<QPointF>{{0, 0}, {106, 0}} << QSizeF(206, 32);
    // Two chips need 206, more than 205, so each gets its own row at y = 0, 40 and 80; the height
    // is 80 + 32 = 112.
    QTest::newRow("one pixel short: wraps 8 px below")
        << QList<QSizeF>{chip, chip, chip} << 205.0 << QList<QPointF>{{0, 0}, {0, 40}, {0, 80}}
        << QSizeF(100, 112);
    // The second row starts at 40 + 8 = 48, below the taller item, and ends at 48 + 32 = 80.
    QTest::newRow("a row's height is its tallest item's")
        << QList<QSizeF>{QSizeF(100, 20), QSizeF(100, 40), chip} << 210.0
        << QList<QPointF>{{0, 0}, {106, 0}, {0, 48}} << QSizeF(206, 80);
    // The first item of a row is placed even when it is too wide, and the reported width grows to
    // 500, past the 300 available.
    QTest::newRow("an item wider than the row has a row of its own")
        << QList<QSizeF>{QSizeF(500, 32), chip} << 300.0 << QList<QPointF>{{0, 0}, {0, 40}}
        << QSizeF(500, 72);
    QTest::newRow("no width: one row") << QList<QSizeF>{chip, chip} << qInf()
                                       << QList<QPointF>{{0, 0}, {106, 0}} << QSizeF(206, 32);
    QTest::newRow("nothing") << QList<QSizeF>{} << 300.0 << QList<QPointF>{} << QSizeF(0, 0);
}

void TestWrapRow::placement()
{
    QFETCH(QList<QSizeF>, items);
    QFETCH(double, width);
    QFETCH(QList<QPointF>, positions);
    QFETCH(QSizeF, size);
    const WrapPlacement placement = wrapItems(items, width, 6, 8);
    QCOMPARE(placement.positions, positions);
    QCOMPARE(placement.size, size);
}

QTEST_APPLESS_MAIN(TestWrapRow)
#include "tst_wraprow.moc"
