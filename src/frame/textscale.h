#pragma once

#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>

#include <optional>

class QQuickView;

namespace elmiro {

class Storage;

// The size of the whole interface in percent, as a desktop application zooms: from 75 to
// 200, in the steps below, 100 being the interface as designed.
namespace textscale {
inline constexpr int kSteps[] = {75, 80, 90, 100, 110, 125, 150, 175, 200};
inline constexpr int kMin = 75;
inline constexpr int kMax = 200;
inline constexpr int kNormal = 100;

// The next step above (`direction` > 0) or below `percent`; the bound itself at a bound.
// A size between two steps goes to the nearer one in that direction.
int step(int percent, int direction);
// The step nearest to `percent` (the larger of two as near), within the bounds.
int nearestStep(double percent);
// A stored size: a whole number within the bounds (kept as it is, step or not); nothing
// for anything else.
std::optional<int> fromStored(const QJsonValue& stored);
// The size a first start takes from the desktop's text scaling factor (1.0: none). Where
// the window system already applies it to the fonts (X11, through Xft.dpi), it is not
// applied twice.
int fromDesktop(double textScalingFactor, bool appliedByWindowSystem);
} // namespace textscale

// The interface's size in one window, stored under its own key and read once at the
// window's start; without a stored size, the desktop's. Ctrl+Plus, Ctrl+Minus and Ctrl+0
// change it in the main window (ShortcutFilter), the settings page's row too.
class TextScale : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int percent READ percent NOTIFY percentChanged FINAL)
    Q_PROPERTY(qreal factor READ factor NOTIFY percentChanged FINAL)
    Q_PROPERTY(bool canEnlarge READ canEnlarge NOTIFY percentChanged FINAL)
    Q_PROPERTY(bool canShrink READ canShrink NOTIFY percentChanged FINAL)

public:
    static constexpr QLatin1StringView kKey{"ui.scale"};

    TextScale(Storage& storage, int desktopPercent, QObject* parent = nullptr);
    static TextScale* create(QQmlEngine* engine, QJSEngine*);

    int percent() const { return m_percent; }
    qreal factor() const { return m_percent / 100.0; }
    bool canEnlarge() const { return m_percent < textscale::kMax; }
    bool canShrink() const { return m_percent > textscale::kMin; }

    Q_INVOKABLE void enlarge();
    Q_INVOKABLE void shrink();
    Q_INVOKABLE void reset();
    void setPercent(int percent);

signals:
    void percentChanged();

private:
    Storage& m_storage;
    int m_percent = textscale::kNormal;
};

// Scales everything a view shows, its popups included, by the size of `scale`: its
// content is laid out for the view's size divided by it and drawn enlarged. At 100 % the
// view is left as Qt made it.
void followTextScale(QQuickView& view, TextScale& scale);

} // namespace elmiro
