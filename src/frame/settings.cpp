/*
 * Reads the viewer's choices from storage into one record, keeps that record valid and writes it
 * back whole when it changes. Every setter builds a small JSON patch for update(), which lays it
 * over the current record and passes the result through the same field-by-field check that stored
 * data goes through. The new record is stored first and then handed to replace(), which swaps it
 * in, passes the language on to the texts and emits signals for what differs. A reset takes the
 * same last step, but clears the storage instead of writing to it.
 */
#include "settings.h"

#include "storage.h"
#include "texts.h"
#include "windowsession.h"

#include <QJsonArray>
#include <QLocale>

namespace elmiro {

namespace {

constexpr auto kKey = "settings.v1";

// Exactly true counts as on; a missing member, the number 1 or the string "true" gives false. This
// is for fields that are off by default.
bool storedTrue(const QJsonObject& o, const QString& key) { return o.value(key) == QJsonValue(true); }
// The counterpart for fields that are on by default: a missing member or one of the wrong type
// gives true, and exactly false turns it off.
bool notStoredFalse(const QJsonObject& o, const QString& key)
{
    return o.value(key) != QJsonValue(false);
}

// The three codes in their fixed order, keeping only those in `chosen`.
QStringList inFixedOrder(const QStringList& chosen)
{
    QStringList out;
    for (const QString& code : Texts::languages())
        if (chosen.contains(code))
            out << code;
    return out;
}

// Compares without regard to order. Equal sizes and a one-way check are enough because the lists
// passed in hold no code twice.
bool sameSet(const QStringList& a, const QStringList& b)
{
    if (a.size() != b.size())
        return false;
    for (const QString& code : a)
        if (!b.contains(code))
            return false;
    return true;
}

// Whether every member of `stored`, nested ones included, has the same value in `taken`.
bool keptAsStored(const QJsonObject& stored, const QJsonObject& taken)
{
    // The check runs from stored to taken, so a member missing from the stored object is no
    // difference. An unknown member is one, since its lookup in the taken record gives undefined,
    // and so is a corrected value, such as the theme "blue" taken as "system".
    for (auto it = stored.begin(); it != stored.end(); ++it) {
        const QJsonValue kept = taken.value(it.key());
        const bool same = it->isObject() && kept.isObject()
            ? keptAsStored(it->toObject(), kept.toObject())
            : *it == kept;
        if (!same)
            return false;
    }
    return true;
}

} // namespace

QString detectSystemLanguage(const QString& localeName)
{
    // "uk_UA" gives "uk"; "de_DE" gives "de", which is no interface language here, and so becomes
    // "en".
    const QString code = localeName.left(2).toLower();
    return Texts::isLanguage(code) ? code : QStringLiteral("en");
}

QString detectSystemLanguage()
{
    const QStringList ui = QLocale::system().uiLanguages();
    return detectSystemLanguage(ui.isEmpty() ? QLocale::system().name() : ui.first());
}

QStringList defaultContentLanguages(const QString& uiLanguage)
{
    if (uiLanguage == u"ru")
        return {QStringLiteral("uk"), QStringLiteral("ru")};
    if (uiLanguage == u"en")
        return {QStringLiteral("uk"), QStringLiteral("ru"), QStringLiteral("en")};
    return {QStringLiteral("uk")};
}

QJsonObject SettingsRecord::toJson() const
{
    // The keys and the nesting must match those read in fromStored(). Since update() also passes
    // the record through both, a field left out here would fall back to its default on every
    // update.
    return QJsonObject{
        {QStringLiteral("theme"), theme},
        {QStringLiteral("uiLanguage"), uiLanguage},
        {QStringLiteral("contentLanguages"), QJsonArray::fromStringList(contentLanguages)},
        {QStringLiteral("home"), QJsonObject{{QStringLiteral("showShorts"), homeShowShorts},
                                             {QStringLiteral("showRandomFind"), homeShowRandomFind}}},
        {QStringLiteral("unwatchedOnly"), unwatchedOnly},
        {QStringLiteral("notifications"), QJsonObject{{QStringLiteral("newVideos"), notifyNewVideos},
                                                      {QStringLiteral("live"), notifyLive},
                                                      {QStringLiteral("tags"), notifyTags}}},
        {QStringLiteral("autoFloat"), autoFloat},
    };
}

SettingsRecord SettingsRecord::defaults(const QString& systemLanguage)
{
    SettingsRecord r;
    r.uiLanguage = detectSystemLanguage(systemLanguage);
    r.contentLanguages = defaultContentLanguages(r.uiLanguage);
    return r;
}

SettingsRecord SettingsRecord::fromStored(const QJsonValue& stored, const QString& systemLanguage,
                                         bool* clean)
{
    const QJsonObject o = stored.toObject(); // anything but an object counts as empty
    SettingsRecord r;
    const QString theme = o.value(QStringLiteral("theme")).toString();
    r.theme = theme == u"light" || theme == u"dark" ? theme : QStringLiteral("system");

    const QString ui = o.value(QStringLiteral("uiLanguage")).toString();
    // Settled before the video languages, whose default depends on it.
    r.uiLanguage = Texts::isLanguage(ui) ? ui : detectSystemLanguage(systemLanguage);

    r.contentLanguages.clear();
    // Keeps the stored order and drops unknown codes, repeats and values that are not strings. If
    // nothing remains, the default list steps in, so the list is never empty.
    for (const QJsonValue& v : o.value(QStringLiteral("contentLanguages")).toArray()) {
        const QString code = v.toString();
        if (v.isString() && Texts::isLanguage(code) && !r.contentLanguages.contains(code))
            r.contentLanguages << code;
    }
    if (r.contentLanguages.isEmpty())
        r.contentLanguages = defaultContentLanguages(r.uiLanguage);

    const QJsonObject home = o.value(QStringLiteral("home")).toObject();
    const QJsonObject notifications = o.value(QStringLiteral("notifications")).toObject();
    r.homeShowShorts = notStoredFalse(home, QStringLiteral("showShorts"));
    r.homeShowRandomFind = notStoredFalse(home, QStringLiteral("showRandomFind"));
    r.autoFloat = notStoredFalse(o, QStringLiteral("autoFloat"));
    r.unwatchedOnly = storedTrue(o, QStringLiteral("unwatchedOnly"));
    r.notifyNewVideos = storedTrue(notifications, QStringLiteral("newVideos"));
    r.notifyLive = storedTrue(notifications, QStringLiteral("live"));
    r.notifyTags = storedTrue(notifications, QStringLiteral("tags"));
    // An undefined value means nothing was stored, which is clean; a stored null or array is not.
    // A list such as ["uk", "uk"] is not clean either, because it is taken as ["uk"] and no longer
    // equals what was stored.
    if (clean)
        *clean = stored.isUndefined() || (stored.isObject() && keptAsStored(o, r.toJson()));
    return r;
}

Settings::Settings(Storage& storage, Texts& texts, const QString& systemLanguage, QObject* parent)
    : QObject(parent)
    , m_storage(storage)
    , m_texts(texts)
    , m_systemLanguage(systemLanguage.isEmpty() ? detectSystemLanguage() : systemLanguage)
{
    bool clean = true;
    // The undefined fallback lets fromStored() tell an absent record from a stored null.
    m_record = SettingsRecord::fromStored(
        m_storage.readStored(QLatin1StringView(kKey), QJsonValue(QJsonValue::Undefined)),
        m_systemLanguage, &clean);
    if (!clean)
        m_storage.markDamaged(QLatin1StringView(kKey));
    m_texts.setLanguage(m_record.uiLanguage);
}

Settings* Settings::create(QQmlEngine* engine, QJSEngine*)
{
    return sessionService<Settings>(engine);
}

void Settings::update(const QJsonObject& patch)
{
    QJsonObject merged = m_record.toJson();
    // Insertion replaces a top-level member entirely, so a patch holding "home" with one field
    // would send the other back to its default; nested() exists to prevent that.
    for (auto it = patch.begin(); it != patch.end(); ++it)
        merged.insert(it.key(), it.value());
    // Invalid values in the patch are replaced here by defaults, not by the current choice: an
    // unknown theme becomes "system", and an unknown interface language becomes the one detected
    // from the system. Unknown keys are dropped.
    SettingsRecord next = SettingsRecord::fromStored(merged, m_systemLanguage);

    // Video languages still at the old interface language's default follow the new one.
    if (next.uiLanguage != m_record.uiLanguage
        && !patch.contains(QStringLiteral("contentLanguages"))
        && sameSet(m_record.contentLanguages, defaultContentLanguages(m_record.uiLanguage)))
        next.contentLanguages = defaultContentLanguages(next.uiLanguage);

    // Stored before the signals go out, so a handler that calls storedAutoFloat() reads the new
    // value. The write happens even when nothing changed, while replace() then emits nothing.
    m_storage.writeStored(QLatin1StringView(kKey), next.toJson());
    replace(next);
}

void Settings::resetAll()
{
    m_storage.clearStored();
    // With nothing stored, the next start builds its record from the system language again.
    replace(SettingsRecord::defaults(m_systemLanguage));
}

bool Settings::toggleContentLanguage(const QString& code)
{
    if (!Texts::isLanguage(code))
        return false;
    QStringList chosen = m_record.contentLanguages;
    if (chosen.contains(code))
        chosen.removeAll(code);
    else
        chosen << code;
    // Turning off the last language stops here, before anything is stored. An empty list would
    // otherwise be replaced by the default one in fromStored(), turning other languages on.
    if (chosen.isEmpty())
        return false;
    // The fixed order makes the result independent of the order of clicks: adding "uk" to ["ru"]
    // gives ["uk", "ru"].
    update(QJsonObject{{QStringLiteral("contentLanguages"),
                        QJsonArray::fromStringList(inFixedOrder(chosen))}});
    return true;
}

bool Settings::storedAutoFloat() const
{
    // Asks the storage rather than m_record, which holds what was read at construction or set
    // through this object since. An absent record gives an empty object, and so true.
    const QJsonValue stored = m_storage.readStored(QLatin1StringView(kKey), QJsonValue());
    return stored.toObject().value(QStringLiteral("autoFloat")) != QJsonValue(false);
}

void Settings::replace(const SettingsRecord& next)
{
    // Copied before the assignment, as the comparisons below need the previous values.
    const SettingsRecord old = m_record;
    m_record = next;
    // The texts switch before any signal is emitted, so handlers already get translations in the
    // new language.
    m_texts.setLanguage(m_record.uiLanguage);
    if (old.theme != next.theme)
        emit themeChanged();
    if (old.uiLanguage != next.uiLanguage)
        emit uiLanguageChanged();
    if (old.contentLanguages != next.contentLanguages)
        emit contentLanguagesChanged();
    if (old.unwatchedOnly != next.unwatchedOnly)
        emit unwatchedOnlyChanged();
    // Comes last and covers every field, including the home, notification and autoFloat switches,
    // which have no signal of their own.
    if (!(old == next))
        emit settingsChanged();
}

QJsonObject Settings::nested(const char* group, const char* field, bool value) const
{
    // Starts from the group's current members and changes one, so that update(), which replaces
    // groups whole, leaves the others as they are.
    QJsonObject whole = m_record.toJson().value(QLatin1StringView(group)).toObject();
    whole.insert(QLatin1StringView(field), value);
    return QJsonObject{{QLatin1StringView(group), whole}};
}

void Settings::setTheme(const QString& theme) { update(QJsonObject{{QStringLiteral("theme"), theme}}); }
void Settings::setUiLanguage(const QString& code)
{
    update(QJsonObject{{QStringLiteral("uiLanguage"), code}});
}
void Settings::setHomeShowShorts(bool on) { update(nested("home", "showShorts", on)); }
void Settings::setHomeShowRandomFind(bool on) { update(nested("home", "showRandomFind", on)); }
void Settings::setUnwatchedOnly(bool on)
{
    update(QJsonObject{{QStringLiteral("unwatchedOnly"), on}});
}
void Settings::setNotifyNewVideos(bool on) { update(nested("notifications", "newVideos", on)); }
void Settings::setNotifyLive(bool on) { update(nested("notifications", "live", on)); }
void Settings::setNotifyTags(bool on) { update(nested("notifications", "tags", on)); }
void Settings::setAutoFloat(bool on) { update(QJsonObject{{QStringLiteral("autoFloat"), on}}); }

} // namespace elmiro
