/*
 * Checks how settings are read from one JSON record, changed and written back. At construction the
 * record is read field by field, with bad fields replaced by defaults that follow from the locale,
 * and the interface language is handed on to the text layer. Each setter changes the record in
 * memory, sends signals and writes the whole record. The tests plant raw JSON before they build
 * the settings and read the database behind them afterwards, so memory and storage are checked
 * apart.
 */
#include "settings.h"
#include "storage.h"
#include "texts.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace elmiro;

namespace {
// In the fixed order that defaults and toggling produce. List comparison minds the order, so a
// change here affects many rows.
const QStringList kAll{"uk", "ru", "en"};
}

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void init();
    void systemLanguage_data();
    void systemLanguage();
    void readingStoredRecord_data();
    void readingStoredRecord();
    void languageRule_data();
    void languageRule();
    void updateStoresTheWholeRecord();
    void nestedSwitchesKeepTheirSiblings();
    void contentLanguageToggle();
    void resetAllClearsWithoutWriting();
    void storedAutoFloat_data();
    void storedAutoFloat();
    void failedWritesKeepTheChange();

private:
    // Owns the folder that holds the database file. Declared before m_db so that on destruction
    // the database handle is let go first and the folder is removed after it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::shared_ptr<KeyValueDatabase> m_db;
    // Writes the text as it is, past the settings, so that broken JSON can be planted. It must run
    // before the settings are built if they are to read it at the start.
    void store(const QString& json)
    {
        Storage(m_db).writeRaw("sv.settings.v1", json);
    }
    // A missing record, or text that is not a JSON object, gives an empty object, so later lookups
    // yield undefined values and the comparison fails cleanly.
    QJsonObject stored() const
    {
        const auto text = Storage(m_db).readRaw("sv.settings.v1");
        return text ? QJsonDocument::fromJson(text->toUtf8()).object() : QJsonObject();
    }
};

// Qt Test calls this before every test function and every data row, so each starts with an empty
// database and no record leaks into the next.
void TestSettings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_db = KeyValueDatabase::open(m_dir->filePath("s.sqlite3"));
}

void TestSettings::systemLanguage_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("ui");
    QTest::addColumn<QStringList>("content");
    // A language without a translation falls back to English, and English brings all three video
    // languages.
    QTest::newRow("German") << "de_DE" << "en" << kAll;
    QTest::newRow("Russian") << "ru-RU" << "ru" << QStringList{"uk", "ru"};
    // The language part is matched without regard to letter case, and both "_" and "-" may follow
    // it, as the row above shows.
    QTest::newRow("Ukrainian, upper case") << "UK_ua" << "uk" << QStringList{"uk"};
    QTest::newRow("English") << "en_GB" << "en" << kAll;
    QTest::newRow("C locale") << "C" << "en" << kAll;
    QTest::newRow("empty") << "" << "en" << kAll;
}

void TestSettings::systemLanguage()
{
    QFETCH(QString, locale);
    Storage storage(m_db);
    Texts texts(nullptr);
    QTEST(detectSystemLanguage(locale), "ui");
    if (locale.isEmpty())
        return; // an empty name makes the store ask the real system
    Settings settings(storage, texts, locale);
    QTEST(settings.uiLanguage(), "ui");
    QTEST(settings.contentLanguages(), "content");
    QCOMPARE(texts.language(), settings.uiLanguage()); // the text layer follows at once
    QVERIFY(!Storage(m_db).readRaw("sv.settings.v1")); // not written until the next change
}

void TestSettings::readingStoredRecord_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("ui");
    QTest::addColumn<QStringList>("content");
    QTest::addColumn<bool>("shorts");
    QTest::addColumn<bool>("unwatched");
    QTest::addColumn<bool>("notifyLive");
    QTest::addColumn<bool>("autoFloat");

    QTest::newRow("valid") << R"({"theme":"dark","uiLanguage":"ru","contentLanguages":["ru","uk"],
        "home":{"showShorts":false},"unwatchedOnly":true,"notifications":{"live":true},
        "autoFloat":false})" << "dark" << "ru" << QStringList{"ru", "uk"} << false << true << true
                           << false;
    QTest::newRow("not JSON") << "{broken" << "system" << "en" << kAll << true << false << false
                              << true;
    QTest::newRow("an array") << "[1,2]" << "system" << "en" << kAll << true << false << false
                              << true;
    QTest::newRow("null") << "null" << "system" << "en" << kAll << true << false << false << true;
    QTest::newRow("unknown theme and language")
        << R"({"theme":"blue","uiLanguage":"de"})" << "system" << "en" << kAll << true << false
        << false << true;
    // No usable language is left, so the default is taken, and it follows the stored interface
    // language "ru" and not the locale, which would give all three.
    QTest::newRow("only foreign video languages")
        << R"({"uiLanguage":"ru","contentLanguages":["de","fr",1]})" << "system" << "ru"
        << QStringList{"uk", "ru"} << true << false << false << true;
    QTest::newRow("video languages not a list")
        << R"({"uiLanguage":"uk","contentLanguages":"uk,ru"})" << "system" << "uk"
        << QStringList{"uk"} << true << false << false << true;
    // "und" is unknown and the second "en" is a repeat. The stored order is kept here, unlike
    // after a toggle.
    QTest::newRow("mixed list keeps order, drops the rest")
        << R"({"contentLanguages":["en","und","uk","en"]})" << "system" << "en"
        << QStringList{"en", "uk"} << true << false << false << true;
    // 0, "true", 1 and null are not turned into booleans; each field gets its own default, which
    // is true for showShorts and autoFloat and false for the other two.
    QTest::newRow("booleans must be exact")
        << R"({"home":{"showShorts":0},"unwatchedOnly":"true","notifications":{"live":1},
              "autoFloat":null})" << "system" << "en" << kAll << true << false << false << true;
    QTest::newRow("nested groups of the wrong type")
        << R"({"home":false,"notifications":[true]})" << "system" << "en" << kAll << true << false
        << false << true;
}

void TestSettings::readingStoredRecord()
{
    QFETCH(QString, json);
    store(json);
    Storage storage(m_db);
    Texts texts(nullptr);
    // This locale gives "en" and all three languages, so a rejected field is visible as exactly
    // those values.
    Settings settings(storage, texts, "de_DE");
    QTEST(settings.theme(), "theme");
    QTEST(settings.uiLanguage(), "ui");
    QTEST(settings.contentLanguages(), "content");
    QTEST(settings.homeShowShorts(), "shorts");
    QTEST(settings.unwatchedOnly(), "unwatched");
    QTEST(settings.notifyLive(), "notifyLive");
    QTEST(settings.autoFloat(), "autoFloat");
}

// The video languages follow the interface language only while they still equal the default of the
// old one; any other list counts as the user's choice. For "uk" the default is just "uk", so
// {"uk"} becomes all three on a switch to "en", while {"uk", "en"} stays.
void TestSettings::languageRule_data()
{
    QTest::addColumn<QString>("fromUi");
    QTest::addColumn<QStringList>("fromContent");
    QTest::addColumn<QString>("toUi");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("default follows") << "uk" << QStringList{"uk"} << "en" << kAll;
    QTest::newRow("own choice stays") << "uk" << QStringList{"uk", "en"} << "en"
                                      << QStringList{"uk", "en"};
    // The default for "ru" is listed as uk, ru. The stored ru, uk is the same set, so it still
    // counts as the default and is replaced.
    QTest::newRow("set equality ignores order") << "ru" << QStringList{"ru", "uk"} << "uk"
                                                << QStringList{"uk"};
    QTest::newRow("ru default to en") << "ru" << QStringList{"uk", "ru"} << "en" << kAll;
    QTest::newRow("same language changes nothing") << "en" << QStringList{"uk", "ru", "en"} << "en"
                                                   << kAll;
}

void TestSettings::languageRule()
{
    QFETCH(QString, fromUi);
    QFETCH(QStringList, fromContent);
    QFETCH(QString, toUi);
    // The join puts "," with its quotes between the items, and the template supplies the outer
    // quotes: uk and en become ["uk","en"].
    store(QString(R"({"uiLanguage":"%1","contentLanguages":["%2"]})")
              .arg(fromUi, fromContent.join(R"(",")")));
    Storage storage(m_db);
    Texts texts(nullptr);
    Settings settings(storage, texts, "de_DE");
    // Attached after construction, so the language set while the record is read is not counted.
    QSignalSpy languageChanged(&texts, &Texts::languageChanged);
    settings.setUiLanguage(toUi);
    QTEST(settings.contentLanguages(), "expected");
    QCOMPARE(texts.language(), toUi);
    QCOMPARE(languageChanged.size(), fromUi == toUi ? 0 : 1);

    // A patch that carries the video languages itself is taken as it is.
    settings.update(QJsonObject{{"uiLanguage", fromUi}, {"contentLanguages", QJsonArray{"en"}}});
    QCOMPARE(settings.contentLanguages(), QStringList{"en"});
}

void TestSettings::updateStoresTheWholeRecord()
{
    Storage storage(m_db);
    Texts texts(nullptr);
    Settings settings(storage, texts, "uk_UA");
    QSignalSpy themeChanged(&settings, &Settings::themeChanged);
    QSignalSpy anyChanged(&settings, &Settings::settingsChanged);
    settings.setTheme("dark");
    QCOMPARE(themeChanged.size(), 1);
    // One general signal per change, next to the one for the field.
    QCOMPARE(anyChanged.size(), 1);
    const QJsonObject record = stored();
    QCOMPARE(record.value("theme"), QJsonValue("dark"));
    // Never set by the test: the first write also stores the defaults taken from the locale, which
    // from then on no longer follow the system.
    QCOMPARE(record.value("uiLanguage"), QJsonValue("uk"));
    QCOMPARE(record.value("contentLanguages"), QJsonValue(QJsonArray{"uk"}));
    QCOMPARE(record.value("home").toObject().value("showShorts"), QJsonValue(true));
    QCOMPARE(record.value("notifications").toObject().size(), 3);
    QCOMPARE(record.value("autoFloat"), QJsonValue(true));
    // Counts the top-level fields, so a new setting has to be added to this number.
    QCOMPARE(record.size(), 7);

    // A foreign field is dropped at the next write.
    store(R"({"theme":"light","legacy":1})");
    // A second instance, because the first still holds "dark" in memory and would not see the
    // planted record.
    Settings again(storage, texts, "uk_UA");
    again.setUnwatchedOnly(true);
    QVERIFY(!stored().contains("legacy"));
    QCOMPARE(stored().value("unwatchedOnly"), QJsonValue(true));
    QCOMPARE(again.theme(), QStringLiteral("light"));
}

void TestSettings::nestedSwitchesKeepTheirSiblings()
{
    Storage storage(m_db);
    Texts texts(nullptr);
    Settings settings(storage, texts, "en");
    // Two switches of one group in a row: the second must merge into the group and not replace it,
    // or live would fall back to false.
    settings.setNotifyLive(true);
    settings.setNotifyTags(true);
    settings.setHomeShowRandomFind(false);
    QVERIFY(settings.notifyLive());
    QVERIFY(settings.notifyTags());
    QVERIFY(!settings.notifyNewVideos());
    QVERIFY(settings.homeShowShorts());
    QVERIFY(!settings.homeShowRandomFind());
    // The group is stored complete, including newVideos, which was never touched.
    QCOMPARE(stored().value("notifications").toObject(),
             (QJsonObject{{"newVideos", false}, {"live", true}, {"tags", true}}));
}

void TestSettings::contentLanguageToggle()
{
    store(R"({"uiLanguage":"en","contentLanguages":["en"]})");
    Storage storage(m_db);
    Texts texts(nullptr);
    Settings settings(storage, texts, "en");
    // The return value tells whether the toggle was accepted. Taking out the only language is
    // refused, so the list can't become empty this way.
    QVERIFY(!settings.toggleContentLanguage("en")); // the last one stays
    QCOMPARE(settings.contentLanguages(), QStringList{"en"});
    // An unknown language is refused as well and leaves the list alone.
    QVERIFY(!settings.toggleContentLanguage("de"));
    QVERIFY(settings.toggleContentLanguage("uk"));
    QVERIFY(settings.toggleContentLanguage("ru"));
    QCOMPARE(settings.contentLanguages(), kAll); // fixed order, not the order of clicks
    QVERIFY(settings.toggleContentLanguage("uk"));
    // Taking "uk" out of the three leaves the others in their fixed order, and the change is
    // already written.
    QCOMPARE(stored().value("contentLanguages"), QJsonValue(QJsonArray{"ru", "en"}));
}

void TestSettings::resetAllClearsWithoutWriting()
{
    Storage storage(m_db);
    Texts texts(nullptr);
    Settings settings(storage, texts, "ru_RU");
    settings.update(QJsonObject{{"theme", "dark"}, {"uiLanguage", "en"}, {"autoFloat", false}});
    storage.writeRaw("sv.playbackRate", "2");
    // Has no "sv." prefix, unlike the key above. The reset must clear the prefixed keys and leave
    // this one.
    storage.writeRaw("foreign", "kept");
    QSignalSpy cleared(&storage, &Storage::storageCleared);
    QSignalSpy themeChanged(&settings, &Settings::themeChanged);

    settings.resetAll();
    QCOMPARE(cleared.size(), 1);
    // The theme goes from "dark" back to its default, so listeners are told even though nothing is
    // written.
    QCOMPARE(themeChanged.size(), 1);
    // The defaults come from the locale given at construction, so the language returns to "ru" and
    // not to the "en" set above.
    QCOMPARE(settings.settings(), SettingsRecord::defaults("ru_RU"));
    QCOMPARE(settings.uiLanguage(), QStringLiteral("ru"));
    QCOMPARE(texts.language(), QStringLiteral("ru"));
    // If the reset saved its defaults like an ordinary change, the record would be back here.
    QVERIFY(!storage.readRaw("sv.settings.v1"));
    QVERIFY(!storage.readRaw("sv.playbackRate"));
    QCOMPARE(storage.readRaw("foreign"), std::optional<QString>("kept"));
}

void TestSettings::storedAutoFloat_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("expected");
    // A null string, which the test takes as the sign to store nothing.
    QTest::newRow("absent") << QString() << true;
    QTest::newRow("false") << R"({"autoFloat":false})" << false;
    QTest::newRow("true") << R"({"autoFloat":true})" << true;
    // Only a real false switches it off; a number, broken text or an array all count as true.
    QTest::newRow("zero") << R"({"autoFloat":0})" << true;
    QTest::newRow("garbage") << "{{" << true;
    QTest::newRow("array") << "[false]" << true;
}

void TestSettings::storedAutoFloat()
{
    QFETCH(QString, json);
    Storage storage(m_db);
    Texts texts(nullptr);
    Settings settings(storage, texts, "en");
    // Read at the call, not at the store's start.
    if (!json.isNull())
        store(json);
    // The settings were built over an empty database, so their own autoFloat is the default true.
    // The row with false passes only if this call reads the storage again.
    QTEST(settings.storedAutoFloat(), "expected");
}

void TestSettings::failedWritesKeepTheChange()
{
    // Written through the writable handle first, so the file and its record exist when it is
    // opened read-only.
    store(R"({"theme":"light"})");
    Storage storage(KeyValueDatabase::open(m_dir->filePath("s.sqlite3"),
                                           KeyValueDatabase::Mode::ReadOnly));
    Texts texts(nullptr);
    Settings settings(storage, texts, "en");
    QSignalSpy themeChanged(&settings, &Settings::themeChanged);
    settings.setTheme("dark");
    // The change holds in memory and is announced as usual, although it can't be saved.
    QCOMPARE(settings.theme(), QStringLiteral("dark"));
    QCOMPARE(themeChanged.size(), 1);
    // Read through the other, writable handle on the same file: the old value is still there.
    QCOMPARE(stored().value("theme"), QJsonValue("light"));
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
