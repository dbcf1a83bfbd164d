#pragma once

#include <QHash>
#include <QJSValue>
#include <QObject>
#include <QQmlEngine>
#include <QVariantMap>

namespace elmiro {

// The interface's texts in Ukrainian (the default and fallback), Russian and English,
// looked up by dotted key, with CLDR plural variants and {{name}} placeholders.
// QML calls `Texts.t(key, values)`; bindings that do so refresh when the language
// changes, because `t` itself is a property that changes with it.
class Texts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString language READ language NOTIFY languageChanged FINAL)
    Q_PROPERTY(QJSValue t READ translator NOTIFY languageChanged FINAL)
    // `known(key)`: the text, or "" when there is none; for keys built from catalogue
    // values ("languages.short." + a video's language), which must never show as keys.
    Q_PROPERTY(QJSValue known READ knownTranslator NOTIFY languageChanged FINAL)

public:
    // No default argument: QML must create the window's instance through `create`.
    explicit Texts(QObject* parent);
    static Texts* create(QQmlEngine* engine, QJSEngine*);

    static const QStringList& languages(); // "uk", "ru", "en"
    static bool isLanguage(const QString& code);

    QString language() const { return m_language; }
    // Makes `code` current when it is one of the three; anything else is ignored.
    void setLanguage(const QString& code);

    Q_INVOKABLE QString translate(const QString& key, const QVariantMap& values = {}) const;
    Q_INVOKABLE QString translateKnown(const QString& key, const QVariantMap& values = {}) const;
    bool has(const QString& key) const;

    // The plural category of `count` in `language` by CLDR: "one", "few", "many", "other".
    static QString pluralCategory(const QString& language, double count);
    // The flattened dictionary of a language: dotted key to text.
    static const QHash<QString, QString>& dictionary(const QString& language);

signals:
    void languageChanged();

private:
    QJSValue translator();
    QJSValue knownTranslator();
    // A method of this object as a script function, made once per engine.
    QJSValue boundMethod(QJSValue& cache, const QString& name);

    QString m_language = QStringLiteral("uk");
    QJSValue m_translator;
    QJSValue m_knownTranslator;
};

} // namespace elmiro
