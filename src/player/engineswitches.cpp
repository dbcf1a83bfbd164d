/*
 * Merges the switches this program needs into the variable the web engine reads, keeping what the
 * user already put there. prepareEngineSwitches() finds out whether a screen reader or other
 * assistive client is active, on Windows from the system parameters and elsewhere from the session
 * bus, and passes the answer to engineSwitches(), which builds the new value from text alone. The
 * result replaces the variable in the process environment.
 */
#include "engineswitches.h"

#include <QtGlobal>

#include <utility>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

#ifndef Q_OS_WIN
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#endif

namespace elmiro::player {

namespace {
constexpr QByteArrayView kDisableFeatures = "--disable-features=";
constexpr QByteArrayView kRendererAccessibility = "--force-renderer-accessibility";
} // namespace

QByteArray engineSwitches(const QByteArray& given, bool accessibility)
{
    QByteArrayList words = given.simplified().split(' ');
    // An empty variable splits into one empty word, which would leave a leading space in the
    // result.
    words.removeAll(QByteArray());
    // The last "--disable-features" is the one read: ours join it.
    qsizetype last = -1;
    for (qsizetype i = 0; i < words.size(); ++i)
        if (words[i].startsWith(kDisableFeatures))
            last = i;
    QByteArrayList off;
    if (last >= 0) {
        off = words[last].mid(kDisableFeatures.size()).split(',');
        off.removeAll(QByteArray());
    }
    // Features already listed are not repeated: "--disable-features=A" becomes
    // "--disable-features=A,MediaSessionService,HardwareMediaKeyHandling".
    for (const QByteArray& feature : kEngineFeaturesOff)
        if (!off.contains(feature))
            off << feature;
    const QByteArray disable = kDisableFeatures.toByteArray() + off.join(',');
    if (last >= 0)
        words[last] = disable;
    else
        words << disable;
    if (accessibility && !words.contains(kRendererAccessibility))
        words << kRendererAccessibility.toByteArray();
    return words.join(' ');
}

#ifndef Q_OS_WIN
bool assistiveTechnologyActive(const QDBusConnection& sessionBus)
{
    if (qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"))
        return true;
    const QString service = QStringLiteral("org.a11y.Bus");
    // Asking the name to start would start the accessibility bus for nobody.
    if (!sessionBus.isConnected() || !sessionBus.interface()
        || !sessionBus.interface()->isServiceRegistered(service))
        return false;
    // Reads one status property as a yes or no. The bus wraps the value in a variant; an error, a
    // timeout or a value that is not a boolean counts as no.
    const auto read = [&](const char* property) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            service, QStringLiteral("/org/a11y/bus"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        call << QStringLiteral("org.a11y.Status") << QString::fromLatin1(property);
        // Short: the first video waits for it.
        const QDBusMessage reply = sessionBus.call(call, QDBus::Block, 500);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return false;
        const QVariant value = reply.arguments().first().value<QDBusVariant>().variant();
        return value.userType() == QMetaType::Bool && value.toBool();
    };
    return read("ScreenReaderEnabled") || read("IsEnabled");
}
#endif

void prepareEngineSwitches()
{
    static bool prepared = false;
    // Sets the flag and tests its old value in one step, so later calls return before they ask the
    // bus again.
    if (std::exchange(prepared, true))
        return;
#ifndef Q_OS_WIN
    const bool accessibility = assistiveTechnologyActive(QDBusConnection::sessionBus());
#else
    BOOL screenReader = FALSE;
    // The call's own result is tested first: if it fails, no screen reader is assumed.
    const bool accessibility =
        SystemParametersInfoW(SPI_GETSCREENREADER, 0, &screenReader, 0) && screenReader;
#endif
    qputenv(kEngineSwitchesVariable,
            engineSwitches(qgetenv(kEngineSwitchesVariable), accessibility));
}

} // namespace elmiro::player
