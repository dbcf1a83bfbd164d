/*
 * Checks which signal FeedModel sends for a new list: inserted rows when the old list is the start
 * of the new one, a reset when a row goes missing, changed data when the same ids come with other
 * content. Spies count the signals over one sequence of calls, so each count includes the steps
 * before it.
 */
#include "feedmodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace elmiro;

namespace {
QList<Video> videos(const QStringList& ids)
{
    QList<Video> out;
    for (const QString& id : ids) {
        Video v;
        v.id = id;
        out << v;
    }
    return out;
}
} // namespace

class TestFeedModel : public QObject {
    Q_OBJECT
private slots:
    void pagesAppendRowsAndOtherListsReset()
    {
        FeedModel model;
        QAbstractItemModelTester tester(&model);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        model.setList(videos({"a", "b"}));
        model.setList(videos({"a", "b", "c"}));
        // Going from no rows to two is an insertion as well, hence two of them. Argument 1 is the
        // first new row: 2, after "a" and "b".
        QCOMPARE(inserted.size(), 2);
        QCOMPARE(inserted.last().at(1).toInt(), 2);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.data(model.index(2), FeedModel::VideoRole).value<Video>().id, "c");

        // A hidden video or a new query changes the order: everything anew.
        model.setList(videos({"a", "c"}));
        QCOMPARE(reset.size(), 1);

        QList<Video> renamed = videos({"a", "c"});
        renamed[1].title = "new title";
        model.setList(renamed);
        // The ids and their order are the same, so the row is updated in place and the reset count
        // stays at one.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(reset.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestFeedModel)
#include "tst_feedmodel.moc"
