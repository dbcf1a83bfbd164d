/*
 * Checks the interface's text catalogue in three languages, uk, ru and en. Most rows run through
 * Qt Test's table mechanism: a `_data` function declares columns and rows, and the function of the
 * same name runs once per row, fetching values by column name. Lookups go through a fresh Texts
 * whose language is set first, while the completeness tests read the raw dictionaries. The last
 * test scans the source tree, so it ties keys written in QML and C++ to the Ukrainian dictionary,
 * and the test before it ties that dictionary to the other two.
 */
#include "texts.h"

#include <QDirIterator>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace elmiro;

namespace {

// Sorted because translations may put the same placeholders in another order: "{{b}} of {{a}}" and
// "{{a}}: {{b}}" both give a, b. Repeats are kept, so a name used twice in one text and once in
// the other counts as a difference.
QStringList placeholders(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("\\{\\{(\\w+)\\}\\}"));
    QStringList names;
    for (auto it = re.globalMatch(text); it.hasNext();)
        names << it.next().captured(1);
    names.sort();
    return names;
}

// Key stems without their plural suffix. A new plural family is checked for all its forms only
// once its stem is listed here.
const QStringList kPluralFamilies{"video.views",          "video.likes",
                                  "channels.count",       "channels.subscribers",
                                  "people.videos",        "sleep.minutes",
                                  "playlists.videoCount", "settings.notifyTagsCount"};

} // namespace

class TestTexts : public QObject {
    Q_OBJECT
private slots:
    void pluralCategories_data();
    void pluralCategories();
    void lookup_data();
    void lookup();
    void languageSwitch();
    void bindingsFollowTheLanguage();
    void dictionariesAreComplete();
    void everyKeyTheCodeUsesExists();
};

void TestTexts::pluralCategories_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("variant");
    QTest::newRow("uk 1") << "uk" << "people.videos" << 1 << "one";
    QTest::newRow("uk 2") << "uk" << "people.videos" << 2 << "few";
    QTest::newRow("uk 5") << "uk" << "people.videos" << 5 << "many";
    // 21 takes "one" and 11 takes "many", although both end in 1, so the last digit alone can't
    // choose the Ukrainian form.
    QTest::newRow("uk 21") << "uk" << "people.videos" << 21 << "one";
    QTest::newRow("uk 11") << "uk" << "people.videos" << 11 << "many";
    QTest::newRow("ru 2 subscribers") << "ru" << "channels.subscribers" << 2 << "few";
    QTest::newRow("en 1") << "en" << "sleep.minutes" << 1 << "one";
    QTest::newRow("en 2") << "en" << "sleep.minutes" << 2 << "other";
    QTest::newRow("en 5") << "en" << "sleep.minutes" << 5 << "other";
}

void TestTexts::pluralCategories()
{
    QFETCH(QString, language);
    QFETCH(QString, key);
    QFETCH(int, count);
    QFETCH(QString, variant);
    // The category is compared by itself first, so a wrong plural rule fails here and not as a
    // puzzling difference between two texts.
    QCOMPARE(Texts::pluralCategory(language, count), variant);
    Texts texts(nullptr);
    texts.setLanguage(language);
    // The expected text is built from the raw dictionary entry, without translate(). Both
    // placeholders get the same number because a family may show either one. For the row "uk 21"
    // this takes `people.videos_one` and puts 21 into it.
    const QString expected = Texts::dictionary(language)
                                 .value(key + u'_' + variant)
                                 .replace("{{count}}", QString::number(count))
                                 .replace("{{value}}", QString::number(count));
    QCOMPARE(texts.translate(key, {{"count", count}, {"value", QString::number(count)}}), expected);
}

void TestTexts::lookup_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariantMap>("values");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Ukrainian example") << "uk" << "sleep.minutes" << QVariantMap{{"count", 3}}
                                       << "Через 3 хвилини";
    QTest::newRow("English one") << "en" << "sleep.minutes" << QVariantMap{{"count", 1}}
                                 << "In 1 minute";
    // This key has no plural forms, so a count must not stop the plain entry from being found; the
    // count is still inserted as a value.
    QTest::newRow("count without variants")
        << "en" << "notify.manyTitle" << QVariantMap{{"count", 4}}
        << "New videos from favourite channels: 4";
    // `count` picks the form and `value` is what the reader sees: 2 selects "few", and the string
    // "2" fills the text. That lets the shown number be formatted freely.
    QTest::newRow("value shown, count chooses")
        << "uk" << "video.views" << QVariantMap{{"count", 2}, {"value", "2"}} << "2 перегляди";
    // Inserted values are neither escaped nor searched for placeholders again; otherwise the
    // `{{q}}` inside the value would be replaced by the value itself.
    QTest::newRow("markup inserted literally")
        << "en" << "search.resultsFor" << QVariantMap{{"q", "<b>x</b> & {{q}}"}}
        << "Results for “<b>x</b> & {{q}}”";
    QTest::newRow("missing value keeps the placeholder")
        << "en" << "notify.newTitle" << QVariantMap{{"other", 1}} << "New video: {{channel}}";
    QTest::newRow("plain text") << "uk" << "nav.library" << QVariantMap{} << "Моя бібліотека";
    QTest::newRow("unknown key is the key") << "ru" << "nav.nothingHere" << QVariantMap{}
                                            << "nav.nothingHere";
    // With a count the lookup also tries suffixed keys, but the fallback must be the key as the
    // caller wrote it, without a suffix.
    QTest::newRow("unknown plural key is the key")
        << "en" << "nav.nothing" << QVariantMap{{"count", 2}} << "nav.nothing";
    QTest::newRow("language code from the catalogue")
        << "en" << "languages.short.und" << QVariantMap{} << "—";
    QTest::newRow("unknown language code from the catalogue")
        << "en" << "languages.short.xx" << QVariantMap{} << "languages.short.xx";
}

void TestTexts::lookup()
{
    QFETCH(QString, language);
    QFETCH(QString, key);
    QFETCH(QVariantMap, values);
    QFETCH(QString, expected);
    Texts texts(nullptr);
    texts.setLanguage(language);
    QCOMPARE(texts.translate(key, values), expected);
    // For keys built from catalogue values: nothing rather than the key.
    QCOMPARE(texts.translateKnown(key, values), expected == key ? QString() : expected);
}

void TestTexts::languageSwitch()
{
    Texts texts(nullptr);
    QCOMPARE(texts.language(), QStringLiteral("uk")); // starts in Ukrainian
    QSignalSpy changed(&texts, &Texts::languageChanged);
    // An unsupported language is ignored. Had "de" been accepted, it and the return to "uk" would
    // each have emitted the signal; setting the current language again emits nothing either.
    texts.setLanguage("de");
    texts.setLanguage("uk");
    QCOMPARE(changed.size(), 0);
    texts.setLanguage("en");
    QCOMPARE(changed.size(), 1);
    QCOMPARE(texts.translate("common.loadError"), QStringLiteral("Couldn't load the data"));
    texts.setLanguage("uk");
    QCOMPARE(texts.translate("common.loadError"), QStringLiteral("Не вдалося завантажити дані"));
}

// A binding that calls `t` or `known` depends on the language as if it had read it.
void TestTexts::bindingsFollowTheLanguage()
{
    QQmlEngine engine;
    Texts texts(nullptr);
    // An object made in C++ has no QML context of its own; this gives it one, through which the
    // engine running the bindings can be found.
    QQmlEngine::setContextForObject(&texts, engine.rootContext());
    // Must come before create(), since the bindings look up `texts` as the object is built.
    engine.rootContext()->setContextProperty(QStringLiteral("texts"), &texts);
    QQmlComponent component(&engine);
    component.setData("import QtQml\n"
                      "QtObject {\n"
                      "    property string error: texts.t('common.loadError')\n"
                      "    property string count: texts.t('channels.count', {count: 3})\n"
                      "    property string language: texts.known('languages.en')\n"
                      "    property string unknown: texts.known('languages.xx')\n"
                      "}\n",
                      QUrl());
    // create() hands the object to the caller. Declared after the engine and `texts`, it is
    // destroyed before both of them.
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    const auto expect = [&] {
        QCOMPARE(object->property("error").toString(), texts.translate("common.loadError"));
        QCOMPARE(object->property("count").toString(),
                 texts.translate("channels.count", {{"count", 3}}));
        QCOMPARE(object->property("language").toString(), texts.translate("languages.en"));
        QCOMPARE(object->property("unknown").toString(), QString());
    };
    expect();
    const QString ukrainian = object->property("error").toString();
    // Starts with "en" because the object was built in Ukrainian, so every pass is a real change.
    // It ends with "uk", which must bring back the text saved above.
    for (const char* language : {"en", "ru", "uk"}) {
        texts.setLanguage(language);
        expect();
    }
    QCOMPARE(object->property("error").toString(), ukrainian);
    // Shows that the text differs between languages; without this, a binding that never updated
    // could go unnoticed if the texts were the same.
    texts.setLanguage("en");
    QVERIFY(object->property("error").toString() != ukrainian);
}

void TestTexts::dictionariesAreComplete()
{
    const auto& uk = Texts::dictionary("uk");
    // The exact count catches a key dropped from all three dictionaries at once, which comparing
    // them with each other can't see. Adding or removing a key means changing this number.
    QCOMPARE(uk.size(), 447);
    QStringList ukKeys = uk.keys();
    ukKeys.sort();
    for (const QString& language : {QStringLiteral("ru"), QStringLiteral("en")}) {
        const auto& other = Texts::dictionary(language);
        QStringList keys = other.keys();
        keys.sort();
        QCOMPARE(keys, ukKeys);
        for (const QString& key : ukKeys) {
            QVERIFY2(!other.value(key).trimmed().isEmpty(), qPrintable(language + ' ' + key));
            QVERIFY2(placeholders(other.value(key)) == placeholders(uk.value(key)),
                     qPrintable(language + ' ' + key));
        }
    }
    // Looking in Ukrainian is enough: the key lists were found equal above, and a failed
    // comparison would already have ended the test.
    for (const QString& family : kPluralFamilies)
        for (const char* category : {"one", "few", "many", "other"})
            QVERIFY2(uk.contains(family + u'_' + QLatin1StringView(category)), qPrintable(family));
    // English never chooses few or many: they repeat the other form.
    const auto& en = Texts::dictionary("en");
    for (const QString& family : kPluralFamilies) {
        QCOMPARE(en.value(family + "_few"), en.value(family + "_other"));
        QCOMPARE(en.value(family + "_many"), en.value(family + "_other"));
    }
}

void TestTexts::everyKeyTheCodeUsesExists()
{
    // Literal keys in QML (Texts.t("…")) and C++ (translate("…") / translate(QStringLiteral("…"))).
    static const QRegularExpression use(QStringLiteral(
        R"re((?:Texts\.t|translate)\(\s*(?:QStringLiteral\()?"([a-zA-Z]\w*(?:\.\w+)+)")re"));
    const auto& uk = Texts::dictionary("uk");
    int found = 0;
    QDirIterator it(QStringLiteral(ELMIRO_SOURCE_DIR "/src"), {"*.qml", "*.cpp", "*.h"},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (auto m = use.globalMatch(text); m.hasNext();) {
            const QString key = m.next().captured(1);
            ++found;
            // Code names a plural text by its stem, so `sleep.minutes` counts as present when
            // `sleep.minutes_one` exists.
            QVERIFY2(uk.contains(key) || uk.contains(key + "_one"),
                     qPrintable(file.fileName() + ": " + key));
        }
    }
    // With a wrong directory or a broken pattern the loop would check nothing and pass.
    QVERIFY(found > 0);
}

// Runs without a GUI application: the QML above imports only QtQml, so no display is needed.
QTEST_GUILESS_MAIN(TestTexts)
#include "tst_texts.moc"
