#pragma once

#include <QJsonObject>
#include <QObject>
#include <QQmlEngine>
#include <QStringList>

namespace elmiro {

class Storage;
class Texts;

// The viewer's choices, stored as one JSON object under "sv.settings.v1".
struct SettingsRecord {
    QString theme = QStringLiteral("system");   // "system", "light" or "dark"
    QString uiLanguage = QStringLiteral("en");
    QStringList contentLanguages{QStringLiteral("uk"), QStringLiteral("ru"), QStringLiteral("en")};
    bool homeShowShorts = true;
    bool homeShowRandomFind = true;
    bool unwatchedOnly = false;
    bool notifyNewVideos = false;
    bool notifyLive = false;
    bool notifyTags = false;
    bool autoFloat = true;

    QJsonObject toJson() const;
    // Builds a record field by field from whatever was stored: each missing or wrong
    // field takes its default on its own.
    // `clean` tells whether it was taken as it is: absent, or every stored member known and
    // kept with its value (missing members are no damage).
    static SettingsRecord fromStored(const QJsonValue& stored, const QString& systemLanguage,
                                     bool* clean = nullptr);
    static SettingsRecord defaults(const QString& systemLanguage);
    bool operator==(const SettingsRecord&) const = default;
};

// The interface language the system suggests: its first two letters when they are one
// of "uk", "ru", "en", else "en".
QString detectSystemLanguage(const QString& localeName);
QString detectSystemLanguage();
// The video languages that go with an interface language ("uk" alone for anything else).
QStringList defaultContentLanguages(const QString& uiLanguage);

// The settings store of one window: read once at start, written whole on every change.
class Settings : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString theme READ theme WRITE setTheme NOTIFY themeChanged FINAL)
    Q_PROPERTY(QString uiLanguage READ uiLanguage WRITE setUiLanguage NOTIFY uiLanguageChanged FINAL)
    Q_PROPERTY(QStringList contentLanguages READ contentLanguages NOTIFY contentLanguagesChanged FINAL)
    Q_PROPERTY(bool homeShowShorts READ homeShowShorts WRITE setHomeShowShorts NOTIFY settingsChanged FINAL)
    Q_PROPERTY(bool homeShowRandomFind READ homeShowRandomFind WRITE setHomeShowRandomFind NOTIFY settingsChanged FINAL)
    Q_PROPERTY(bool unwatchedOnly READ unwatchedOnly WRITE setUnwatchedOnly NOTIFY unwatchedOnlyChanged FINAL)
    Q_PROPERTY(bool notifyNewVideos READ notifyNewVideos WRITE setNotifyNewVideos NOTIFY settingsChanged FINAL)
    Q_PROPERTY(bool notifyLive READ notifyLive WRITE setNotifyLive NOTIFY settingsChanged FINAL)
    Q_PROPERTY(bool notifyTags READ notifyTags WRITE setNotifyTags NOTIFY settingsChanged FINAL)
    Q_PROPERTY(bool autoFloat READ autoFloat WRITE setAutoFloat NOTIFY settingsChanged FINAL)

public:
    // `systemLanguage` is the system's locale name ("de_DE"); empty means ask the system.
    Settings(Storage& storage, Texts& texts, const QString& systemLanguage = {},
             QObject* parent = nullptr);
    static Settings* create(QQmlEngine* engine, QJSEngine*);

    const SettingsRecord& settings() const { return m_record; }

    // Merges `patch` at the top level ("home" and "notifications" pass whole), applies
    // the language rule, stores the whole record and notifies.
    void update(const QJsonObject& patch);
    // Clears every stored key and returns to the defaults, without storing them.
    void resetAll();
    // Turns one video language on or off; refuses to leave the list empty.
    Q_INVOKABLE bool toggleContentLanguage(const QString& code);
    // Reads the stored record now: false only when its autoFloat is exactly false.
    bool storedAutoFloat() const;

    QString theme() const { return m_record.theme; }
    QString uiLanguage() const { return m_record.uiLanguage; }
    QStringList contentLanguages() const { return m_record.contentLanguages; }
    bool homeShowShorts() const { return m_record.homeShowShorts; }
    bool homeShowRandomFind() const { return m_record.homeShowRandomFind; }
    bool unwatchedOnly() const { return m_record.unwatchedOnly; }
    bool notifyNewVideos() const { return m_record.notifyNewVideos; }
    bool notifyLive() const { return m_record.notifyLive; }
    bool notifyTags() const { return m_record.notifyTags; }
    bool autoFloat() const { return m_record.autoFloat; }

    void setTheme(const QString& theme);
    void setUiLanguage(const QString& code);
    void setHomeShowShorts(bool on);
    void setHomeShowRandomFind(bool on);
    void setUnwatchedOnly(bool on);
    void setNotifyNewVideos(bool on);
    void setNotifyLive(bool on);
    void setNotifyTags(bool on);
    void setAutoFloat(bool on);

signals:
    void settingsChanged();
    void themeChanged();
    void uiLanguageChanged();
    void contentLanguagesChanged();
    void unwatchedOnlyChanged();

private:
    void replace(const SettingsRecord& next);
    QJsonObject nested(const char* group, const char* field, bool value) const;

    Storage& m_storage;
    Texts& m_texts;
    QString m_systemLanguage;
    SettingsRecord m_record;
};

} // namespace elmiro
