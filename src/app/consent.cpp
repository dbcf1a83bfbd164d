/*
 * Holds the main window's gate shut until the stored record names the current document's date. The
 * constructor reads the record once into a flag, and accept() or a clearing of the storage changes
 * that flag later through setAccepted, which tells the gate's listeners.
 */
#include "consent.h"

#include "bounds.h"
#include "storage.h"
#include "windowsession.h"

#include <QDateTime>
#include <QJsonObject>

namespace elmiro {

bool isConsentGiven(const QJsonValue& stored, QStringView documentDate)
{
    // Anything but an object turns into an empty one here, so an absent or misshapen record counts
    // as not agreed.
    const QJsonValue version = stored.toObject().value(QStringLiteral("version"));
    return version.isString() && version.toString() == documentDate;
}

bool isConsentRecordClean(const QJsonValue& stored)
{
    if (stored.isUndefined())
        return true;
    const QJsonObject o = stored.toObject();
    const QJsonValue acceptedAt = o.value(QStringLiteral("acceptedAt"));
    return stored.isObject() && o.size() == 2 && o.value(QStringLiteral("version")).isString()
        && acceptedAt.isDouble() && bounds::epochMs(acceptedAt.toDouble());
}

Consent::Consent(Storage& storage, Clock clock, QObject* parent, QString documentDate)
    : ShellGate(parent)
    , m_storage(storage)
    , m_clock(clock ? std::move(clock) : [] { return QDateTime::currentMSecsSinceEpoch(); })
    , m_documentDate(std::move(documentDate))
{
    // The Undefined fallback counts as clean, while a stored null would be marked damaged. A
    // matching version with a bad acceptedAt still opens the gate, though the key is marked.
    const QJsonValue stored = storage.readStored(kKey, QJsonValue(QJsonValue::Undefined));
    m_accepted = isConsentGiven(stored, m_documentDate);
    if (!isConsentRecordClean(stored))
        storage.markDamaged(kKey);
    connect(&storage, &Storage::storageCleared, this, [this] { setAccepted(false); });
}

Consent* Consent::create(QQmlEngine* engine, QJSEngine*)
{
    return sessionService<Consent>(engine);
}

void Consent::accept()
{
    m_storage.writeStored(kKey, QJsonObject{{QStringLiteral("version"), m_documentDate},
                                            {QStringLiteral("acceptedAt"), double(m_clock())}});
    setAccepted(true);
}

void Consent::setAccepted(bool accepted)
{
    if (m_accepted == accepted)
        return;
    m_accepted = accepted;
    emit openChanged();
}

} // namespace elmiro
