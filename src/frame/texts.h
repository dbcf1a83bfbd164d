#pragma once

#include <QHash>
#include <QObject>
#include <QQmlEngine>
#include <QVariantMap>

namespace elmiro {

// The interface's texts in Ukrainian (the default and fallback), Russian and English,
// looked up by dotted key, with CLDR plural variants and {{name}} placeholders.
// QML calls `Texts.t(key, values)`; a binding that does so depends on `language` as if
// it had read it, and so refreshes when the language changes. Being plain methods, the
// calls compile ahead of time with the rest of the binding.
class Texts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString language READ language NOTIFY languageChanged FINAL)

public:
    // No default argument: QML must create the window's instance through `create`.
    explicit Texts(QObject* parent);
    static Texts* create(QQmlEngine* engine, QJSEngine*);

    static const QStringList& languages(); // "uk", "ru", "en"
    static bool isLanguage(const QString& code);

    QString language() const { return m_language; }
    // Makes `code` current when it is one of the three; anything else is ignored.
    void setLanguage(const QString& code);

    QString translate(const QString& key, const QVariantMap& values = {}) const;
    // The text, or "" when there is none; for keys built from catalogue values
    // ("languages.short." + a video's language), which must never show as keys.
    QString translateKnown(const QString& key, const QVariantMap& values = {}) const;
    // The two above for QML bindings. The values stay a map of variants: a text's
    // placeholders take numbers (its plural form follows the number), names and dates
    // alike, named by the text itself.
    Q_INVOKABLE QString t(const QString& key, const QVariantMap& values = {}) const;
    Q_INVOKABLE QString known(const QString& key, const QVariantMap& values = {}) const;
    bool has(const QString& key) const;

    // The plural category of `count` in `language` by CLDR: "one", "few", "many", "other".
    static QString pluralCategory(const QString& language, double count);
    // The flattened dictionary of a language: dotted key to text.
    static const QHash<QString, QString>& dictionary(const QString& language);

signals:
    void languageChanged();

private:
    // Makes the binding being evaluated, if any, depend on `language`.
    void captureLanguage() const;

    QString m_language = QStringLiteral("uk");
};

} // namespace elmiro
