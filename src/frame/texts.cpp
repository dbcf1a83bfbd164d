/*
 * Turns dotted text keys into interface strings in the current language. The JSON resource of a
 * language is flattened into one hash on first use and kept for the life of the process, so a
 * lookup is one hash search. translate() picks a plural variant when a count is given, tries the
 * current language, then Ukrainian, then gives back the key itself, and fills in the placeholders.
 * t() and known() do the same for QML, after registering the calling binding's dependency on the
 * language.
 */
#include "texts.h"

#include "windowsession.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QRegularExpression>

#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/unistr.h>

#include <map>
#include <memory>

namespace elmiro {

namespace {

// Walks the tree recursively, joining the names with dots: {"a": {"b": "x"}} gives "a.b" with the
// text "x". Arrays, numbers and other values that are neither object nor string are dropped.
void flatten(const QJsonObject& node, const QString& prefix, QHash<QString, QString>& out)
{
    for (auto it = node.begin(); it != node.end(); ++it) {
        const QString key = prefix.isEmpty() ? it.key() : prefix + u'.' + it.key();
        if (it->isObject())
            flatten(it->toObject(), key, out);
        else if (it->isString())
            out.insert(key, it->toString());
    }
}

// A resource that is missing or does not parse gives an empty hash and no error; lookups then go
// on to the fallback.
QHash<QString, QString> loadDictionary(const QString& language)
{
    QFile file(QStringLiteral(":/qt/qml/Elmiro/Frame/texts/%1.json").arg(language));
    QHash<QString, QString> out;
    if (file.open(QIODevice::ReadOnly))
        flatten(QJsonDocument::fromJson(file.readAll()).object(), QString(), out);
    return out;
}

} // namespace

Texts::Texts(QObject* parent)
    : QObject(parent)
{
}

Texts* Texts::create(QQmlEngine* engine, QJSEngine*)
{
    return sessionService<Texts>(engine);
}

const QStringList& Texts::languages()
{
    static const QStringList codes{QStringLiteral("uk"), QStringLiteral("ru"), QStringLiteral("en")};
    return codes;
}

bool Texts::isLanguage(const QString& code)
{
    return languages().contains(code);
}

// An unknown or unchanged code emits nothing, so bindings are not evaluated again for no reason.
void Texts::setLanguage(const QString& code)
{
    if (!isLanguage(code) || code == m_language)
        return;
    m_language = code;
    emit languageChanged();
}

// The reference stays valid after the lock is released: std::map does not move its nodes, and
// entries are neither changed nor erased once inserted. A container that relocates its elements
// would break callers.
const QHash<QString, QString>& Texts::dictionary(const QString& language)
{
    // Parsed once per process and shared by every window; only the languages in use load.
    static QMutex mutex;
    static std::map<QString, QHash<QString, QString>> cache;
    QMutexLocker lock(&mutex);
    auto it = cache.find(language);
    if (it == cache.end())
        it = cache.emplace(language, loadDictionary(language)).first;
    return it->second;
}

// In Ukrainian, 1 gives "one", 3 "few", 5 "many" and 1.5 "other". The rules are built once per
// language, and the lock is held through the selection.
QString Texts::pluralCategory(const QString& language, double count)
{
    static QMutex mutex;
    static std::map<QString, std::unique_ptr<icu::PluralRules>> rules;
    QMutexLocker lock(&mutex);
    auto it = rules.find(language);
    if (it == rules.end()) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::PluralRules> r(
            icu::PluralRules::forLocale(icu::Locale(language.toLatin1().constData()), status));
        // A failure is stored as null, so it is not tried again on each call; such a language
        // answers "other".
        if (U_FAILURE(status))
            r.reset();
        it = rules.emplace(language, std::move(r)).first;
    }
    if (!it->second)
        return QStringLiteral("other");
    const icu::UnicodeString keyword = it->second->select(count);
    // The buffer need not end in a null character, hence the explicit length; QString copies the
    // characters.
    return QString(reinterpret_cast<const QChar*>(keyword.getBuffer()), keyword.length());
}

QString Texts::translate(const QString& key, const QVariantMap& values) const
{
    QString lookup = key;
    const auto count = values.constFind(QStringLiteral("count"));
    // With key "items" and count 3 in Ukrainian the lookup becomes "items_few". The plain key
    // stays when the count is not a number or neither dictionary has the variant.
    if (count != values.cend()) {
        bool ok = false;
        const double n = count->toDouble(&ok);
        if (ok) {
            const QString variant = key + u'_' + pluralCategory(m_language, n);
            if (dictionary(m_language).contains(variant)
                || dictionary(QStringLiteral("uk")).contains(variant))
                lookup = variant;
        }
    }

    const QHash<QString, QString>& current = dictionary(m_language);
    auto found = current.constFind(lookup);
    QString text;
    if (found != current.cend()) {
        text = *found;
    } else {
        const QHash<QString, QString>& fallback = dictionary(QStringLiteral("uk"));
        found = fallback.constFind(lookup);
        text = found != fallback.cend() ? *found : key;
    }

    // Without values the text goes out as it is, placeholders included.
    if (values.isEmpty() || !text.contains(u"{{"))
        return text;
    // One pass over the text: inserted values are never scanned for placeholders again.
    static const QRegularExpression placeholder(QStringLiteral("\\{\\{(\\w+)\\}\\}"));
    QString result;
    qsizetype last = 0;
    for (auto it = placeholder.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const auto value = values.constFind(m.captured(1));
        // An unknown placeholder does not move `last`, so it is copied verbatim with the next
        // piece: "{{a}} of {{b}}" with only a = 3 gives "3 of {{b}}".
        if (value == values.cend())
            continue;
        result += QStringView(text).mid(last, m.capturedStart() - last);
        result += value->toString();
        last = m.capturedEnd();
    }
    result += QStringView(text).mid(last);
    return result;
}

bool Texts::has(const QString& key) const
{
    for (const QString& language : {m_language, QStringLiteral("uk")}) {
        const QHash<QString, QString>& d = dictionary(language);
        // A text with plural forms is kept under its variants only.
        if (d.contains(key) || d.contains(key + QStringLiteral("_one"))
            || d.contains(key + QStringLiteral("_other")))
            return true;
    }
    return false;
}

QString Texts::translateKnown(const QString& key, const QVariantMap& values) const
{
    return has(key) ? translate(key, values) : QString();
}

QString Texts::t(const QString& key, const QVariantMap& values) const
{
    captureLanguage();
    return translate(key, values);
}

QString Texts::known(const QString& key, const QVariantMap& values) const
{
    captureLanguage();
    return translateKnown(key, values);
}

// An instance that belongs to no QML engine, such as one made directly in C++, has nothing to
// capture and is left alone. The cast is needed because captureProperty() takes a non-const
// object; nothing is modified here.
void Texts::captureLanguage() const
{
    static const QMetaProperty language =
        staticMetaObject.property(staticMetaObject.indexOfProperty("language"));
    if (const QQmlEngine* engine = qmlEngine(this))
        engine->captureProperty(const_cast<Texts*>(this), language);
}

} // namespace elmiro
