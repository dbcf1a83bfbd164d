/*
 * Exercises the consent gate, the legal documents and the undo notice over a temporary database,
 * with the host bridge faked or left null. Consent opens only for a stored record whose version
 * equals the document date, and closes again when the stored data is cleared. Legal takes its text
 * by the language in Texts, which Settings sets, and opens links by key through Shell. The undo
 * notice follows the library's undo record and hides after its time without dropping it.
 */
#include "consent.h"
#include "eventbus.h"
#include "fakehostbridge.h"
#include "keyvaluedatabase.h"
#include "legaldocument.h"
#include "librarystore.h"
#include "settings.h"
#include "shell.h"
#include "storage.h"
#include "texts.h"
#include "undonotice.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace elmiro;

// Consent, the legal documents and the undo notice.
class TestAppFlow : public QObject {
    Q_OBJECT
private slots:
    void init();
    void storedConsent_data();
    void storedConsent();
    void acceptStoresTheDocumentDate();
    void clearingLocalDataAsksAgain();
    void documentsInThreeLanguages_data();
    void documentsInThreeLanguages();
    void documentFollowsTheInterfaceLanguage();
    void documentLinksOpenOnlyTheirPages();
    void undoNoticeShowsEachRecordForAWhile();

private:
    // Held by pointer so that init() can replace it; the old directory is deleted with its
    // database.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<KeyValueDatabase> m_db;
};

// Runs before each data row as well, so a record written for one row is not there for the next.
void TestAppFlow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_db = KeyValueDatabase::open(m_dir->filePath("s.sqlite3"));
}

void TestAppFlow::storedConsent_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<bool>("given");
    // A null string, not an empty one, marks that nothing is to be written; storedConsent() tests
    // it with isNull().
    QTest::newRow("nothing stored") << QString() << false;
    QTest::newRow("this document") << R"({"version":"2026-11-25","acceptedAt":1})" << true;
    QTest::newRow("without time") << R"({"version":"2026-11-25"})" << true;
    // The version must be equal, not just recent enough: an older and a newer date are both
    // refused.
    QTest::newRow("older document") << R"({"version":"2025-03-01","acceptedAt":1})" << false;
    QTest::newRow("newer document") << R"({"version":"2027-01-01","acceptedAt":1})" << false;
    QTest::newRow("version not text") << R"({"version":20261125})" << false;
    // A record cut off keeps what it completely holds.
    QTest::newRow("cut off after its version") << R"({"version":"2026-11-25","accep)" << true;
    // The date string itself is not closed here, so no whole version can be recovered, unlike in
    // the row above.
    QTest::newRow("cut off in its version") << R"({"version":"2026-11)" << false;
    QTest::newRow("unreadable") << R"({version:"2026-11-25"})" << false;
    // The right date, but as a bare JSON string with no version field to read it from.
    QTest::newRow("not an object") << R"("2026-11-25")" << false;
}

void TestAppFlow::storedConsent()
{
    QFETCH(QString, raw);
    QFETCH(bool, given);
    Storage storage(m_db);
    if (!raw.isNull())
        storage.writeRaw("sv.consent.v1", raw);
    Consent consent(storage, {}, nullptr);
    QCOMPARE(consent.isOpen(), given);
}

void TestAppFlow::acceptStoresTheDocumentDate()
{
    Storage storage(m_db);
    // A fixed clock in milliseconds makes the stored acceptedAt predictable.
    Consent consent(storage, [] { return qint64(1'780'000'000'123); }, nullptr);
    QSignalSpy changed(&consent, &ShellGate::openChanged);
    QVERIFY(!consent.isOpen());
    consent.accept();
    QVERIFY(consent.isOpen());
    QCOMPARE(changed.count(), 1);
    // A missing record turns into an empty object here, so the comparison below fails cleanly
    // instead of reading an empty optional.
    const QJsonObject stored =
        QJsonDocument::fromJson(storage.readRaw("sv.consent.v1").value_or("").toUtf8()).object();
    // JSON numbers are doubles; this time is far below 2^53, so it compares exactly, down to the
    // last millisecond.
    QCOMPARE(stored, (QJsonObject{{"version", "2026-11-25"}, {"acceptedAt", 1'780'000'000'123.0}}));
    // The next start, and a build with a new document date.
    QVERIFY(Consent(storage, {}, nullptr).isOpen());
    // The same record against another document date: an earlier consent does not carry over to a
    // changed document.
    QVERIFY(!Consent(storage, {}, nullptr, "2027-02-01").isOpen());
}

void TestAppFlow::clearingLocalDataAsksAgain()
{
    Storage storage(m_db);
    // No clock is given, and accept() has to manage without one.
    Consent consent(storage, {}, nullptr);
    consent.accept();
    // Created after accept(), so the one signal counted below is that of the clearing.
    QSignalSpy changed(&consent, &ShellGate::openChanged);
    // The living Consent has to close during this call, as no event loop runs before the next
    // line; the new one built at the end shows that the record itself is gone.
    storage.clearStored();
    QVERIFY(!consent.isOpen());
    QCOMPARE(changed.count(), 1);
    QVERIFY(!Consent(storage, {}, nullptr).isOpen());
}

void TestAppFlow::documentsInThreeLanguages_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("updated");
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<QStringList>("linkLabels");

    QTest::newRow("en") << "en" << "Privacy and terms" << "Updated 25 November 2026"
                        << QStringList{"About the app", "Terms of use", "What data we collect",
                                       "Requests to the server", "Messages to the editors",
                                       "The YouTube player and Google", "How to delete data",
                                       "Changes"}
                        << QStringList{"YouTube Terms of Service", "Google Privacy Policy"};
    QTest::newRow("uk") << "uk" << "Приватність та умови" << "Оновлено 25 листопада 2026 року"
                        << QStringList{"Про застосунок", "Умови користування",
                                       "Які дані ми збираємо", "Запити до сервера",
                                       "Звернення до редакції", "Програвач YouTube і Google",
                                       "Як видалити дані", "Зміни"}
                        << QStringList{"Умови використання YouTube",
                                       "Політика конфіденційності Google"};
    QTest::newRow("ru") << "ru" << "Конфиденциальность и условия"
                        << "Обновлено 25 ноября 2026 года"
                        << QStringList{"О приложении", "Условия использования",
                                       "Какие данные мы собираем", "Запросы к серверу",
                                       "Обращения в редакцию", "Проигрыватель YouTube и Google",
                                       "Как удалить данные", "Изменения"}
                        << QStringList{"Условия использования YouTube",
                                       "Политика конфиденциальности Google"};
}

// Headings, title and link labels differ by language, while the link keys and their places must be
// the same in each, because openLink() works with the keys.
void TestAppFlow::documentsInThreeLanguages()
{
    QFETCH(QString, language);
    QFETCH(QString, title);
    QFETCH(QString, updated);
    QFETCH(QStringList, headings);
    QFETCH(QStringList, linkLabels);

    const LegalDocument& doc = legalDocument(language);
    QCOMPARE(doc.title, title);
    QCOMPARE(doc.updated, updated);
    QStringList readHeadings, labels, links;
    for (const LegalSection& s : doc.sections) {
        readHeadings << s.heading;
        // The heading is the failure message, to tell which section has the wrong number of
        // paragraphs.
        QVERIFY2(s.paragraphs.size() >= 1 && s.paragraphs.size() <= 2, qPrintable(s.heading));
        for (const QString& p : s.paragraphs)
            QVERIFY(p.size() > 40);
        // Sections without a link are skipped, so links and labels stay paired and in section
        // order.
        if (!s.link.isEmpty()) {
            links << s.link;
            labels << s.linkLabel;
        }
    }
    // Compared before the at() calls below: a mismatch leaves the test here, so a document with
    // too few sections is not indexed out of range.
    QCOMPARE(readHeadings, headings);
    QCOMPARE(links, (QStringList{"youtubeTerms", "googlePrivacy"}));
    QCOMPARE(labels, linkLabels);
    // Counted from 0: the second section holds the terms of use, the sixth the part about the
    // player.
    QCOMPARE(doc.sections.at(1).link, QStringLiteral("youtubeTerms"));
    QCOMPARE(doc.sections.at(5).link, QStringLiteral("googlePrivacy"));
}

void TestAppFlow::documentFollowsTheInterfaceLanguage()
{
    // Comparing addresses shows that an unknown or empty language gets the very same Ukrainian
    // document, not a copy with equal text.
    QCOMPARE(&legalDocument("de"), &legalDocument("uk"));
    QCOMPARE(&legalDocument(""), &legalDocument("uk"));

    Storage storage(m_db);
    Texts texts(nullptr);
    // Nothing is stored yet, so the system locale decides and the document starts in Russian.
    Settings settings(storage, texts, "ru_RU");
    // No bridge is needed, as this test opens no link.
    Shell shell(nullptr, settings, texts, {}, nullptr);
    Legal legal(texts, shell, {}, nullptr);
    QCOMPARE(legal.title(), QStringLiteral("Конфиденциальность и условия"));
    QSignalSpy changed(&legal, &Legal::documentChanged);
    // The change passes from Settings through Texts to Legal, which must report it exactly once.
    settings.setUiLanguage("en");
    QCOMPARE(changed.count(), 1);
    QCOMPARE(legal.title(), QStringLiteral("Privacy and terms"));
    QCOMPARE(legal.sections().size(), 8);
    QCOMPARE(legal.sections().at(1).linkLabel, "YouTube Terms of Service");
}

void TestAppFlow::documentLinksOpenOnlyTheirPages()
{
    EventBus bus;
    FakeHostBridge bridge("main", bus);
    Storage storage(m_db);
    Texts texts(nullptr);
    Settings settings(storage, texts, "en_GB");
    // Both target pages are on the allow list, one by its host name and the other by its full
    // address.
    Shell shell(&bridge, settings, texts,
                LinkAllowList{{"www.youtube.com"}, {"https://policies.google.com/privacy"}},
                nullptr);
    Legal legal(texts, shell,
                {"https://www.youtube.com/t/terms", "https://policies.google.com/privacy"},
                nullptr);
    QVERIFY(legal.openLink("youtubeTerms"));
    QVERIFY(legal.openLink("googlePrivacy"));
    // openLink() takes a key, not an address, so a full address is refused like the empty key.
    QVERIFY(!legal.openLink("https://example.com/"));
    QVERIFY(!legal.openLink(""));
    // Exactly two entries in the order of the calls: the refused ones did not reach the bridge.
    QCOMPARE(bridge.openedAddresses, (QList<QUrl>{QUrl("https://www.youtube.com/t/terms"),
                                                  QUrl("https://policies.google.com/privacy")}));
}

void TestAppFlow::undoNoticeShowsEachRecordForAWhile()
{
    Storage storage(m_db);
    Texts texts(nullptr);
    texts.setLanguage("en");
    LibraryStore library(storage, texts, LibraryStore::Role::Main, systemClock(), nullptr);
    // Both are saved before the notice exists, and saving gives it nothing to show; removing them
    // later is what leaves a record.
    library.toggleSaved("a");
    library.toggleSaved("b");
    // Shown for 300 ms, short enough to wait out here.
    UndoNotice notice(library, texts, nullptr, 300);
    QVERIFY(!notice.isShown());

    library.toggleSaved("a"); // removal: a record
    QVERIFY(notice.isShown());
    QCOMPARE(notice.message(), QStringLiteral("Removed from saved"));
    QTRY_VERIFY_WITH_TIMEOUT(!notice.isShown(), 2000);
    // Hidden, not dropped: the shortcut still undoes it.
    QVERIFY(library.hasUndo());
    QVERIFY(notice.undo());
    QVERIFY(library.isSaved("a"));

    // A newer record restarts the notice.
    library.toggleSaved("a");
    // The first notice would end at 300 ms. The second removal at about 200 ms starts the time
    // anew, to about 500 ms, so the notice is still shown at about 400 ms.
    QTest::qWait(200);
    library.toggleSaved("b");
    QVERIFY(notice.isShown());
    QTest::qWait(200);
    QVERIFY(notice.isShown());
    QTRY_VERIFY_WITH_TIMEOUT(!notice.isShown(), 2000);

    // Saved, then removed at once, to get a fresh record.
    library.toggleSaved("c");
    library.toggleSaved("c");
    QVERIFY(notice.isShown());
    // Closing by hand drops the record as well, unlike running out of time, so the removal of c
    // can no longer be undone.
    notice.close();
    QVERIFY(!notice.isShown());
    QVERIFY(!library.hasUndo());
    QVERIFY(!library.isSaved("c"));
}

// A core application is enough: the tests show no window but need the event loop for the notice's
// time.
QTEST_GUILESS_MAIN(TestAppFlow)
#include "tst_appflow.moc"
