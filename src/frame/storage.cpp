/*
 * Turns JSON values into compact text and back, and uses both to keep values in a key-value
 * database without losing text that could not be read properly. A read parses strictly first and
 * only then tries a repair: mendJsonText rewrites the text, and the ordinary parser judges the
 * result. When a read fails or needed the repair, the key and its text go into m_damaged, which
 * const reads fill and writers consume. Writes and removals of a single key therefore call
 * keepAside before they touch that key, so the marked text is copied out before it is replaced.
 */
#include "storage.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cmath>

namespace elmiro {

namespace json {

void appendString(QString& out, QStringView text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    // Writes four hex digits, highest first: for 0x1f the shifts 12, 8, 4 and 0 give 0, 0, 1 and
    // f.
    auto escape = [&out](char16_t c) {
        out += QLatin1StringView("\\u");
        for (int shift = 12; shift >= 0; shift -= 4)
            out += QLatin1Char(kHex[(c >> shift) & 0xf]);
    };
    out += u'"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        switch (c) {
        case u'"': out += QLatin1StringView("\\\""); continue;
        case u'\\': out += QLatin1StringView("\\\\"); continue;
        case u'\b': out += QLatin1StringView("\\b"); continue;
        case u'\f': out += QLatin1StringView("\\f"); continue;
        case u'\n': out += QLatin1StringView("\\n"); continue;
        case u'\r': out += QLatin1StringView("\\r"); continue;
        case u'\t': out += QLatin1StringView("\\t"); continue;
        default: break;
        }
        // A byte-order mark at the start of a string is dropped by Qt's JSON reader when
        // it stands there raw; as an escape it comes back.
        if (c < 0x20 || c == 0xFEFF) {
            escape(c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size()
                   && QChar::isLowSurrogate(text[i + 1].unicode())) {
            out += text[i];
            // The extra step of i consumes the low half, which would otherwise be met alone on the
            // next turn and written as an escape.
            out += text[++i];
        } else if (QChar::isSurrogate(c)) {
            escape(c); // a lone half of a pair has no UTF-8 form; keep it as an escape
        } else {
            out += text[i];
        }
    }
    out += u'"';
}

void appendNumber(QString& out, double value)
{
    // Must come first: QString::number would give text such as nan or inf, which JSON cannot hold.
    if (!std::isfinite(value)) {
        out += QLatin1StringView("null");
        return;
    }
    // Whole doubles below 2^53 in size convert to qint64 exactly, so 5.0 is written as 5 and minus
    // zero as 0. Larger whole numbers take the shortest form below, such as 1e+20.
    if (value == std::floor(value) && std::abs(value) < 9007199254740992.0) {
        out += QString::number(qint64(value));
        return;
    }
    out += QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Recurses into arrays and objects while appending to the one output string, so the depth of the
// calls follows the nesting of the value.
void appendValue(QString& out, const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        out += value.toBool() ? QLatin1StringView("true") : QLatin1StringView("false");
        return;
    case QJsonValue::Double:
        // An integer beyond a double's exact range keeps its digits.
        if (value.toVariant().typeId() == QMetaType::LongLong)
            out += QString::number(value.toInteger());
        else
            appendNumber(out, value.toDouble());
        return;
    case QJsonValue::String:
        appendString(out, value.toString());
        return;
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        out += u'[';
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (i > 0)
                out += u',';
            appendValue(out, array.at(i));
        }
        out += u']';
        return;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        out += u'{';
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (it != object.begin())
                out += u',';
            appendString(out, it.key());
            out += u':';
            appendValue(out, it.value());
        }
        out += u'}';
        return;
    }
    // Both leave the switch for the null at the end; undefined has no JSON form of its own.
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    out += QLatin1StringView("null");
}

} // namespace json

QString toJsonText(const QJsonValue& value)
{
    QString out;
    json::appendValue(out, value);
    return out;
}

std::optional<QJsonValue> parseJsonText(const QString& text)
{
    QJsonParseError error;
    const QByteArray bytes = text.toUtf8();
    const QJsonDocument whole = QJsonDocument::fromJson(bytes, &error);
    if (error.error == QJsonParseError::NoError) {
        if (whole.isObject())
            return QJsonValue(whole.object());
        return QJsonValue(whole.array());
    }
    // Scalars ("true", "12", "\"dark\"", "null") parse as the one element of an array.
    const QJsonDocument wrapped = QJsonDocument::fromJson('[' + bytes + ']', &error);
    // The count must be one: blank text wraps to an empty array and "1,2" to an array of two, and
    // both are refused.
    if (error.error != QJsonParseError::NoError || wrapped.array().size() != 1)
        return std::nullopt;
    return wrapped.array().first();
}

namespace {

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The end of the JSON string whose opening quote is at `from`, or -1 when the text ends
// inside it.
qsizetype stringEnd(const QByteArray& text, qsizetype from)
{
    // The byte after a backslash is skipped, so an escaped quote does not end the string. The
    // result is the position just past the closing quote: for "a\"b" with its opening quote at 0
    // it is 6.
    for (qsizetype i = from + 1; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            return i + 1;
    }
    return -1;
}

// A JSON text made readable: a list or object cut off is closed after the last complete
// element of each list and object still open, and a number that is none (NaN, an
// infinity, beyond the range of a double, all refused by the JSON reader) becomes null so
// that only its own entry is lost. Nothing when the text goes wrong otherwise, or when
// there is nothing to mend. Only the structure is checked here: the parse of the result
// checks the rest.
std::optional<QByteArray> mendJsonText(const QByteArray& text)
{
    // What the grammar allows next. ValueOrClose and KeyOrClose hold only right after an opening
    // bracket; after a comma plain Value or Key applies, so [1,] is refused.
    enum class Expect { Value, ValueOrClose, Key, KeyOrClose, Colon, CommaOrClose, End };
    struct Open {
        char closer;
        qsizetype keep; // where its last complete element ends in `out`
    };
    // The innermost open list or object is last. Its keep counts bytes of `out`, not of `text`,
    // since the two drift apart once a NaN has become the longer null.
    QList<Open> open;
    Expect expect = Expect::Value;
    const qsizetype n = text.size();
    qsizetype i = 0;
    QByteArray out;
    out.reserve(n + 8);
    bool mended = false;
    bool cut = false;

    auto take = [&](qsizetype end) {
        out.append(text.constData() + i, end - i);
        i = end;
    };
    // Called after the element's last byte is in `out`, so that keep includes it. Keys, colons and
    // commas do not move keep, which is why a member without its value, or a trailing comma, falls
    // away when the text is cut.
    auto completed = [&] {
        if (open.isEmpty()) {
            expect = Expect::End;
            return;
        }
        open.last().keep = out.size();
        expect = Expect::CommaOrClose;
    };
    // Pops before calling completed, so the closed list or object counts as a complete element of
    // its parent; without a parent the top-level value is finished.
    auto close = [&] {
        open.removeLast();
        take(i + 1);
        completed();
    };
    auto isWordChar = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };

    // The text can run out between two tokens (the break) or inside one (cut); both lead to the
    // closing step after the loop. Ill-formed structure returns nothing at once.
    while (!cut) {
        qsizetype blank = i;
        while (blank < n && isJsonSpace(text[blank]))
            ++blank;
        take(blank);
        if (i == n)
            break;
        const char c = text[i];
        switch (expect) {
        case Expect::End:
            // More text after a finished top-level value is not a cut, so it is not repaired.
            return std::nullopt;
        case Expect::Colon:
            if (c != ':')
                return std::nullopt;
            take(i + 1);
            expect = Expect::Value;
            continue;
        case Expect::CommaOrClose:
            if (c == ',') {
                take(i + 1);
                expect = open.last().closer == '}' ? Expect::Key : Expect::Value;
            } else if (c == open.last().closer) {
                close();
            } else {
                return std::nullopt;
            }
            continue;
        case Expect::KeyOrClose:
            if (c == '}') {
                close();
                continue;
            }
            [[fallthrough]];
        case Expect::Key: {
            if (c != '"')
                return std::nullopt;
            const qsizetype end = stringEnd(text, i);
            if (end < 0) {
                cut = true;
                continue;
            }
            take(end);
            expect = Expect::Colon;
            continue;
        }
        case Expect::ValueOrClose:
            if (c == ']') {
                close();
                continue;
            }
            [[fallthrough]];
        case Expect::Value:
            break;
        }

        // A value starts at i.
        const bool signedWord = c == '-' && i + 1 < n && isWordChar(text[i + 1]);
        if (c == '{' || c == '[') {
            // Keep starts just past the bracket, which the next line writes, so a list cut off
            // before its first complete element closes as [].
            open.append({c == '{' ? '}' : ']', out.size() + 1});
            take(i + 1);
            expect = c == '{' ? Expect::KeyOrClose : Expect::ValueOrClose;
        } else if (c == '"') {
            const qsizetype end = stringEnd(text, i);
            if (end < 0) {
                cut = true;
                continue;
            }
            take(end);
            completed();
        } else if (isWordChar(c) || signedWord) {
            qsizetype end = i + 1;
            while (end < n && isWordChar(text[end]))
                ++end;
            const QByteArrayView word(text.constData() + i, end - i);
            static constexpr QByteArrayView kWords[] = {"true", "false", "null"};
            static constexpr QByteArrayView kNonNumbers[] = {"NaN", "Infinity", "-Infinity"};
            auto isOneOf = [&](const auto& words) {
                return std::find(std::begin(words), std::end(words), word) != std::end(words);
            };
            auto beginsOneOf = [&] {
                for (QByteArrayView w : kWords)
                    if (w.startsWith(word))
                        return true;
                for (QByteArrayView w : kNonNumbers)
                    if (w.startsWith(word))
                        return true;
                return false;
            };
            // A word touching the end of the text may be unfinished, so it counts as cut even when
            // it reads in full: [1,true loses its true just as [1,fal loses its fal. A last word
            // that begins none of the known ones is refused below.
            if (end == n && beginsOneOf()) {
                cut = true;
                continue;
            }
            if (isOneOf(kWords)) {
                take(end);
            } else if (isOneOf(kNonNumbers)) {
                // Only `out` receives the null, while i jumps past the word in `text`, so copying
                // goes on with the byte after it.
                out += "null";
                i = end;
                mended = true;
            } else {
                return std::nullopt;
            }
            completed();
        } else if (QByteArrayView("0123456789+-.").contains(c)) { // as leniently as Qt's reader
            qsizetype end = i;
            while (end < n && QByteArrayView("0123456789+-.eE").contains(text[end]))
                ++end;
            if (end == n) {
                cut = true; // more digits may have followed
                continue;
            }
            bool ok = false;
            // The conversion fails for 1e999 and for runs such as 1.2.3, so these become null
            // while their neighbours stay.
            const double number = text.mid(i, end - i).toDouble(&ok);
            if (ok && std::isfinite(number)) {
                take(end);
            } else {
                out += "null";
                i = end;
                mended = true;
            }
            completed();
        } else {
            return std::nullopt;
        }
    }

    if (!open.isEmpty()) {
        // Truncating at the innermost keep is enough, since it lies beyond those of the lists and
        // objects around it. For {"a":[1,2 the 2 touches the end and is not copied; `out` holds
        // {"a":[1, and keep is 7, which leaves {"a":[1. Adding the closers from the innermost
        // outwards gives {"a":[1]}.
        out.truncate(open.last().keep);
        for (auto it = open.crbegin(); it != open.crend(); ++it)
            out += it->closer;
        return out;
    }
    // With nothing left open, a text is worth returning only if a number was replaced and the
    // top-level value is finished, as when [1,NaN] became [1,null]. Blank text and a cut-off
    // top-level scalar give nothing.
    if (mended && expect == Expect::End)
        return out;
    return std::nullopt;
}

} // namespace

std::optional<QJsonValue> readJsonText(const QString& text, bool* salvaged)
{
    // Cleared first, so the caller sees false both after a clean read and when nothing could be
    // read.
    if (salvaged)
        *salvaged = false;
    if (std::optional<QJsonValue> whole = parseJsonText(text))
        return whole;
    const std::optional<QByteArray> closed = mendJsonText(text.toUtf8());
    if (!closed)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*closed, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    if (salvaged)
        *salvaged = true;
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
}

// A null `db` is replaced here because the methods use m_db without checking it.
Storage::Storage(std::shared_ptr<KeyValueDatabase> db, QObject* parent)
    : QObject(parent)
    , m_db(db ? std::move(db) : KeyValueDatabase::unavailable())
{
}

// The fallback stands in for absent or unreadable text only: a stored JSON null is returned as
// null.
QJsonValue Storage::readStored(const QString& key, const QJsonValue& fallback) const
{
    const QString fullKey = kPrefix + key;
    const std::optional<QString> text = m_db->get(fullKey);
    if (!text)
        return fallback;
    bool salvaged = false;
    const std::optional<QJsonValue> value = readJsonText(*text, &salvaged);
    // A salvaged value is returned to the caller but still marks the key, because the next write
    // would otherwise destroy the part that was dropped.
    if (!value || salvaged)
        mark(fullKey, *text);
    return value.value_or(fallback);
}

void Storage::writeStored(const QString& key, const QJsonValue& value)
{
    // Undefined would be written as null; returning here leaves the stored value and any mark as
    // they were.
    if (value.isUndefined())
        return;
    const QString fullKey = kPrefix + key;
    keepAside(fullKey);
    m_db->set(fullKey, toJsonText(value));
}

void Storage::writeStoredLater(const QString& key, std::function<QString()> jsonText)
{
    const QString fullKey = kPrefix + key;
    // The copy is made now, on the caller's thread, and before the new text is queued; only the
    // making of that text is put off.
    keepAside(fullKey);
    m_db->setLater(fullKey, std::move(jsonText));
}

void Storage::flush()
{
    m_db->flush();
}

// Clearing the marks matters as much as removing the keys: a mark left behind would make the next
// write of its key store the old text again as a copy. Copies and lists made for prefixed keys
// start with the same prefix, so the one removal takes them too.
void Storage::clearStored()
{
    // The viewer asked for everything to go, the copies kept aside with it.
    m_damaged.clear();
    m_db->removeWithPrefix(kPrefix);
    emit storageCleared();
}

std::optional<QString> Storage::readRaw(const QString& fullKey) const
{
    return m_db->get(fullKey);
}

void Storage::writeRaw(const QString& fullKey, const QString& text)
{
    keepAside(fullKey);
    m_db->set(fullKey, text);
}

void Storage::removeRaw(const QString& fullKey)
{
    // Removal destroys the text as surely as a write does, so a marked key is copied first here as
    // well.
    keepAside(fullKey);
    m_db->remove(fullKey);
}

void Storage::markDamaged(const QString& key) const
{
    markDamagedRaw(kPrefix + key);
}

// Takes the text from the database as it is now, so a reader must call this before the key is
// written again; later, the mark would hold the new text instead of the faulty one.
void Storage::markDamagedRaw(const QString& fullKey) const
{
    if (const std::optional<QString> text = m_db->get(fullKey))
        mark(fullKey, *text);
}

void Storage::mark(const QString& fullKey, const QString& text) const
{
    // One text is held per key, and marking again replaces it with the latest one read.
    m_damaged.insert(fullKey, text);
}

// An absent or unreadable list counts as empty, and entries that are not strings are skipped.
QStringList Storage::damagedCopies(const QString& fullKey) const
{
    QStringList copies;
    const std::optional<QString> index = m_db->get(fullKey + QLatin1StringView(".damaged"));
    for (const QJsonValue& copy : parseJsonText(index.value_or(QString())).value_or(QJsonValue()).toArray())
        if (copy.isString())
            copies << copy.toString();
    return copies;
}

// Returns at once for a key without a mark. Otherwise it stores the marked text under a new key,
// unless an equal copy is listed already, and then updates the list. The mark is dropped only when
// the text is known to be kept.
void Storage::keepAside(const QString& fullKey)
{
    const auto marked = m_damaged.constFind(fullKey);
    if (marked == m_damaged.cend())
        return;
    const QString text = *marked;

    QStringList copies = damagedCopies(fullKey);
    for (const QString& copy : copies) {
        if (m_db->get(copy) == text) {
            m_damaged.remove(fullKey); // kept already, by an earlier start
            return;
        }
    }
    const QString indexKey = fullKey + QLatin1StringView(".damaged");
    // The time is only a starting point: if the key ending in 1000 is listed or present, 1001 is
    // tried next, so an existing copy is not overwritten.
    qint64 stamp = QDateTime::currentMSecsSinceEpoch();
    QString copyKey;
    do {
        copyKey = indexKey + u'.' + QString::number(stamp++);
    } while (copies.contains(copyKey) || m_db->get(copyKey));
    // A copy held for a retry is as good as written (reads see it, it lands with the
    // rest); one that is nowhere leaves the key marked, and the next write tries again.
    m_db->set(copyKey, text);
    if (m_db->get(copyKey) != text)
        return;
    m_damaged.remove(fullKey);
    copies << copyKey;
    // New copies are appended, so the oldest stand first: with three kept, a fourth makes the list
    // four long and the first is dropped.
    QStringList dropped;
    while (copies.size() > kKeptDamagedCopies)
        dropped << copies.takeFirst();
    // The list first, then the removals: a failure in between leaves a copy too many,
    // never one too few.
    m_db->set(indexKey, toJsonText(QJsonArray::fromStringList(copies)));
    for (const QString& copy : dropped)
        m_db->remove(copy);
}

} // namespace elmiro
