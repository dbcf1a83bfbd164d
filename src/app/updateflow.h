#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QStringList>

namespace elmiro {

class HostBridge;
class Texts;

// The items of the release notes for the interface language: a JSON object of arrays by
// language code ("uk", "ru", "en"), or plain lines with optional bullet markers.
QStringList releaseNotesList(const QString& notes, const QString& language);

// The update flow of the main window: asks the host's updater for a newer version,
// offers it in the sidebar note, the settings row and the review dialog, installs it and
// restarts into it. Its state does not survive a restart.
class UpdateFlow : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString status READ status NOTIFY changed FINAL)
    Q_PROPERTY(QString version READ version NOTIFY changed FINAL)
    Q_PROPERTY(QString notes READ notes NOTIFY changed FINAL)
    Q_PROPERTY(bool reviewing READ isReviewing NOTIFY changed FINAL)
    // The review dialog is open only while the offer stands.
    Q_PROPERTY(bool reviewShown READ isReviewShown NOTIFY changed FINAL)
    Q_PROPERTY(QStringList notesList READ notesList NOTIFY changed FINAL)
    // The sidebar note: shown after a failed install (retry) or while an update is offered.
    Q_PROPERTY(bool noteShown READ isNoteShown NOTIFY changed FINAL)
    Q_PROPERTY(QString noteText READ noteText NOTIFY changed FINAL)
    Q_PROPERTY(QString noteButtonText READ noteButtonText NOTIFY changed FINAL)
    // The settings row: hint and button by status.
    Q_PROPERTY(QString rowHint READ rowHint NOTIFY changed FINAL)
    Q_PROPERTY(QString rowButtonText READ rowButtonText NOTIFY changed FINAL)
    // Both views: the button is the primary install button while an update is offered or
    // installing, and is disabled while checking or installing.
    Q_PROPERTY(bool offering READ isOffering NOTIFY changed FINAL)
    Q_PROPERTY(bool busy READ isBusy NOTIFY changed FINAL)

public:
    UpdateFlow(HostBridge* bridge, Texts& texts, QObject* parent);
    static UpdateFlow* create(QQmlEngine* engine, QJSEngine*);

    QString status() const { return m_status; }
    QString version() const { return m_version; }
    QString notes() const { return m_notes; }
    bool isReviewing() const { return m_reviewing; }
    bool isReviewShown() const { return m_reviewing && m_status == u"available"; }
    QStringList notesList() const;
    bool hasPendingUpdate() const { return m_hasPending; }

    bool isNoteShown() const;
    QString noteText() const;
    QString noteButtonText() const;
    QString rowHint() const;
    QString rowButtonText() const;
    bool isOffering() const { return m_status == u"available" || m_status == u"installing"; }
    bool isBusy() const { return m_status == u"checking" || m_status == u"installing"; }

    // Asks the host for a newer version; nothing while checking or installing.
    Q_INVOKABLE void checkForUpdate();
    // Downloads and installs the offered update, then restarts the application.
    Q_INVOKABLE void installUpdate();
    // The install buttons: the review dialog when there are notes, else installs at once.
    void requestInstall();
    Q_INVOKABLE void closeReview();
    // The button of the sidebar note: retry after a failed install, otherwise install.
    Q_INVOKABLE void pressNoteButton();
    // The button of the settings row: install while offered, otherwise check.
    Q_INVOKABLE void pressRowButton();

signals:
    void changed();

private:
    QString text(const char* key) const;
    void setStatus(const QString& status);

    QPointer<HostBridge> m_bridge;
    Texts& m_texts;
    QString m_status = QStringLiteral("idle");
    QString m_version;
    QString m_notes;
    bool m_reviewing = false;
    bool m_hasPending = false;
};

} // namespace elmiro
