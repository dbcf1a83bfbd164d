/*
 * Keeps the update's progress in one status string and derives the texts and buttons of both views
 * from it. A check leads from "checking" to "available", "current" or "error"; an install starts
 * only from "available" and ends in a restart or in "failed", which a new check leaves again. The
 * host answers later through whenReady, and the busy states block a second start until then. All
 * properties share one signal, so each change of state has to emit it.
 */
#include "updateflow.h"

#include "hostbridge.h"
#include "texts.h"
#include "windowsession.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace elmiro {

QStringList releaseNotesList(const QString& notes, const QString& language)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(notes.toUtf8(), &error);
    if (error.error == QJsonParseError::NoError && document.isObject()) {
        const QJsonObject byLanguage = document.object();
        QJsonValue items;
        // The first code with a value that is neither missing nor null ends the search, even if
        // its array is empty. For "ru-RU" the order is "ru", "uk", "en".
        for (const QString& code : {language.left(2), QStringLiteral("uk"), QStringLiteral("en")}) {
            items = byLanguage.value(code);
            if (!items.isUndefined() && !items.isNull())
                break;
        }
        // An array is the answer even when no item survives the filter; the raw JSON is then not
        // read as plain lines.
        if (items.isArray()) {
            QStringList list;
            for (const QJsonValue& item : items.toArray())
                if (item.isString() && !item.toString().trimmed().isEmpty())
                    list << item.toString();
            return list;
        }
    }
    // Plain lines: a leading bullet ("-", "•" or "*") and its blanks go.
    static const QRegularExpression bullet(QStringLiteral("^\\s*[-•*]\\s*"));
    QStringList list;
    for (QString line : notes.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")))) {
        // The pattern is tied to the line's start and removes one marker: "  - Faster start"
        // becomes "Faster start", and "- - x" keeps its second dash.
        line = line.remove(bullet).trimmed();
        if (!line.isEmpty())
            list << line;
    }
    return list;
}

UpdateFlow::UpdateFlow(HostBridge* bridge, Texts& texts, QObject* parent)
    : QObject(parent)
    , m_bridge(bridge)
    , m_texts(texts)
{
    connect(&texts, &Texts::languageChanged, this, &UpdateFlow::changed);
}

UpdateFlow* UpdateFlow::create(QQmlEngine* engine, QJSEngine*)
{
    return sessionService<UpdateFlow>(engine);
}

QStringList UpdateFlow::notesList() const
{
    return m_notes.isEmpty() ? QStringList() : releaseNotesList(m_notes, m_texts.language());
}

// Emits even when the status is unchanged, because callers alter the version, notes or pending
// flag just before and rely on this one signal.
void UpdateFlow::setStatus(const QString& status)
{
    m_status = status;
    emit changed();
}

void UpdateFlow::checkForUpdate()
{
    if (!m_bridge || isBusy())
        return;
    m_status = QStringLiteral("checking");
    m_version.clear();
    m_notes.clear();
    emit changed();
    whenReady(m_bridge->checkForUpdate(), this, [this](const HostResult& result) {
        if (!result.isOk()) {
            // The pending update stays as it was.
            return setStatus(QStringLiteral("error"));
        }
        // A successful answer without a value means there is no newer version.
        if (result.value.isNull()) {
            m_hasPending = false;
            return setStatus(QStringLiteral("current"));
        }
        const QVariantMap update = result.value.toMap();
        m_hasPending = true;
        m_version = update.value(QStringLiteral("version")).toString();
        // Trimmed so that notes made of blanks count as none; requestInstall then skips the
        // review.
        m_notes = update.value(QStringLiteral("body")).toString().trimmed();
        setStatus(QStringLiteral("available"));
    });
}

void UpdateFlow::installUpdate()
{
    // The pending flag alone is not enough: it outlives a check that ended in "error", when
    // version and notes are already cleared.
    if (!m_bridge || !m_hasPending || m_status != u"available")
        return;
    m_status = QStringLiteral("installing");
    m_reviewing = false;
    emit changed();
    whenReady(m_bridge->downloadAndInstallUpdate(), this, [this](const HostResult& result) {
        // The bridge is tested again because it may have been destroyed during the download. After
        // a successful restart call the status stays "installing", which keeps the buttons busy
        // until the application ends.
        if (result.isOk() && m_bridge && m_bridge->restart().isOk())
            return;
        // Version and notes stay; the next try starts with a fresh check.
        m_hasPending = false;
        setStatus(QStringLiteral("failed"));
    });
}

void UpdateFlow::requestInstall()
{
    if (m_status != u"available")
        return;
    if (m_notes.isEmpty())
        return installUpdate();
    m_reviewing = true;
    emit changed();
}

void UpdateFlow::closeReview()
{
    if (!m_reviewing)
        return;
    m_reviewing = false;
    emit changed();
}

void UpdateFlow::pressNoteButton()
{
    // The retry is a check, not an install, because installing requires "available". If the update
    // is found again, the button has to be pressed once more.
    if (m_status == u"failed")
        checkForUpdate();
    else
        requestInstall();
}

void UpdateFlow::pressRowButton()
{
    if (isOffering())
        requestInstall();
    else
        checkForUpdate();
}

QString UpdateFlow::text(const char* key) const
{
    return m_texts.translate(QLatin1StringView(key), {{QStringLiteral("version"), m_version}});
}

bool UpdateFlow::isNoteShown() const
{
    return m_status == u"failed" || isOffering();
}

QString UpdateFlow::noteText() const
{
    if (m_status == u"failed")
        return text("settings.updateFailed");
    return isOffering() ? text("settings.updateAvailable") : QString();
}

QString UpdateFlow::noteButtonText() const
{
    if (m_status == u"failed")
        return text("settings.updateRetry");
    if (m_status == u"installing")
        return text("settings.updateInstalling");
    return m_status == u"available" ? text("settings.updateInstall") : QString();
}

// "idle" and "checking" have no hint; for the latter the button text already tells the progress.
QString UpdateFlow::rowHint() const
{
    if (isOffering())
        return text("settings.updateAvailable");
    if (m_status == u"current")
        return text("settings.updateCurrent");
    if (m_status == u"error")
        return text("settings.updateError");
    if (m_status == u"failed")
        return text("settings.updateFailed");
    return {};
}

QString UpdateFlow::rowButtonText() const
{
    if (m_status == u"installing")
        return text("settings.updateInstalling");
    if (m_status == u"available")
        return text("settings.updateInstall");
    if (m_status == u"checking")
        return text("settings.updateChecking");
    // "idle", "current", "error" and "failed" all end here, in step with pressRowButton, which
    // checks whenever nothing is offered.
    return text("settings.updateCheck");
}

} // namespace elmiro
