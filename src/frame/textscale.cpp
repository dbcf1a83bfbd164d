/*
 * Keeps the interface size as a percentage and applies it to a view. The pure functions turn
 * stored values, desktop factors and zoom directions into valid sizes; TextScale holds the current
 * size and writes changes to storage; followTextScale listens to it and resizes the view's
 * content. A valid stored size wins over the desktop's.
 */
#include "textscale.h"

#include "storage.h"
#include "windowsession.h"

#include <QQuickItem>
#include <QQuickView>

#include <algorithm>
#include <cmath>

namespace elmiro {

namespace textscale {

// From 95, up gives 100 and down gives 90. Direction 0 only clamps and does not snap: 95 stays 95,
// 250 becomes 200.
int step(int percent, int direction)
{
    if (direction > 0) {
        for (int s : kSteps)
            if (s > percent)
                return s;
        return kMax;
    }
    if (direction < 0) {
        for (auto it = std::rbegin(kSteps); it != std::rend(kSteps); ++it)
            if (*it < percent)
                return *it;
        return kMin;
    }
    return std::clamp(percent, kMin, kMax);
}

int nearestStep(double percent)
{
    if (!std::isfinite(percent))
        return kNormal;
    int best = kNormal;
    double distance = INFINITY;
    for (int s : kSteps) {
        const double d = std::abs(s - percent);
        // The steps ascend, so accepting an equal distance lets the larger win: 95 is 5 away from
        // both 90 and 100 and gives 100.
        if (d <= distance) {
            best = s;
            distance = d;
        }
    }
    return best;
}

std::optional<int> fromStored(const QJsonValue& stored)
{
    if (!stored.isDouble())
        return std::nullopt;
    const double value = stored.toDouble();
    // The range is checked before the cast to int; 95 passes, 75.5 does not.
    if (value < kMin || value > kMax || value != std::floor(value))
        return std::nullopt;
    return int(value);
}

int fromDesktop(double textScalingFactor, bool appliedByWindowSystem)
{
    if (appliedByWindowSystem || !std::isfinite(textScalingFactor) || textScalingFactor <= 0)
        return kNormal;
    // A factor of 1.3 gives 130, whose nearest step is 125.
    return nearestStep(textScalingFactor * 100);
}

} // namespace textscale

TextScale::TextScale(Storage& storage, int desktopPercent, QObject* parent)
    : QObject(parent)
    , m_storage(storage)
    , m_percent(textscale::step(desktopPercent, 0))
{
    // Undefined as the fallback tells a key that was never stored from one holding an unusable
    // value; only the latter is marked damaged.
    const QJsonValue stored = storage.readStored(kKey, QJsonValue(QJsonValue::Undefined));
    if (const std::optional<int> percent = textscale::fromStored(stored))
        m_percent = *percent;
    else if (!stored.isUndefined())
        storage.markDamaged(kKey);
}

TextScale* TextScale::create(QQmlEngine* engine, QJSEngine*)
{
    return sessionService<TextScale>(engine);
}

void TextScale::enlarge()
{
    setPercent(textscale::step(m_percent, +1));
}

void TextScale::shrink()
{
    setPercent(textscale::step(m_percent, -1));
}

void TextScale::reset()
{
    setPercent(textscale::kNormal);
}

void TextScale::setPercent(int percent)
{
    percent = textscale::step(percent, 0);
    // Stored even when unchanged: a size the viewer chose outlasts the desktop's.
    m_storage.writeStored(kKey, percent);
    if (std::exchange(m_percent, percent) != percent)
        emit percentChanged();
}

void followTextScale(QQuickView& view, TextScale& scale)
{
    QQuickItem* content = view.contentItem();
    content->setTransformOrigin(QQuickItem::TopLeft);
    // Qt sizes the root item and then the content item to the view on every resize: they
    // are sized again after it.
    const auto apply = [&view, &scale, content] {
        // At 125 %, a 1000 by 800 view gets content of 800 by 640, drawn 1.25 times larger.
        const qreal factor = scale.factor();
        const QSizeF size = QSizeF(view.size()) / factor;
        content->setScale(factor);
        // Setting a size fires the size signals that lead back here; the comparison ends that
        // loop.
        if (content->size() != size)
            content->setSize(size);
        if (QQuickItem* root = view.rootObject(); root && root->size() != size)
            root->setSize(size);
    };
    if (scale.percent() != textscale::kNormal)
        apply();
    // Connected to apply itself, not to the guarded version below, because a return to 100 % must
    // also undo the earlier scale and size.
    QObject::connect(&scale, &TextScale::percentChanged, content, apply);
    const auto resized = [&scale, apply] {
        if (scale.percent() != textscale::kNormal)
            apply();
    };
    QObject::connect(content, &QQuickItem::widthChanged, &scale, resized);
    // The root item made after this is sized to the view.
    QObject::connect(&view, &QQuickView::statusChanged, &scale, resized);
    QObject::connect(content, &QQuickItem::heightChanged, &scale, resized);
}

} // namespace elmiro
