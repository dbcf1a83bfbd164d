/*
 * Passes the cache's out-of-date state to QML: the cache's change signal is forwarded as
 * shownChanged, while isShown() and tryAgain() go straight to the cache, so no state is kept here.
 */
#include "outofdatenotice.h"

#include "querycache.h"
#include "windowsession.h"

namespace elmiro {

OutOfDateNotice::OutOfDateNotice(QueryCache& cache, QObject* parent)
    : QObject(parent)
    , m_cache(cache)
{
    connect(&m_cache, &QueryCache::showingOutOfDateChanged, this, &OutOfDateNotice::shownChanged);
}

OutOfDateNotice* OutOfDateNotice::create(QQmlEngine* engine, QJSEngine*)
{
    return sessionService<OutOfDateNotice>(engine);
}

bool OutOfDateNotice::isShown() const
{
    return m_cache.isShowingOutOfDate();
}

void OutOfDateNotice::tryAgain()
{
    m_cache.refreshOutOfDate();
}

} // namespace elmiro
