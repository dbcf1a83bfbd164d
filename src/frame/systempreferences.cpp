/*
 * Finds out at construction whether the desktop prefers dark colours and reduced motion, and keeps
 * both values current afterwards. The first read fills the members directly; later changes arrive
 * through the event filter or the D-Bus slot and pass through the setters, which signal only a
 * real change. Outside Windows the portal's colour scheme outranks the palette, and m_portalScheme
 * remembers which of the two decides. The application object must exist before the reading
 * constructor runs, since the filter is installed on it.
 */
#include "systempreferences.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>

#include <optional>

#ifdef Q_OS_WIN
#include <QSettings>
#include <windows.h>
#endif

namespace elmiro {

namespace {

constexpr auto kPortalService = "org.freedesktop.portal.Desktop";
constexpr auto kPortalPath = "/org/freedesktop/portal/desktop";
constexpr auto kPortalInterface = "org.freedesktop.portal.Settings";

// Unwraps the portal's doubly wrapped variants.
QVariant unwrap(QVariant v)
{
    while (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    return v;
}

// Returns nullopt alike for a missing session bus, a portal that is not running, an error reply, a
// timeout and an empty reply, so callers need just one fallback path.
std::optional<QVariant> readPortal(const QString& group, const QString& key)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Asking for the registration first spares the wait on an absent portal and keeps the call
    // from starting one.
    if (!bus.isConnected() || !bus.interface()
        || !bus.interface()->isServiceRegistered(QLatin1StringView(kPortalService)))
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QLatin1StringView(kPortalService), QLatin1StringView(kPortalPath),
        QLatin1StringView(kPortalInterface), QStringLiteral("Read"));
    call << group << key;
    // Short limit: the theme must be known before the first frame.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 300);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return unwrap(reply.arguments().first());
}

bool paletteIsDark()
{
    // Lightness runs from 0 to 255: a window colour of #141516 (21) counts as dark, #f6f5f2 (244)
    // as light.
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    return window.lightness() < 128;
}

// KDE's animation speed: 0 turns animations off.
bool kdeAnimationsOff(const QVariant& factor)
{
    // A value that is not a number leaves ok false and counts as animations on.
    bool ok = false;
    const double f = factor.toDouble(&ok);
    return ok && f <= 0;
}

#ifdef Q_OS_WIN
// Windows keeps both in the user's settings; read again on every settings change.
bool windowsPrefersDark()
{
    const QSettings personalize(
        QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize"),
        QSettings::NativeFormat);
    // A missing value reads as 1, which means light.
    return personalize.value(QStringLiteral("AppsUseLightTheme"), 1).toInt() == 0;
}

bool windowsReducedMotion()
{
    // Preset so that a failed call reads as no wish for reduced motion.
    BOOL animations = TRUE;
    SystemParametersInfoW(SPI_GETCLIENTAREAANIMATION, 0, &animations, 0);
    return !animations;
}
#endif

} // namespace

SystemPreferences::SystemPreferences(QObject* parent)
    : QObject(parent)
{
    readFromSystem();
}

SystemPreferences::SystemPreferences(bool prefersDark, bool reducedMotion, QObject* parent)
    : QObject(parent)
    , m_prefersDark(prefersDark)
    , m_reducedMotion(reducedMotion)
{
}

// Runs inside the constructor, before anyone can connect, so it assigns the members without
// signals.
void SystemPreferences::readFromSystem()
{
#ifdef Q_OS_WIN
    m_prefersDark = windowsPrefersDark();
    m_reducedMotion = windowsReducedMotion();
    qApp->installEventFilter(this);
#else
    // color-scheme: 1 prefers dark, 2 prefers light, 0 no preference.
    if (const auto scheme = readPortal(QStringLiteral("org.freedesktop.appearance"),
                                       QStringLiteral("color-scheme"));
        scheme && scheme->toUInt() != 0) {
        // A nonzero value other than 1 counts as light and still takes the decision away from the
        // palette.
        m_prefersDark = scheme->toUInt() == 1;
        m_portalScheme = true;
    } else {
        m_prefersDark = paletteIsDark();
    }

    // The KDE key is asked only when the GNOME one gives no answer; with neither, reduced motion
    // stays false.
    if (const auto animations = readPortal(QStringLiteral("org.gnome.desktop.interface"),
                                           QStringLiteral("enable-animations")))
        m_reducedMotion = !animations->toBool();
    else if (const auto factor = readPortal(QStringLiteral("org.kde.kdeglobals.KDE"),
                                            QStringLiteral("AnimationDurationFactor")))
        m_reducedMotion = kdeAnimationsOff(*factor);

    if (const auto factor = readPortal(QStringLiteral("org.gnome.desktop.interface"),
                                       QStringLiteral("text-scaling-factor"))) {
        bool ok = false;
        const double f = factor->toDouble(&ok);
        if (ok && f > 0)
            m_textScaling = f;
    }

    // The slot is found by its text at run time, so its name and argument types must match the
    // declaration exactly; the compiler does not check them.
    QDBusConnection::sessionBus().connect(
        QLatin1StringView(kPortalService), QLatin1StringView(kPortalPath),
        QLatin1StringView(kPortalInterface), QStringLiteral("SettingChanged"), this,
        SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
    // Without the portal's answer the palette tells, and it changes with the desktop's.
    qApp->installEventFilter(this);
#endif
}

bool SystemPreferences::eventFilter(QObject* watched, QEvent* event)
{
    // A filter on the application object sees the events of other objects too, hence the test of
    // the receiver. The event is not consumed: the base class's result is returned.
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) {
#ifdef Q_OS_WIN
        setPrefersDark(windowsPrefersDark());
        setReducedMotion(windowsReducedMotion());
#else
        if (!m_portalScheme)
            setPrefersDark(paletteIsDark());
#endif
    }
    return QObject::eventFilter(watched, event);
}

void SystemPreferences::portalSettingChanged(const QString& group, const QString& key,
                                             const QDBusVariant& value)
{
    const QVariant v = unwrap(value.variant());
    if (group == u"org.freedesktop.appearance" && key == u"color-scheme") {
        // When the scheme goes from 1 to 0, the palette decides at once and again on later palette
        // changes; a nonzero value shuts it out.
        m_portalScheme = v.toUInt() != 0;
        setPrefersDark(v.toUInt() == 0 ? paletteIsDark() : v.toUInt() == 1);
    } else if (group == u"org.gnome.desktop.interface" && key == u"enable-animations") {
        setReducedMotion(!v.toBool());
    } else if (group == u"org.kde.kdeglobals.KDE" && key == u"AnimationDurationFactor") {
        setReducedMotion(kdeAnimationsOff(v));
    }
}

void SystemPreferences::setPrefersDark(bool dark)
{
    if (m_prefersDark == dark)
        return;
    m_prefersDark = dark;
    emit prefersDarkChanged();
}

void SystemPreferences::setReducedMotion(bool reduced)
{
    if (m_reducedMotion == reduced)
        return;
    m_reducedMotion = reduced;
    emit reducedMotionChanged();
}

} // namespace elmiro
