/*
 * Keeps two widths apart: the one the viewer chose and the one that fits the window now. A window
 * change recomputes the second from the first, so widening the window again brings the chosen
 * width back, while a drag replaces both.
 */
#include "miniplayersize.h"

#include "playerprotocol.h"
#include "storage.h"

namespace elmiro::player {

namespace {
const QString kMiniWidthKey = QStringLiteral("sv.miniWidth");
} // namespace

MiniPlayerSize::MiniPlayerSize(Storage* storage, QObject* parent)
    : QObject(parent)
    , m_storage(storage)
{
    bool clean = true;
    m_preferred = readStoredMiniWidth(storage ? storage->readRaw(kMiniWidthKey) : std::nullopt,
                                      1e9, &clean);
    if (storage && !clean)
        storage->markDamagedRaw(kMiniWidthKey);
    m_width = clampMiniWidth(m_preferred, m_windowWidth);
}

void MiniPlayerSize::setWindowWidth(double width)
{
    // Negated so that NaN is refused along with zero and negative widths.
    if (!(width > 0))
        return;
    m_windowWidth = width;
    show(clampMiniWidth(m_preferred, width));
}

void MiniPlayerSize::resize(double width, bool finished)
{
    const int w = clampMiniWidth(width, m_windowWidth);
    m_preferred = w;
    show(w);
    // Moves during a drag change only the shown width.
    if (finished && m_storage)
        m_storage->writeRaw(kMiniWidthKey, QString::number(m_width));
}

void MiniPlayerSize::show(int width)
{
    if (width == m_width)
        return;
    m_width = width;
    emit widthChanged();
}

} // namespace elmiro::player
