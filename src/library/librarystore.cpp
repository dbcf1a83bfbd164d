/*
 * Keeps one window's library record in memory and moves it from one state to the next. A change
 * computes a new record with the `library::` functions and hands it to `apply`, which finds the
 * lists that differ, replaces the record, queues the write, rebuilds the id sets behind the
 * membership tests and then emits the signals. Removals that can be undone go through
 * `applyWithUndo`, which notes what the new record lacks before the old one is gone. `undoLast`
 * puts those entries back through `apply` as an ordinary change.
 */
#include "librarystore.h"

#include "keyvaluedatabase.h"
#include "storage.h"
#include "texts.h"
#include "windowsession.h"

namespace elmiro {

namespace {

QSet<QString> idsOf(const QList<LibraryEntry>& list)
{
    QSet<QString> ids;
    ids.reserve(list.size());
    for (const LibraryEntry& e : list)
        ids.insert(e.id);
    return ids;
}

} // namespace

LibraryStore::LibraryStore(Storage& storage, Texts& texts, Role role, Clock clock, QObject* parent)
    : QObject(parent)
    , m_storage(storage)
    , m_db(storage.database())
    , m_texts(&texts)
    , m_role(role)
    , m_clock(clock ? std::move(clock) : systemClock())
{
    // The undo record holds a text key, so a new language changes `undoText` while the record
    // stays the same; bindings read it again only on `undoChanged`.
    connect(&texts, &Texts::languageChanged, this, [this] {
        if (m_undo)
            emit undoChanged();
    });

    // Reading never writes: what was read stays stored until the viewer's next change, and
    // a record that did not read cleanly is kept aside before that change replaces it.
    bool clean = true;
    // An absent key arrives as Undefined, which counts as clean, so a first start marks nothing as
    // damaged.
    const LibraryState stored = LibraryState::fromStored(
        m_storage.readStored(kKey, QJsonValue(QJsonValue::Undefined)), &clean);
    if (!clean)
        m_storage.markDamaged(kKey);
    // The write mode plays no part here: at revision 0 `apply` skips `persist`. It does fill every
    // id set, even from an empty record, and moves the revision to 1.
    apply(stored, Write::Behind);
}

LibraryStore::~LibraryStore()
{
    // The window is closing: what it wrote is on disk before it goes.
    m_db->flush();
}

LibraryStore* LibraryStore::create(QQmlEngine* engine, QJSEngine*)
{
    return sessionService<LibraryStore>(engine);
}

void LibraryStore::persist(Write write)
{
    // Another window's copy is out of date as soon as the main window changes anything:
    // writing it would undo those changes.
    if (isReadOnly())
        return;

    // The record's lists are shared, not copied; the writer thread serialises its own copy.
    m_storage.writeStoredLater(kKey, [state = m_state] { return state.toJsonText(); });
    // `Behind` leaves the record queued for the writer; `Committed` flushes so that it is stored
    // before the viewer's action returns.
    if (write == Write::Committed)
        m_storage.flush();
}

// Changes are found by comparing shared data, not contents, so the `library::` functions must
// leave untouched lists sharing with the old record. A list rebuilt with equal entries counts as
// changed: it causes a write and a signal. When all seven lists are still shared nothing happens,
// except on the first call.
void LibraryStore::apply(const LibraryState& next, Write write)
{
    const bool saved = !next.saved.isSharedWith(m_state.saved);
    const bool watchLater = !next.watchLater.isSharedWith(m_state.watchLater);
    const bool history = !next.history.isSharedWith(m_state.history);
    const bool progress = !next.progress.isSharedWith(m_state.progress);
    const bool favorites = !next.favoriteChannels.isSharedWith(m_state.favoriteChannels);
    const bool hidden = !next.hiddenChannels.isSharedWith(m_state.hiddenChannels);
    const bool reminders = !next.reminders.isSharedWith(m_state.reminders);
    const bool first = m_revision == 0;
    if (!first && !(saved || watchLater || history || progress || favorites || hidden || reminders))
        return;

    m_state = next;
    ++m_revision;
    if (!first)
        persist(write);

    // The sets are rebuilt before any signal goes out, so a slot that calls `isSaved` or
    // `hasReminder` already gets answers that match the new lists.
    if (saved || first)
        m_saved = idsOf(m_state.saved);
    if (watchLater || first)
        m_watchLater = idsOf(m_state.watchLater);
    if (history || first)
        m_history = idsOf(m_state.history);
    if (favorites || first)
        m_favorites = idsOf(m_state.favoriteChannels);
    if (hidden || first)
        m_hidden = idsOf(m_state.hiddenChannels);
    if (reminders || first)
        m_reminders = idsOf(m_state.reminders);

    if (saved)
        emit savedChanged();
    if (watchLater)
        emit watchLaterChanged();
    if (history)
        emit historyChanged();
    if (progress)
        emit progressChanged();
    if (favorites)
        emit favoriteChannelsChanged();
    if (hidden)
        emit hiddenChannelsChanged();
    if (reminders)
        emit remindersChanged();
    emit stateChanged();
}

void LibraryStore::applyWithUndo(const LibraryState& next, const char* message)
{
    if (isReadOnly())
        return;
    // Must come before `apply`, which overwrites `m_state` and with it the only copy of the
    // removed entries.
    RemovedEntries removed = RemovedEntries::between(m_state, next);
    apply(next, Write::Committed);
    if (removed.isEmpty())
        return; // an addition, or nothing to remove: the earlier record stays
    // Strictly increasing, so that two removals within a millisecond still differ.
    const qint64 id = std::max(m_clock(), m_undo ? m_undo->id + 1 : 0);
    // Replaces the earlier record, so only the latest removal can be undone. With a held id of
    // 1000 and the clock still at 1000, the new id is 1001.
    m_undo = UndoRecord{id, QString::fromLatin1(message), std::move(removed)};
    emit undoChanged();
}

void LibraryStore::toggleSaved(const QString& videoId)
{
    applyWithUndo(library::toggle(m_state, LibraryState::Saved, videoId, m_clock()), "undo.unsaved");
}

void LibraryStore::toggleWatchLater(const QString& videoId)
{
    applyWithUndo(library::toggle(m_state, LibraryState::WatchLater, videoId, m_clock()),
                  "undo.removedWatchLater");
}

// No undo here, nor for hidden channels and reminders: `RemovedEntries` has no list for them.
void LibraryStore::toggleFavoriteChannel(const QString& channelId)
{
    if (!isReadOnly())
        apply(library::toggle(m_state, LibraryState::FavoriteChannels, channelId, m_clock()),
              Write::Committed);
}

void LibraryStore::toggleHiddenChannel(const QString& channelId)
{
    if (!isReadOnly())
        apply(library::toggle(m_state, LibraryState::HiddenChannels, channelId, m_clock()),
              Write::Committed);
}

void LibraryStore::toggleReminder(const QString& videoId)
{
    if (!isReadOnly())
        apply(library::toggle(m_state, LibraryState::Reminders, videoId, m_clock()),
              Write::Committed);
}

void LibraryStore::dropReminders(const QStringList& videoIds)
{
    if (!isReadOnly())
        apply(library::dropReminders(m_state, videoIds), Write::Committed);
}

void LibraryStore::recordWatch(const QString& videoId)
{
    if (!isReadOnly())
        apply(library::recordWatch(m_state, videoId, m_clock()), Write::Behind);
}

void LibraryStore::setProgress(const QString& videoId, double time, double duration)
{
    if (!isReadOnly())
        apply(library::setProgress(m_state, videoId, time, duration, m_clock()), Write::Behind);
}

void LibraryStore::removeFromHistory(const QString& videoId)
{
    applyWithUndo(library::removeFromHistory(m_state, videoId), "undo.removedFromHistory");
}

void LibraryStore::removeProgress(const QString& videoId)
{
    applyWithUndo(library::removeProgress(m_state, videoId), "undo.removedFromContinue");
}

void LibraryStore::clearHistory()
{
    applyWithUndo(library::clearHistory(m_state), "undo.historyCleared");
}

// A result of 0 does not mean that nothing changed: merged progress and entries that only took a
// later `at` are stored but not counted.
int LibraryStore::importLibrary(const LibraryState& incoming)
{
    if (isReadOnly())
        return 0;
    int added = 0;
    apply(library::merge(m_state, incoming, &added), Write::Committed);
    return added;
}

void LibraryStore::reset()
{
    if (!isReadOnly())
        apply(LibraryState(), Write::Committed);
}

bool LibraryStore::undoLast()
{
    if (!m_undo || isReadOnly())
        return false;
    // Computed while the undo record still exists, then the record is cleared before `apply`, so
    // slots run by the change already see `hasUndo` as false. Using `apply` directly keeps the
    // undo from creating an undo of its own.
    const LibraryState next = m_undo->removed.restoreInto(m_state);
    m_undo.reset();
    apply(next, Write::Committed);
    emit undoChanged();
    return true;
}

void LibraryStore::dismissUndo()
{
    if (!m_undo)
        return;
    m_undo.reset();
    emit undoChanged();
}

double LibraryStore::resumePosition(const QString& videoId) const
{
    // The qualifier is needed: inside the class the plain name finds this member, not the free
    // function.
    return elmiro::resumePosition(m_state, videoId);
}

QVariant LibraryStore::progressFraction(const QString& videoId) const
{
    const std::optional<double> fraction = elmiro::progressFraction(m_state, videoId);
    // QML sees a `nullptr` variant as null, while an empty QVariant would arrive as undefined.
    return fraction ? QVariant(*fraction) : QVariant::fromValue(nullptr);
}

QString LibraryStore::undoText() const
{
    // `m_texts` is a QPointer and turns null if the texts are destroyed before the store.
    if (!m_undo || !m_texts)
        return {};
    return m_texts->translate(m_undo->message);
}

} // namespace elmiro
