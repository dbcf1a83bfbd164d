#include "systempreferences.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPalette>

#include <optional>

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

std::optional<QVariant> readPortal(const QString& group, const QString& key)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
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
    const QColor window = QGuiApplication::palette().color(QPalette::Window);
    return window.lightness() < 128;
}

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

void SystemPreferences::readFromSystem()
{
    // color-scheme: 1 prefers dark, 2 prefers light, 0 no preference.
    if (const auto scheme = readPortal(QStringLiteral("org.freedesktop.appearance"),
                                       QStringLiteral("color-scheme"));
        scheme && scheme->toUInt() != 0)
        m_prefersDark = scheme->toUInt() == 1;
    else
        m_prefersDark = paletteIsDark();

    if (const auto animations = readPortal(QStringLiteral("org.gnome.desktop.interface"),
                                           QStringLiteral("enable-animations")))
        m_reducedMotion = !animations->toBool();

    QDBusConnection::sessionBus().connect(
        QLatin1StringView(kPortalService), QLatin1StringView(kPortalPath),
        QLatin1StringView(kPortalInterface), QStringLiteral("SettingChanged"), this,
        SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
}

void SystemPreferences::portalSettingChanged(const QString& group, const QString& key,
                                             const QDBusVariant& value)
{
    const QVariant v = unwrap(value.variant());
    if (group == u"org.freedesktop.appearance" && key == u"color-scheme")
        setPrefersDark(v.toUInt() == 0 ? paletteIsDark() : v.toUInt() == 1);
    else if (group == u"org.gnome.desktop.interface" && key == u"enable-animations")
        setReducedMotion(!v.toBool());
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
