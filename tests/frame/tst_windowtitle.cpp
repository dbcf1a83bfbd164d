// A window's title for its page: composed from the page's text, and named by the newest
// page title that is still alive.

#include "windowtitle.h"

#include <QSignalSpy>
#include <QTest>

using namespace elmiro;

class TestWindowTitle : public QObject {
    Q_OBJECT
private slots:
    void compose_data();
    void compose();
    void theNewestLivingPageNamesTheWindow();
};

void TestWindowTitle::compose_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("title");

    QTest::newRow("no page title") << QString() << "Elmiro";
    // Whitespace trims to nothing, so the result is the bare name with no dash in front.
    QTest::newRow("only spaces") << " \n\t " << "Elmiro";
    QTest::newRow("a video") << QStringLiteral("Проповідь: Віра і надія")
                             << QStringLiteral("Проповідь: Віра і надія — Elmiro");
    QTest::newRow("line breaks and runs of spaces")
        << "  Part one\n\nPart   two\r\n" << QStringLiteral("Part one Part two — Elmiro");
    // Control characters vanish without leaving a space. QStringLiteral takes its length from the
    // literal, so the text after the embedded null really reaches the function.
    QTest::newRow("control characters")
        << QStringLiteral("Bell\u0007 and\u0000 escape\u001b") << QStringLiteral("Bell and escape — Elmiro");
    // U+202E would reverse the display of what follows it, the appended name included. Only the
    // override goes; the letters stay in their stored order, olleH.
    QTest::newRow("a right-to-left override cannot turn the product's name")
        << QStringLiteral("\u202EolleH") << QStringLiteral("olleH — Elmiro");
    QTest::newRow("isolates and embeddings")
        << QStringLiteral("\u2067a\u2069\u202Ab\u202C") << QStringLiteral("ab — Elmiro");
    // The right-to-left mark U+200F stays: it opens no run that could reach the name and only
    // steers neighbours such as the exclamation mark.
    QTest::newRow("Hebrew keeps its marks") << QStringLiteral("שלום\u200F!")
                                            << QStringLiteral("שלום\u200F! — Elmiro");
    // This character takes two UTF-16 units in a QString; dropping either half would break it.
    QTest::newRow("characters beyond the basic plane")
        << QStringLiteral("Music \U0001F3B5") << QStringLiteral("Music \U0001F3B5 — Elmiro");
}

void TestWindowTitle::compose()
{
    QFETCH(QString, page);
    QFETCH(QString, title);
    QCOMPARE(composeWindowTitle(page), title);
}

void TestWindowTitle::theNewestLivingPageNamesTheWindow()
{
    PageTitles titles;
    QSignalSpy changed(&titles, &PageTitles::windowTitleChanged);
    QCOMPARE(titles.windowTitle(), "Elmiro");

    auto* settings = new PageTitle;
    settings->setText("Settings");
    settings->attach(&titles);
    QCOMPARE(titles.windowTitle(), QStringLiteral("Settings — Elmiro"));

    // The next page is made before the last one goes.
    auto* watch = new PageTitle;
    // A page counts as the newest once attached, even with no text, so Settings does not show
    // through.
    watch->attach(&titles);
    QCOMPARE(titles.windowTitle(), "Elmiro"); // its video is still loading
    watch->setText("A sermon");
    QCOMPARE(titles.windowTitle(), QStringLiteral("A sermon — Elmiro"));
    settings->setText("Настройки"); // the older page's language changes: not shown
    QCOMPARE(titles.windowTitle(), QStringLiteral("A sermon — Elmiro"));
    delete settings;
    QCOMPARE(titles.windowTitle(), QStringLiteral("A sermon — Elmiro"));
    // Counted from here, since the earlier steps already changed the title; setting the same text
    // must add no signal.
    const int before = changed.count();
    watch->setText("A sermon");
    QCOMPARE(changed.count(), before);

    // With no page left the title falls back to the bare name, announced exactly once.
    delete watch;
    QCOMPARE(titles.windowTitle(), "Elmiro");
    QCOMPARE(changed.count(), before + 1);
}

QTEST_GUILESS_MAIN(TestWindowTitle)
#include "tst_windowtitle.moc"
