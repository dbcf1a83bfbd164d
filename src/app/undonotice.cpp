/*
 * Follows the library's undo record and shows a timed notice for it. Every change of the record
 * runs `follow`, which compares ids to decide between showing, hiding and leaving the notice
 * alone. Undoing and closing act on the library only, and the notice reacts through the library's
 * signal.
 */
#include "undonotice.h"

#include "librarystore.h"
#include "texts.h"
#include "windowsession.h"

namespace elmiro {

UndoNotice::UndoNotice(LibraryStore& library, Texts& texts, QObject* parent, int showMs)
    : QObject(parent)
    , m_library(&library)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(showMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { setShown(false); });
    connect(&library, &LibraryStore::undoChanged, this, &UndoNotice::follow);
    connect(&texts, &Texts::languageChanged, this, &UndoNotice::messageChanged);
    // A record from before this window is not announced.
    m_recordId = library.undoId();
}

UndoNotice* UndoNotice::create(QQmlEngine* engine, QJSEngine*)
{
    return sessionService<UndoNotice>(engine);
}

QString UndoNotice::message() const
{
    return m_library ? m_library->undoText() : QString();
}

QString UndoNotice::shortcutHint()
{
#ifdef Q_OS_MACOS
    return QStringLiteral("⌘Z");
#else
    return QStringLiteral("Ctrl+Z");
#endif
}

bool UndoNotice::undo()
{
    return m_library && m_library->undoLast();
}

void UndoNotice::close()
{
    if (m_library)
        m_library->dismissUndo();
}

void UndoNotice::follow()
{
    if (!m_library->hasUndo()) {
        m_recordId = 0;
        m_timer.stop();
        setShown(false);
    } else if (m_library->undoId() != m_recordId) {
        // A change that keeps the id only refreshes the message. A new id shows the notice for the
        // full interval, since starting a running timer restarts it.
        m_recordId = m_library->undoId();
        setShown(true);
        m_timer.start();
    }
    emit messageChanged();
}

void UndoNotice::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    emit shownChanged();
}

} // namespace elmiro
