/*
 * Writes the library as a JSON backup file and merges such a file back in. An export takes the
 * text first, then asks for a path and writes the file through the host bridge, each step
 * continuing in the callback of the one before. An import goes from the picker through importFile
 * and importText to readFile, which checks the text before the library is touched. Both share a
 * busy flag that keeps a second dialog from starting, and one message, kept as a key with its
 * values so that it can be translated whenever it is read.
 */
#include "librarybackup.h"

#include "hostbridge.h"
#include "librarystore.h"
#include "storage.h"
#include "texts.h"
#include "windowsession.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <QUrl>

namespace elmiro {

namespace backup {

namespace {

// The indentation is fixed for one depth: these lists are members of "library", so objects start
// at six spaces and the closing bracket at four. An empty list stays on one line.
void appendEntries(QString& out, const QList<LibraryEntry>& entries)
{
    if (entries.isEmpty()) {
        out += QLatin1StringView("[]");
        return;
    }
    out += QLatin1StringView("[\n");
    for (qsizetype i = 0; i < entries.size(); ++i) {
        out += QLatin1StringView("      {\n        \"id\": ");
        json::appendString(out, entries[i].id);
        out += QLatin1StringView(",\n        \"at\": ");
        json::appendNumber(out, entries[i].at);
        // JSON allows no comma after the last element: of two entries, the first closes with a
        // comma and the second without.
        out += QLatin1StringView(i + 1 < entries.size() ? "\n      },\n" : "\n      }\n");
    }
    out += QLatin1StringView("    ]");
}

void appendProgress(QString& out, const QList<ProgressEntry>& entries)
{
    if (entries.isEmpty()) {
        out += QLatin1StringView("[]");
        return;
    }
    out += QLatin1StringView("[\n");
    for (qsizetype i = 0; i < entries.size(); ++i) {
        out += QLatin1StringView("      {\n        \"id\": ");
        json::appendString(out, entries[i].id);
        out += QLatin1StringView(",\n        \"time\": ");
        json::appendNumber(out, entries[i].time);
        out += QLatin1StringView(",\n        \"duration\": ");
        json::appendNumber(out, entries[i].duration);
        out += QLatin1StringView(",\n        \"at\": ");
        json::appendNumber(out, entries[i].at);
        out += QLatin1StringView(i + 1 < entries.size() ? "\n      },\n" : "\n      }\n");
    }
    out += QLatin1StringView("    ]");
}

QDateTime utc(qint64 nowMs)
{
    return QDateTime::fromMSecsSinceEpoch(nowMs, QTimeZone::utc());
}

} // namespace

QString fileText(const LibraryState& state, qint64 nowMs)
{
    QString out;
    // Only an estimate to spare regrowth; a longer text still fits. Two counted entries give 256 +
    // 64 * 2 = 384 characters.
    out.reserve(256 + 64 * (state.entryCount() + state.progress.size()));
    out += QLatin1StringView("{\n  \"kind\": ");
    json::appendString(out, QString(kKind));
    out += QLatin1StringView(",\n  \"version\": 1,\n  \"exportedAt\": ");
    // The closing Z is literal text in the format and holds only because utc() supplies the time:
    // nowMs 0 gives 1970-01-01T00:00:00.000Z.
    json::appendString(out, utc(nowMs).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")));
    out += QLatin1StringView(",\n  \"library\": {\n    \"saved\": ");
    appendEntries(out, state.saved);
    out += QLatin1StringView(",\n    \"watchLater\": ");
    appendEntries(out, state.watchLater);
    out += QLatin1StringView(",\n    \"history\": ");
    appendEntries(out, state.history);
    out += QLatin1StringView(",\n    \"progress\": ");
    appendProgress(out, state.progress);
    out += QLatin1StringView(",\n    \"favoriteChannels\": ");
    appendEntries(out, state.favoriteChannels);
    out += QLatin1StringView(",\n    \"hiddenChannels\": ");
    appendEntries(out, state.hiddenChannels);
    out += QLatin1StringView(",\n    \"reminders\": ");
    appendEntries(out, state.reminders);
    out += QLatin1StringView("\n  }\n}");
    return out;
}

QString defaultFileName(qint64 nowMs)
{
    return QStringLiteral("elmiro-library-%1.json").arg(utc(nowMs).toString(QStringLiteral("yyyy-MM-dd")));
}

std::optional<LibraryState> readFile(const QByteArray& text)
{
    // A byte-order mark is not part of the JSON text; text editors like to add one.
    const QByteArray body = text.startsWith("\xEF\xBB\xBF") ? text.mid(3) : text;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject file = document.object();
    const QJsonValue library = file.value(QLatin1StringView("library"));
    // An absent "kind" reads as Undefined, which differs from the expected string, so such a file
    // is refused as well.
    if (file.value(QLatin1StringView("kind")) != QJsonValue(kKind) || !library.isObject())
        return std::nullopt;
    return LibraryState::fromStored(library);
}

} // namespace backup

// An empty clock is replaced by the system clock; passing one in fixes the time used for the file
// name and the export stamp.
LibraryBackup::LibraryBackup(LibraryStore& library, Texts& texts, HostBridge* bridge, Clock clock,
                             QObject* parent)
    : QObject(parent)
    , m_library(library)
    , m_texts(&texts)
    , m_bridge(bridge)
    , m_clock(clock ? std::move(clock) : systemClock())
{
    connect(&library, &LibraryStore::stateChanged, this, &LibraryBackup::canExportChanged);
    // The message is translated when read, so a new language needs only the signal, and only while
    // a message is showing.
    connect(&texts, &Texts::languageChanged, this, [this] {
        if (!m_messageKey.isEmpty())
            emit messageChanged();
    });
}

LibraryBackup* LibraryBackup::create(QQmlEngine* engine, QJSEngine*)
{
    return sessionService<LibraryBackup>(engine);
}

bool LibraryBackup::canExport() const
{
    return m_library.hasExportableEntries();
}

QString LibraryBackup::message() const
{
    if (m_messageKey.isEmpty() || !m_texts)
        return {};
    return m_texts->translate(m_messageKey, m_messageValues);
}

// All three fields are set before the signal, so a listener never reads the new text with the old
// error flag.
void LibraryBackup::show(const char* key, bool isError, QVariantMap values)
{
    m_messageKey = QString::fromLatin1(key);
    m_messageValues = std::move(values);
    m_messageIsError = isError;
    emit messageChanged();
}

void LibraryBackup::clearMessage()
{
    if (m_messageKey.isEmpty())
        return;
    m_messageKey.clear();
    m_messageValues.clear();
    m_messageIsError = false;
    emit messageChanged();
}

QString LibraryBackup::dialogTitle(const char* key) const
{
    return m_texts ? m_texts->translate(QString::fromLatin1(key)) : QString();
}

void LibraryBackup::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    emit busyChanged();
}

// Busy is set before the dialog opens and must be cleared on every way out of the callbacks; a
// path that missed it would block later exports and imports.
void LibraryBackup::exportToFile()
{
    if (m_busy || !canExport())
        return;
    if (!m_bridge) {
        show("settings.backupSaveFailed", true);
        return;
    }
    // The file holds the library as it was when the viewer asked.
    const qint64 now = m_clock();
    // The same instant goes into the file name and the text, so the date in the name matches
    // exportedAt.
    const QString text = backup::fileText(m_library.state(), now);
    setBusy(true);
    const QString title = dialogTitle("settings.backupSaveTitle");
    whenReady(
        m_bridge->saveFileDialog(backup::defaultFileName(now), title), this,
        [this, text](const HostResult& chosen) {
            if (!chosen.isOk()) {
                setBusy(false);
                show("settings.backupSaveFailed", true);
                return;
            }
            const QString path = chosen.value.toString();
            if (chosen.value.isNull() || path.isEmpty()) {
                // Cancelled: the outcome of an earlier save no longer describes the last one.
                setBusy(false);
                clearMessage();
                return;
            }
            // The bridge is held weakly and may have gone while the dialog was open, so it is
            // tested again before the write.
            if (!m_bridge) {
                setBusy(false);
                show("settings.backupSaveFailed", true);
                return;
            }
            whenReady(m_bridge->writeTextFile(path, text), this, [this](const HostResult& written) {
                setBusy(false);
                if (written.isOk())
                    show("settings.backupSaved", false);
                else
                    show("settings.backupSaveFailed", true);
            });
        });
}

// Without a bridge this returns silently, whereas an export then shows the failure message.
void LibraryBackup::importFromFile()
{
    if (m_busy || !m_bridge)
        return;
    setBusy(true);
    whenReady(m_bridge->openFileDialog(dialogTitle("settings.backupOpenTitle")), this,
              [this](const HostResult& chosen) {
        // The rest runs synchronously in this callback, so the flag is no longer needed to hold
        // off another dialog.
        setBusy(false);
        // A picker that failed to open is a picker that chose nothing.
        if (!chosen.isOk() || chosen.value.isNull() || chosen.value.toString().isEmpty()) {
            clearMessage(); // as after a cancelled save
            return;
        }
        importFile(chosen.value.toString());
    });
}

void LibraryBackup::importFile(const QString& pathOrUrl)
{
    const QUrl url(pathOrUrl);
    const QString path = url.isLocalFile() ? url.toLocalFile() : pathOrUrl;
    QByteArray text;
    QFile file(path);
    // The size is tested before reading, and the read itself is bounded at one byte over the
    // limit, so a file that yields more than its reported size shows up in the next test: 33554433
    // bytes against 33554432.
    if (file.open(QIODevice::ReadOnly) && file.size() <= backup::kMaxFileBytes)
        text = file.read(backup::kMaxFileBytes + 1);
    // An oversized file ends as empty text, like one that cannot be opened; importText then
    // reports it as invalid.
    if (text.size() > backup::kMaxFileBytes)
        text.clear();
    importText(text);
}

int LibraryBackup::importText(const QByteArray& text)
{
    const std::optional<LibraryState> incoming = backup::readFile(text);
    // A read-only library gives the same message and -1 as an unusable file, and nothing is
    // imported.
    if (!incoming || m_library.isReadOnly()) {
        show("settings.backupInvalid", true);
        return -1;
    }
    const int added = m_library.importLibrary(*incoming);
    // Zero added entries still count as a successful import and are reported with count 0.
    show("settings.backupImported", false, {{QStringLiteral("count"), added}});
    return added;
}

} // namespace elmiro
