#pragma once

#include "librarystate.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QSet>

#include <memory>
#include <optional>

namespace elmiro {

class KeyValueDatabase;
class Storage;
class Texts;

// The one-step undo of a removal: when it was made, its text key and what it took out.
struct UndoRecord {
    // `undoId()` also answers 0 when there is no record, so `hasUndo()` is the way to tell whether
    // an undo exists.
    qint64 id = 0;
    QString message;
    RemovedEntries removed;
};

// The library store of one window. The main window's store reads the stored record once
// (reading writes nothing) and persists the whole record after every change: position
// reports and watches behind the interface's back, the viewer's own actions committed
// before the call returns. Another window's store only reads, ignores every change and
// never writes.
class LibraryStore : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Library)
    QML_SINGLETON
    Q_PROPERTY(int savedCount READ savedCount NOTIFY savedChanged FINAL)
    Q_PROPERTY(int watchLaterCount READ watchLaterCount NOTIFY watchLaterChanged FINAL)
    Q_PROPERTY(int historyCount READ historyCount NOTIFY historyChanged FINAL)
    Q_PROPERTY(int progressCount READ progressCount NOTIFY progressChanged FINAL)
    Q_PROPERTY(int favoriteChannelsCount READ favoriteChannelsCount NOTIFY favoriteChannelsChanged FINAL)
    Q_PROPERTY(int hiddenChannelsCount READ hiddenChannelsCount NOTIFY hiddenChannelsChanged FINAL)
    Q_PROPERTY(int remindersCount READ remindersCount NOTIFY remindersChanged FINAL)
    Q_PROPERTY(bool hasExportableEntries READ hasExportableEntries NOTIFY stateChanged FINAL)
    Q_PROPERTY(bool hasUndo READ hasUndo NOTIFY undoChanged FINAL)
    Q_PROPERTY(double undoId READ undoId NOTIFY undoChanged FINAL)
    Q_PROPERTY(QString undoMessage READ undoMessage NOTIFY undoChanged FINAL)
    Q_PROPERTY(QString undoText READ undoText NOTIFY undoChanged FINAL)

public:
    enum class Role { Main, ReadOnly };

    static constexpr QLatin1StringView kKey{"library.v1"};

    // No default arguments: QML must reach the window's instance through `create`.
    LibraryStore(Storage& storage, Texts& texts, Role role, Clock clock, QObject* parent);
    ~LibraryStore() override;
    // The QML engine calls this when the singleton is first used. By Qt's rules the engine owns
    // what the factory returns unless the object is marked as C++ owned, which matters for an
    // instance that must outlive the engine.
    static LibraryStore* create(QQmlEngine* engine, QJSEngine*);

    // A reference to the live member, not a snapshot: its contents change with the next change of
    // the library. Take a copy before holding it across a change or an asynchronous call.
    const LibraryState& state() const { return m_state; }
    const std::optional<UndoRecord>& undo() const { return m_undo; }
    // Tests for anything but `Main`, so a role added later is read-only until this is changed.
    bool isReadOnly() const { return m_role != Role::Main; }

    Q_INVOKABLE void toggleSaved(const QString& videoId);
    Q_INVOKABLE void toggleWatchLater(const QString& videoId);
    Q_INVOKABLE void toggleFavoriteChannel(const QString& channelId);
    Q_INVOKABLE void toggleHiddenChannel(const QString& channelId);
    Q_INVOKABLE void toggleReminder(const QString& videoId);
    void dropReminders(const QStringList& videoIds);
    void recordWatch(const QString& videoId);
    void setProgress(const QString& videoId, double time, double duration);
    Q_INVOKABLE void removeFromHistory(const QString& videoId);
    Q_INVOKABLE void removeProgress(const QString& videoId);
    Q_INVOKABLE void clearHistory();
    // Merges `incoming` in and returns how many entries it added.
    int importLibrary(const LibraryState& incoming);
    Q_INVOKABLE void reset();
    bool undoLast();
    void dismissUndo();

    bool isSaved(const QString& videoId) const { return m_saved.contains(videoId); }
    bool isInWatchLater(const QString& videoId) const { return m_watchLater.contains(videoId); }
    bool isInHistory(const QString& videoId) const { return m_history.contains(videoId); }
    bool isFavoriteChannel(const QString& id) const { return m_favorites.contains(id); }
    bool isHiddenChannel(const QString& id) const { return m_hidden.contains(id); }
    QSet<QString> hiddenChannelIds() const { return m_hidden; }
    Q_INVOKABLE bool hasReminder(const QString& videoId) const { return m_reminders.contains(videoId); }
    double resumePosition(const QString& videoId) const;
    // The share watched for a card's bar, or null when it draws none.
    QVariant progressFraction(const QString& videoId) const;

    int revision() const { return m_revision; }
    int savedCount() const { return int(m_state.saved.size()); }
    int watchLaterCount() const { return int(m_state.watchLater.size()); }
    int historyCount() const { return int(m_state.history.size()); }
    int progressCount() const { return int(m_state.progress.size()); }
    int favoriteChannelsCount() const { return int(m_state.favoriteChannels.size()); }
    int hiddenChannelsCount() const { return int(m_state.hiddenChannels.size()); }
    int remindersCount() const { return int(m_state.reminders.size()); }
    bool hasExportableEntries() const { return m_state.entryCount() > 0; }
    bool hasUndo() const { return m_undo.has_value(); }
    double undoId() const { return m_undo ? double(m_undo->id) : 0; }
    QString undoMessage() const { return m_undo ? m_undo->message : QString(); }
    QString undoText() const;

signals:
    void stateChanged();
    void savedChanged();
    void watchLaterChanged();
    void historyChanged();
    void progressChanged();
    void favoriteChannelsChanged();
    void hiddenChannelsChanged();
    void remindersChanged();
    void undoChanged();

private:
    enum class Write { Behind, Committed };
    void apply(const LibraryState& next, Write write);
    void applyWithUndo(const LibraryState& next, const char* message);
    void persist(Write write);

    Storage& m_storage;
    std::shared_ptr<KeyValueDatabase> m_db;
    QPointer<Texts> m_texts;
    Role m_role;
    Clock m_clock;
    LibraryState m_state;
    std::optional<UndoRecord> m_undo;
    int m_revision = 0;
    QSet<QString> m_saved, m_watchLater, m_history, m_favorites, m_hidden, m_reminders;
};

} // namespace elmiro
