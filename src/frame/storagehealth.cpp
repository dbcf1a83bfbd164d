/*
 * Turns the state of the database into translated notices for QML. Nothing is cached but the path
 * of the dismissed notice: the texts are worked out from the database at each read, and the one
 * changed signal tells bindings to read them again.
 */
#include "storagehealth.h"

#include "keyvaluedatabase.h"
#include "texts.h"
#include "windowsession.h"

#include <QDir>

namespace elmiro {

StorageHealth::StorageHealth(std::shared_ptr<KeyValueDatabase> db, Texts& texts, QObject* parent)
    : QObject(parent)
    , m_db(std::move(db))
    , m_texts(&texts)
{
    // Uses m_db because `db` has been moved from by now; it must not be null, as nothing here
    // checks it.
    connect(m_db.get(), &KeyValueDatabase::healthChanged, this, &StorageHealth::changed);
    // The properties return translated text, so a new language changes them too.
    connect(&texts, &Texts::languageChanged, this, &StorageHealth::changed);
}

StorageHealth* StorageHealth::create(QQmlEngine* engine, QJSEngine*)
{
    return sessionService<StorageHealth>(engine);
}

QString StorageHealth::problemText() const
{
    if (!m_texts)
        return {};
    using Problem = KeyValueDatabase::Problem;
    // Checked before the switch, so a detached database gives a notice even when its problem is
    // None; only InUse has a wording of its own here.
    if (m_db->isDetached()) {
        return m_texts->translate(m_db->problem() == Problem::InUse
                                      ? QStringLiteral("storage.notReadInUse")
                                      : QStringLiteral("storage.notRead"));
    }
    switch (m_db->problem()) {
    case Problem::None:
        return {};
    case Problem::ReadOnly:
        return m_texts->translate(QStringLiteral("storage.readOnly"));
    case Problem::Full:
        return m_texts->translate(QStringLiteral("storage.full"));
    case Problem::InUse:
        return m_texts->translate(QStringLiteral("storage.inUse"));
    case Problem::Unavailable:
        return m_texts->translate(QStringLiteral("storage.unavailable"));
    }
    return {};
}

QString StorageHealth::movedAsideText() const
{
    // The dismissal is tied to the path, so a file moved aside to another path shows the notice
    // again.
    if (!m_texts || m_db->movedAside().isEmpty() || m_db->movedAside() == m_dismissed)
        return {};
    return m_texts->translate(QStringLiteral("storage.movedAside"),
                              {{QStringLiteral("path"), QDir::toNativeSeparators(m_db->movedAside())}});
}

void StorageHealth::dismissMovedAside()
{
    if (m_dismissed == m_db->movedAside())
        return;
    m_dismissed = m_db->movedAside();
    emit changed();
}

} // namespace elmiro
