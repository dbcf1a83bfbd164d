#include "keyvaluedatabase.h"
#include "miniplayersize.h"
#include "storage.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace elmiro;
using namespace elmiro::player;

// The mini player's width over real storage: what is read, shown, and written back.
class TestMiniPlayerSize : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void storedWidthIsReadAndDamageKept_data();
    void storedWidthIsReadAndDamageKept();
    void widthIsStoredWhenTheDragEnds();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Storage> m_storage;
};

void TestMiniPlayerSize::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_storage = std::make_unique<Storage>(KeyValueDatabase::open(m_dir->filePath("s.sqlite3")));
}

void TestMiniPlayerSize::cleanup()
{
    m_storage.reset();
    m_dir.reset();
}

void TestMiniPlayerSize::storedWidthIsReadAndDamageKept_data()
{
    QTest::addColumn<QString>("stored"); // null: none
    QTest::addColumn<int>("width");       // in the default window, 1240 wide
    QTest::addColumn<bool>("damaged");
    QTest::newRow("none") << QString() << 384 << false;
    QTest::newRow("a width") << "500" << 500 << false;
    QTest::newRow("too wide for any window") << "5000" << 960 << true;
    QTest::newRow("a fraction") << "500.5" << 501 << true;
    QTest::newRow("not a number") << "wide" << 384 << true;
}

void TestMiniPlayerSize::storedWidthIsReadAndDamageKept()
{
    QFETCH(QString, stored);
    QFETCH(int, width);
    QFETCH(bool, damaged);
    if (!stored.isNull())
        m_storage->writeRaw("sv.miniWidth", stored);
    MiniPlayerSize size(m_storage.get());
    QCOMPARE(size.width(), width);
    // Reading never writes: the stored text stays as it was until a drag ends, and a
    // damaged one is kept aside then.
    QCOMPARE(m_storage->readRaw("sv.miniWidth"),
             stored.isNull() ? std::nullopt : std::optional<QString>(stored));
    size.resize(400, true);
    QCOMPARE(m_storage->readRaw("sv.miniWidth"), std::optional<QString>("400"));
    QCOMPARE(!m_storage->damagedCopies("sv.miniWidth").isEmpty(), damaged);
}

void TestMiniPlayerSize::widthIsStoredWhenTheDragEnds()
{
    MiniPlayerSize size(m_storage.get());
    QSignalSpy changed(&size, &MiniPlayerSize::widthChanged);
    size.setWindowWidth(1000);
    QCOMPARE(changed.size(), 0);
    size.resize(700, false);
    QCOMPARE(size.width(), 700);
    QCOMPARE(m_storage->readRaw("sv.miniWidth"), std::nullopt);
    size.resize(2000, true);
    QCOMPARE(size.width(), 960);
    QCOMPARE(m_storage->readRaw("sv.miniWidth"), std::optional<QString>("960"));
    QCOMPARE(changed.size(), 2);
    // A narrower window clamps it without writing; a wider one gives the dragged width back.
    size.setWindowWidth(600);
    QCOMPARE(size.width(), 568);
    size.setWindowWidth(0);
    QCOMPARE(size.width(), 568);
    size.setWindowWidth(1400);
    QCOMPARE(size.width(), 960);
    QCOMPARE(m_storage->readRaw("sv.miniWidth"), std::optional<QString>("960"));
    QCOMPARE(changed.size(), 4);
}

QTEST_GUILESS_MAIN(TestMiniPlayerSize)
#include "tst_miniplayersize.moc"
