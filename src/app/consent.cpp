/*
 * Keeps the gate shut until the stored record names the current document's date. The answer is
 * read from storage once, at construction, and then held in m_accepted; accept() and a clearing of
 * the storage change it through setAccepted().
 */
#include "consent.h"

#include "storage.h"
#include "windowsession.h"

#include <QDateTime>
#include <QJsonObject>

namespace elmiro {

bool isConsentGiven(const QJsonValue& stored, QStringView documentDate)
{
    // A missing record or one that is not an object yields no version, and so no consent. Dates
    // must be equal: a later one does not count either.
    const QJsonValue version = stored.toObject().value(QStringLiteral("version"));
    return version.isString() && version.toString() == documentDate;
}

Consent::Consent(Storage& storage, Clock clock, QObject* parent, QString documentDate)
    : ShellGate(parent)
    , m_storage(storage)
    , m_clock(clock ? std::move(clock) : [] { return QDateTime::currentMSecsSinceEpoch(); })
    , m_documentDate(std::move(documentDate))
    , m_accepted(isConsentGiven(storage.readStored(kKey, QJsonValue()), m_documentDate))
{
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
    // Clearing storage before consent was given changes nothing, so no signal is sent.
    if (m_accepted == accepted)
        return;
    m_accepted = accepted;
    emit openChanged();
}

} // namespace elmiro
