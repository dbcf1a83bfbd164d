#include "upnextoffer.h"

namespace elmiro::player {

void UpNextOffer::offer(const QString& title, int left)
{
    show({true, title, left});
}

void UpNextOffer::setActions(std::function<void()> cancel, std::function<void()> playNow)
{
    m_cancel = std::move(cancel);
    m_playNow = std::move(playNow);
}

void UpNextOffer::withdraw()
{
    m_cancel = {};
    m_playNow = {};
    show({});
}

void UpNextOffer::show(const Shown& shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    emit changed();
}

// A copy: the action may withdraw the offer, and with it the function that runs.
void UpNextOffer::cancel()
{
    if (auto f = m_cancel)
        f();
}

void UpNextOffer::playNow()
{
    if (auto f = m_playNow)
        f();
}

} // namespace elmiro::player
