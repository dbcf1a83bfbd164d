#pragma once

#include "librarystate.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariantMap>

#include <optional>

namespace elmiro {

class HostBridge;
class LibraryStore;
class Texts;

// The library backup file: its text, its default name, and reading one back.
namespace backup {
inline constexpr QLatin1StringView kKind{"selvant-media-library"};
// Larger files are refused before they are read: a full library is well under 1 MB.
inline constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024;

// Two-space indented JSON: kind, version, exportedAt (UTC with milliseconds), library.
QString fileText(const LibraryState& state, qint64 nowMs);
// "elmiro-library-YYYY-MM-DD.json" with the date in UTC.
QString defaultFileName(qint64 nowMs);
// The library of a backup file, validated like the stored record; nothing when the text
// is not JSON, not an object, of another kind, or its `library` is not an object.
std::optional<LibraryState> readFile(const QByteArray& text);
} // namespace backup

// Saving the library to a file and adding a file to it, as the settings page offers it.
// The outcome is a message that stays until the page clears it.
class LibraryBackup : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(LibraryBackup)
    QML_SINGLETON
    Q_PROPERTY(bool canExport READ canExport NOTIFY canExportChanged FINAL)
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged FINAL)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged FINAL)
    Q_PROPERTY(bool messageIsError READ messageIsError NOTIFY messageChanged FINAL)

public:
    // No default arguments: QML must reach the window's instance through `create`.
    LibraryBackup(LibraryStore& library, Texts& texts, HostBridge* bridge, Clock clock,
                  QObject* parent);
    static LibraryBackup* create(QQmlEngine* engine, QJSEngine*);

    // Positions alone are not worth a file.
    bool canExport() const;
    bool isBusy() const { return m_busy; }
    QString message() const;
    bool messageIsError() const { return m_messageIsError; }
    QString messageKey() const { return m_messageKey; }

    // Save dialog, then the file; cancelling shows nothing (and clears an earlier outcome).
    Q_INVOKABLE void exportToFile();
    // File picker, then the import of the chosen file; cancelling changes nothing but
    // clears an earlier outcome.
    Q_INVOKABLE void importFromFile();
    // The import of a chosen file (a path or a file: URL); an unreadable file reads as
    // empty text.
    void importFile(const QString& pathOrUrl);
    // The import of a file's text; returns the number of entries added, or -1 when the
    // text is not a library file (the library is then unchanged).
    int importText(const QByteArray& text);
    Q_INVOKABLE void clearMessage();

signals:
    void canExportChanged();
    void busyChanged();
    void messageChanged();

private:
    void show(const char* key, bool isError, QVariantMap values = {});
    void setBusy(bool busy);
    QString dialogTitle(const char* key) const;

    LibraryStore& m_library;
    QPointer<Texts> m_texts;
    QPointer<HostBridge> m_bridge;
    Clock m_clock;
    bool m_busy = false;
    QString m_messageKey;
    QVariantMap m_messageValues;
    bool m_messageIsError = false;
};

} // namespace elmiro
