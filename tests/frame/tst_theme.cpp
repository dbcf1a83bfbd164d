#include "../host/privatebus.h"
#include "iconprovider.h"
#include "settings.h"
#include "storage.h"
#include "systempreferences.h"
#include "texts.h"
#include "theme.h"

#include <QDBusMessage>
#include <QDBusVariant>
#include <QDirIterator>
#include <QGuiApplication>
#include <QPalette>
#include <QThread>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace elmiro;

// The desktop portal's settings as the test sets them; it answers from a thread of its
// own, since the preferences read it with a blocking call.
class FakePortal : public QObject {
    Q_OBJECT
public:
    // Keyed as "group/key", the way Read() joins its arguments. Filled before the object moves to
    // its thread; after that only the adaptor's calls there read it.
    QHash<QString, QVariant> values;
};

// Qt D-Bus exports the slots of an adaptor on behalf of its parent object, under the interface
// named in the class info. A caller must find exactly this name and the method Read.
class PortalSettingsAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    explicit PortalSettingsAdaptor(FakePortal* portal)
        : QDBusAbstractAdaptor(portal)
        , m_portal(portal)
    {}

public slots:
    QDBusVariant Read(const QString& group, const QString& key)
    {
        // The value is wrapped in two variants, as the portal's Read method does, so a reader has
        // to unwrap it twice. SettingChanged, sent further down, carries only one.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(m_portal->values.value(group + '/' + key))));
    }

private:
    FakePortal* m_portal;
};

class TestTheme : public QObject {
    Q_OBJECT
private slots:
    void cssColors_data();
    void cssColors();
    void resolution_data();
    void resolution();
    void followsSettingsAndSystem();
    void reducedMotion();
    void tokens();
    void systemPreferencesFollowTheDesktop();
    void controlsQtDrawsTakeTheThemesColours();
    void iconsRenderTinted();
    void everyIconTheInterfaceNamesIsPacked();
};

void TestTheme::cssColors_data()
{
    QTest::addColumn<QString>("css");
    QTest::addColumn<QColor>("color");
    QTest::newRow("short") << "#fff" << QColor(255, 255, 255);
    QTest::newRow("six digits") << "#c2410c" << QColor(0xc2, 0x41, 0x0c);
    // CSS puts alpha last, while QColor reads eight digits as alpha first. Given straight to
    // QColor, this string would mean alpha 0x18 and red 0x16, and not red 0x18 with alpha 0x17.
    QTest::newRow("alpha last") << "#18161017" << QColor(0x18, 0x16, 0x10, 0x17);
    QTest::newRow("dark line") << "#ffffff14" << QColor(255, 255, 255, 0x14);
    // Bad input gives an invalid colour, which does not compare equal to black.
    QTest::newRow("invalid") << "#zzz" << QColor();
}

void TestTheme::cssColors()
{
    QFETCH(QString, css);
    QTEST(cssColor(css), "color");
}

void TestTheme::resolution_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("systemDark");
    QTest::addColumn<QString>("resolved");
    QTest::newRow("system light") << "system" << false << "light";
    QTest::newRow("system dark") << "system" << true << "dark";
    QTest::newRow("light on a dark system") << "light" << true << "light";
    QTest::newRow("dark on a light system") << "dark" << false << "dark";
    // An unknown choice falls back to the system's preference, so "blue" on a dark system is dark.
    QTest::newRow("anything else is system") << "blue" << true << "dark";
}

void TestTheme::resolution()
{
    QFETCH(QString, choice);
    QFETCH(bool, systemDark);
    QTEST(resolveTheme(choice, systemDark), "resolved");
}

void TestTheme::followsSettingsAndSystem()
{
    QTemporaryDir dir;
    Storage storage(KeyValueDatabase::open(dir.filePath("s.sqlite3")));
    Texts texts(nullptr);
    Settings settings(storage, texts, "en");
    // Starts from given values, no dark preference and no reduced motion, so the setters below are
    // what moves the theme.
    SystemPreferences system(false, false);
    Theme theme(settings, system);
    QSignalSpy changed(&theme, &Theme::changed);
    QCOMPARE(theme.name(), QStringLiteral("light"));

    system.setPrefersDark(true); // followed while the choice is "system"
    QCOMPARE(theme.name(), QStringLiteral("dark"));
    QCOMPARE(theme.bg(), cssColor(u"#141516"));

    settings.setTheme("light");
    QCOMPARE(theme.name(), QStringLiteral("light"));
    // The preference goes to light and back to dark, so it has really changed under the explicit
    // choice, and it ends dark for the reset below to pick up.
    system.setPrefersDark(false);
    system.setPrefersDark(true); // ignored under an explicit choice
    QCOMPARE(theme.name(), QStringLiteral("light"));

    settings.resetAll(); // back to following the system at once
    QCOMPARE(theme.name(), QStringLiteral("dark"));
    // Dark from the system, light from the setting, dark again from the reset. The two system
    // changes made under the explicit choice emit nothing, as the resolved theme stayed light.
    QCOMPARE(changed.size(), 3);
}

void TestTheme::reducedMotion()
{
    QTemporaryDir dir;
    Storage storage(KeyValueDatabase::open(dir.filePath("s.sqlite3")));
    Texts texts(nullptr);
    Settings settings(storage, texts, "en");
    SystemPreferences system(false, false);
    Theme theme(settings, system);
    QCOMPARE(theme.transitionMs(), 150);
    QCOMPARE(theme.pulseMs(), 2000);
    QSignalSpy motion(&theme, &Theme::motionChanged);
    // Reduced motion sets the durations to zero, so animations that use them finish at once. It
    // has a signal of its own, apart from the one for colours.
    system.setReducedMotion(true);
    QCOMPARE(motion.size(), 1);
    QCOMPARE(theme.transitionMs(), 0);
    QCOMPARE(theme.pulseMs(), 0);
    // The standard curve: cubic-bezier(.4, 0, .2, 1) is past half-way at the middle.
    QVERIFY(Theme::easing().valueForProgress(0.5) > 0.7);
    QCOMPARE(Theme::easing().valueForProgress(1.0), 1.0);
}

void TestTheme::tokens()
{
    const ThemeTokens light = ThemeTokens::light();
    const ThemeTokens dark = ThemeTokens::dark();
    QCOMPARE(light.accent, QColor(0xc2, 0x41, 0x0c));
    QCOMPARE(dark.accent, QColor(0xfb, 0x8a, 0x4c));
    QCOMPARE(light.accentSoft.alpha(), 0x1a);
    // The same red, green and blue as the dark background #141516, but translucent: 0xc2 is 194 of
    // 255, about three quarters opaque.
    QCOMPARE(dark.overlay, QColor(0x14, 0x15, 0x16, 0xc2));
    QCOMPARE(light.shadowBlur, 28);
    QCOMPARE(dark.shadowOffsetY, 10);
    QCOMPARE(dark.accentFg, QColor(0x2b, 0x12, 0x05));
}

void TestTheme::systemPreferencesFollowTheDesktop()
{
    PrivateBus bus;
    QVERIFY(!bus.address().isEmpty());
    // Must be set before anything in the process asks for the session bus, because Qt connects
    // once and keeps that connection. The private bus keeps the test away from the user's own
    // desktop.
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    QDBusConnection portalBus = bus.connect("portal");
    QThread thread;
    auto* portal = new FakePortal;
    // Unsigned, as the portal's colour scheme is: 1 asks for dark, 2 for light and 0 states no
    // preference.
    portal->values.insert("org.freedesktop.appearance/color-scheme", 1u);
    portal->values.insert("org.gnome.desktop.interface/enable-animations", true);
    portal->values.insert("org.gnome.desktop.interface/text-scaling-factor", 1.25);
    // A child of the portal object, so it is deleted with it and moves along to the thread. It has
    // to exist before the move, since a child can't be given to a parent living in another thread.
    new PortalSettingsAdaptor(portal);
    portal->moveToThread(&thread);
    thread.start();
    QVERIFY(portalBus.registerObject("/org/freedesktop/portal/desktop", portal,
                                     QDBusConnection::ExportAdaptors));
    QVERIFY(portalBus.registerService("org.freedesktop.portal.Desktop"));
    // Sends the signal the portal would send. It doesn't touch the stored values, so what changes
    // afterwards can only come from the signal itself.
    const auto changeSetting = [&](const QString& group, const QString& key, const QVariant& value) {
        QDBusMessage signal = QDBusMessage::createSignal(
            "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Settings", "SettingChanged");
        signal << group << key << QVariant::fromValue(QDBusVariant(value));
        QVERIFY(portalBus.send(signal));
    };

    const QPalette before = QGuiApplication::palette();
    {
        // Scoped so that the preferences are gone before the portal is taken off the bus.
        SystemPreferences system;
        QVERIFY(system.prefersDark()); // read at start
        QVERIFY(!system.reducedMotion());
        // Read from the value 1.25 put into the portal above.
        QCOMPARE(system.textScaling(), 1.25); // the first start's interface size

        changeSetting("org.freedesktop.appearance", "color-scheme", 2u);
        QTRY_VERIFY(!system.prefersDark());
        // A duration factor of zero means no animations on KDE. The GNOME setting that follows
        // turns motion back on although the KDE factor was not withdrawn, so in this order the
        // later signal decides.
        changeSetting("org.kde.kdeglobals.KDE", "AnimationDurationFactor", 0.0);
        QTRY_VERIFY(system.reducedMotion());
        changeSetting("org.gnome.desktop.interface", "enable-animations", true);
        QTRY_VERIFY(!system.reducedMotion());

        // "No preference": the desktop's palette decides, and is followed.
        changeSetting("org.freedesktop.appearance", "color-scheme", 0u);
        QTRY_VERIFY(!system.prefersDark());
        QPalette dark = before;
        dark.setColor(QPalette::Window, QColor(20, 20, 20));
        QGuiApplication::setPalette(dark);
        QTRY_VERIFY(system.prefersDark());
        // Restores the palette for the whole application, so later tests don't inherit the dark
        // one, and checks that the way back is followed too.
        QGuiApplication::setPalette(before);
        QTRY_VERIFY(!system.prefersDark());
    }
    portalBus.unregisterObject("/org/freedesktop/portal/desktop");
    // The portal lives in the other thread, so its deletion is asked for there. quit() and wait()
    // must follow before the local QThread goes out of scope, because destroying a running thread
    // aborts the program.
    QMetaObject::invokeMethod(portal, [portal] { portal->deleteLater(); });
    thread.quit();
    thread.wait();
    QDBusConnection::disconnectFromBus(QDBusConnection::sessionBus().name());
}

void TestTheme::controlsQtDrawsTakeTheThemesColours()
{
    // A tooltip in the dark theme is dark; the roles go to the item's palette, which its
    // children and the window's popups inherit.
    QQuickItem root;
    QQuickItem child(&root);
    const ThemeTokens dark = ThemeTokens::dark();
    applyThemePalette(&root, dark);
    // Read from the child though set on the root, which proves the inheritance. It is handled as a
    // plain QObject with named properties, as the palette's class is not in Qt Quick's public
    // headers.
    QObject* palette = child.property("palette").value<QObject*>();
    QVERIFY(palette);
    QCOMPARE(palette->property("toolTipBase").value<QColor>(), dark.surface2);
    QCOMPARE(palette->property("toolTipText").value<QColor>(), dark.fg);
    QCOMPARE(palette->property("window").value<QColor>(), dark.bg);
    QVERIFY(palette->property("mid").value<QColor>().alpha() == 255); // lines laid over the page
    // Disabled controls use a colour group of their own, so their text is checked apart from the
    // active roles.
    QCOMPARE(palette->property("disabled").value<QObject*>()->property("text").value<QColor>(),
             dark.fg3);

    // Switching back to light repaints every role named.
    const ThemeTokens light = ThemeTokens::light();
    applyThemePalette(&root, light);
    // Uses the palette object fetched while the theme was dark, so the change must reach it. A
    // role left unpainted would still show its dark colour.
    for (const auto& [role, color] : themePalette(light).active)
        QCOMPARE(palette->property(role).value<QColor>(), color);
}

void TestTheme::iconsRenderTinted()
{
    QFile list(QStringLiteral(ELMIRO_SOURCE_DIR "/src/frame/icons.txt"));
    QVERIFY(list.open(QIODevice::ReadOnly));
    const QStringList names = QString::fromUtf8(list.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& name : names) {
        QVERIFY2(IconImageProvider::hasIcon(name), qPrintable(name));
        // Pure blue makes the tint easy to tell from an icon's own colours, such as black lines.
        const QImage image = IconImageProvider::render(name, QColor(0, 0, 255), 2, QSize(24, 24));
        bool painted = false;
        for (int y = 0; y < image.height() && !painted; ++y)
            for (int x = 0; x < image.width() && !painted; ++x) {
                const QColor c = image.pixelColor(x, y);
                // Only nearly opaque pixels count, since smoothed edges are too faint to judge.
                // The first one found is checked and ends both loops; an icon without one fails
                // below as unpainted.
                painted = c.alpha() > 200;
                if (painted)
                    QVERIFY2(c.blue() > 200 && c.red() < 40 && c.green() < 40, qPrintable(name));
            }
        QVERIFY2(painted, qPrintable(name));
    }

    IconImageProvider provider;
    QSize size;
    // The id holds the name, the colour in hex without "#", and a number, split by slashes. The
    // requested size must come back both in `size` and in the image.
    const QImage sized = provider.requestImage("search/ff0000/1.6", &size, QSize(48, 48));
    QCOMPARE(size, QSize(48, 48));
    QCOMPARE(sized.size(), QSize(48, 48));
    // An unknown name gives a null image and not an empty picture of some size.
    QVERIFY(provider.requestImage("no-such-icon/000000", &size, QSize()).isNull());
}

void TestTheme::everyIconTheInterfaceNamesIsPacked()
{
    // Matches the first literal `name:` after `Icon {` with no closing brace in between, across
    // line breaks: `Icon { width: 16; name: "search" }` gives `search`. Names chosen by an
    // expression don't match, so they are not covered here.
    static const QRegularExpression use(QStringLiteral(R"re(Icon\s*\{[^}]*?\bname:\s*"([\w-]+)")re"));
    QDirIterator it(QStringLiteral(ELMIRO_SOURCE_DIR "/src"), {"*.qml"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (auto m = use.globalMatch(text); m.hasNext();) {
            const QString name = m.next().captured(1);
            QVERIFY2(IconImageProvider::hasIcon(name), qPrintable(file.fileName() + ": " + name));
        }
    }
}

// A GUI application is needed, as the tests read and set its palette.
QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
