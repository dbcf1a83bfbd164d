#pragma once

#include "shell.h"

#include <QJsonValue>
#include <QQmlEngine>

#include <functional>

namespace elmiro {

class Storage;

// The date of the privacy and terms document; agreeing stores it, and a document with
// another date asks again.
inline constexpr QLatin1StringView kLegalDocumentDate{"2026-11-25"};

// Whether a stored consent record agrees to the document of `documentDate`.
bool isConsentGiven(const QJsonValue& stored, QStringView documentDate);
// Whether a stored consent record reads as it is: absent, or nothing but a text `version`
// and an `acceptedAt` within the calendar.
bool isConsentRecordClean(const QJsonValue& stored);

// The first-run consent of the main window, stored under "sv.consent.v1". It closes the
// layout until the viewer agrees, and again as soon as local data is cleared.
class Consent : public elmiro::ShellGate {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool accepted READ isOpen NOTIFY openChanged FINAL)

public:
    using Clock = std::function<qint64()>;
    static constexpr QLatin1StringView kKey{"consent.v1"};

    Consent(Storage& storage, Clock clock, QObject* parent,
            QString documentDate = kLegalDocumentDate);
    static Consent* create(QQmlEngine* engine, QJSEngine*);

    bool isOpen() const override { return m_accepted; }
    Q_INVOKABLE void accept();

private:
    void setAccepted(bool accepted);

    Storage& m_storage;
    Clock m_clock;
    QString m_documentDate;
    bool m_accepted = false;
};

} // namespace elmiro
