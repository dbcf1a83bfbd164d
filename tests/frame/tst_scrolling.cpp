/*
 * Feeds tables of positions to three scroll functions and compares the offsets they return. A
 * _data function lists the rows, and the function it is named after builds a view from the
 * position, the visible size, the largest offset and the covered band, then checks the result row
 * by row. Everything is plain numbers, so no item or window is involved.
 */
#include "scrolling.h"

#include <QTest>

using namespace elmiro;

// Where a scroll area moves to show a part of its content.
class TestScrolling : public QObject {
    Q_OBJECT
private slots:
    void nearest_data();
    void nearest();
    void toStart_data();
    void toStart();
    void toFraction_data();
    void toFraction();
};

void TestScrolling::nearest_data()
{
    QTest::addColumn<double>("position");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("end");
    QTest::addColumn<double>("expected");
    // A page 800 px high under a 52 px bar, content offsets 0 to 2000.
    QTest::newRow("shows whole: no move") << 300.0 << 400.0 << 450.0 << 300.0;
    // The end goes to the view's bottom: 948 - 800 = 148. The next two rows clear the bar instead:
    // 520 - 52 = 468 and 100 - 52 = 48.
    QTest::newRow("below: its end at the bottom") << 0.0 << 900.0 << 948.0 << 148.0;
    QTest::newRow("under the bar: its start below the bar") << 500.0 << 520.0 << 568.0 << 468.0;
    QTest::newRow("above: its start below the bar") << 1000.0 << 100.0 << 148.0 << 48.0;
    // 1000 px cannot fit in the 748 px left under the bar, so the start wins: 1000 - 52 = 948.
    QTest::newRow("taller than the view: its start") << 0.0 << 1000.0 << 2000.0 << 948.0;
    // 2900 - 800 = 2100 is cut to 2000, and in the next row 10 - 52 = -42 is raised to 0.
    QTest::newRow("near the end: no further than the end") << 0.0 << 2850.0 << 2900.0 << 2000.0;
    QTest::newRow("near the top: not above 0") << 300.0 << 10.0 << 40.0 << 0.0;
}

void TestScrolling::nearest()
{
    QFETCH(double, position);
    QFETCH(double, start);
    QFETCH(double, end);
    QFETCH(double, expected);
    QCOMPARE(scrollToNearest({position, 800, 2000, kTopBarHeight}, start, end), expected);
}

void TestScrolling::toStart_data()
{
    QTest::addColumn<double>("position");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("expected");
    // A row 600 px wide of entries 208 px wide, offsets 0 to 1000.
    QTest::newRow("shows whole: no move") << 0.0 << 216.0 << 0.0;
    // The entry spans 432 to 640 and passes the view's end at 600. It moves to the start, not just
    // into view: 432 - 8 = 424.
    QTest::newRow("cut at the right: 8 px from the left") << 0.0 << 432.0 << 424.0;
    QTest::newRow("cut at the left: 8 px from the left") << 500.0 << 432.0 << 424.0;
    QTest::newRow("the last: no further than the end") << 0.0 << 1392.0 << 1000.0;
    QTest::newRow("the first: not before 0") << 400.0 << 0.0 << 0.0;
}

void TestScrolling::toStart()
{
    QFETCH(double, position);
    QFETCH(double, start);
    QFETCH(double, expected);
    QCOMPARE(scrollToStart({position, 600, 1000, 0}, start, start + 208, 8), expected);
}

void TestScrolling::toFraction_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("maxPosition");
    QTest::addColumn<double>("expected");
    // A box 600 px tall: one third is 200 px.
    QTest::newRow("near the top: the content starts at the top") << 120.0 << 2400.0 << 0.0;
    // 1500 - 200 = 1300. The rows around it are held to the range: -80 becomes 0 and 2700 becomes
    // 2400.
    QTest::newRow("in the middle: a third down") << 1500.0 << 2400.0 << 1300.0;
    QTest::newRow("near the end: the content ends at the bottom") << 2900.0 << 2400.0 << 2400.0;
    QTest::newRow("content shorter than the box does not move") << 300.0 << 0.0 << 0.0;
}

void TestScrolling::toFraction()
{
    QFETCH(double, start);
    QFETCH(double, maxPosition);
    QFETCH(double, expected);
    // Wherever the view stood before.
    for (double position : {0.0, 700.0})
        QCOMPARE(scrollToFraction({position, 600, maxPosition, 0}, start, 1.0 / 3), expected);
}

QTEST_GUILESS_MAIN(TestScrolling)
#include "tst_scrolling.moc"
