/*
 * Lays out lists of videos as cards and checks the columns, the row heights and places, and which
 * rows the model holds as the visible part moves. Each test fills a FeedModel, hands it to a
 * CardGridLayout and sets the width before it reads any size. The scrolling test also sets the
 * visible height, since the layout has no rows until then. The feed is declared before the layout
 * that points to it, so it outlives it.
 */
#include "cardgridlayout.h"
#include "feedmodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace elmiro;

namespace {

// Ids count up from v0, so a longer list begins with the same videos as a shorter one.
QList<Video> videos(int count, const QString& title = QStringLiteral("Short"))
{
    QList<Video> out;
    for (int i = 0; i < count; ++i) {
        Video v;
        v.id = QStringLiteral("v%1").arg(i);
        v.title = title;
        out << v;
    }
    return out;
}

QList<int> shownRows(const CardGridLayout& layout)
{
    QList<int> rows;
    // Model rows start at 0 wherever the view is scrolled; RowRole gives the row within the whole
    // grid.
    for (int i = 0; i < layout.rowCount(); ++i)
        rows << layout.index(i).data(CardGridLayout::RowRole).toInt();
    return rows;
}

} // namespace

// The grid of cards: columns, rows as tall as their tallest card, and only the rows near
// the visible part as a model.
class TestCardGridLayout : public QObject {
    Q_OBJECT
private slots:
    void columnsFitTheWidth_data();
    void columnsFitTheWidth();
    void aLongTitleMakesOnlyItsRowTaller();
    void onlyRowsNearTheVisiblePartExist();
};

void TestCardGridLayout::columnsFitTheWidth_data()
{
    QTest::addColumn<qreal>("width");
    QTest::addColumn<int>("columns");
    QTest::addColumn<qreal>("cardWidth");
    QTest::newRow("narrower than a card") << 150.0 << 1 << 150.0;
    QTest::newRow("one card") << 439.0 << 1 << 439.0;
    // The first width with room for two: 2 × 210 plus a gap of 20. At 1000, three gaps leave 940,
    // which is 235 for each of four cards.
    QTest::newRow("two cards") << 440.0 << 2 << 210.0;
    QTest::newRow("wide") << 1000.0 << 4 << 235.0;
}

void TestCardGridLayout::columnsFitTheWidth()
{
    QFETCH(qreal, width);
    FeedModel list;
    list.setVideos(videos(9));
    CardGridLayout layout;
    layout.setModel(&list);
    layout.setWidth(width);
    QTEST(layout.columns(), "columns");
    QTEST(layout.cardWidth(), "cardWidth");
    // Rounds up: nine videos in two columns take (9 + 1) / 2 = 5 rows.
    QCOMPARE(layout.totalRows(), (9 + layout.columns() - 1) / layout.columns());
}

void TestCardGridLayout::aLongTitleMakesOnlyItsRowTaller()
{
    FeedModel list;
    QList<Video> items = videos(8);
    Video longTitle = items[5];
    longTitle.title = QString("A sermon whose title goes on and on ").repeated(6);
    items[5] = longTitle;
    list.setVideos(items);
    CardGridLayout layout;
    layout.setModel(&list);
    layout.setWidth(1000); // four columns: the long title is in the second row
    QCOMPARE(layout.totalRows(), 2);
    const qreal shortCard = layout.cardHeight(items[0], layout.cardWidth());
    QCOMPARE(layout.rowHeight(0), shortCard);
    QVERIFY(layout.rowHeight(1) >= shortCard + 3 * 20); // several more lines of 20 px
    QCOMPARE(layout.rowTop(1), shortCard + CardGridLayout::kRowSpacing);
    QCOMPARE(layout.contentHeight(), layout.rowTop(1) + layout.rowHeight(1));
    QCOMPARE(layout.tallestCard(), layout.rowHeight(1));

}

void TestCardGridLayout::onlyRowsNearTheVisiblePartExist()
{
    FeedModel list;
    list.setVideos(videos(300));
    CardGridLayout layout;
    // Attached while the layout is still empty, so the changes that follow are checked as well.
    QAbstractItemModelTester tester(&layout);
    layout.setModel(&list);
    layout.setWidth(1000);
    QCOMPARE(layout.totalRows(), 75);
    QCOMPARE(layout.rowCount(), 0); // nothing shows yet
    layout.setVisibleHeight(800);
    const QList<int> top = shownRows(layout);
    QCOMPARE(top.first(), 0);
    QVERIFY(top.size() < 10);
    for (int i = 0; i < top.size(); ++i)
        QCOMPARE(top[i], i);

    // Scrolled half way: the rows there, and their places.
    const qreal middle = layout.rowTop(37);
    layout.setVisibleTop(middle);
    const QList<int> mid = shownRows(layout);
    QVERIFY(mid.contains(37));
    QVERIFY(mid.first() > 30 && mid.last() < 45);
    const QModelIndex first = layout.index(0);
    QCOMPARE(first.data(CardGridLayout::TopRole).toReal(), layout.rowTop(mid.first()));
    QCOMPARE(first.data(CardGridLayout::VideosRole).toList().size(), 4);
    QCOMPARE(first.data(CardGridLayout::FirstIndexRole).toInt(), mid.first() * 4);

    // A page more at the end changes no row that shows.
    QSignalSpy changed(&layout, &QAbstractItemModel::dataChanged);
    // The first 300 videos fill 75 rows of four exactly, so the two new ones open a row of their
    // own and no existing row gains a card.
    QList<Video> more = videos(302);
    list.setVideos(more);
    QCOMPARE(layout.totalRows(), 76);
    QCOMPARE(shownRows(layout), mid);
    QCOMPARE(changed.size(), 0);

    // The end of the list: the last, short row.
    layout.setVisibleTop(layout.contentHeight() - 400);
    QCOMPARE(shownRows(layout).last(), 75);
    // 302 − 75 × 4 = 2 videos are left for the last row.
    QCOMPARE(layout.index(layout.rowCount() - 1).data(CardGridLayout::VideosRole).toList().size(), 2);
}

QTEST_MAIN(TestCardGridLayout)
#include "tst_cardgridlayout.moc"
