/*
 * Turns the theme choice and the system's preference into a set of colours for QML and for the
 * controls Qt draws. Theme resolves the name at construction and again when the settings or the
 * system signal a change, then swaps the tokens and emits changed() if the name differs. The
 * settings and system objects are held by reference and must outlive it. Reduced motion is not
 * stored here: it is read from the system object on each request and its signal is passed on.
 */
#include "theme.h"

#include "settings.h"
#include "systempreferences.h"
#include "windowsession.h"

#include <QGuiApplication>
#include <QScreen>

namespace elmiro {

// Text without a leading # goes to QColor's own parser. Hex text that is malformed or not 3, 4, 6
// or 8 digits long gives an invalid colour.
QColor cssColor(QStringView css)
{
    if (!css.startsWith(u'#'))
        return QColor(css.toString());
    QStringView hex = css.mid(1);
    // Declared outside the block because hex becomes a view into it and is read further down.
    QString full;
    if (hex.size() == 3 || hex.size() == 4) { // short forms: each digit doubled
        for (QChar c : hex)
            full += QString(2, c);
        hex = full;
    }
    bool ok = false;
    const uint value = hex.toUInt(&ok, 16);
    if (!ok)
        return QColor();
    if (hex.size() == 6)
        return QColor::fromRgb((value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff);
    // QColor's own parser takes eight digits as alpha first, so they are split by hand: #c2410c1a
    // is red c2, green 41, blue 0c, alpha 1a.
    if (hex.size() == 8) // CSS puts alpha last
        return QColor::fromRgb((value >> 24) & 0xff, (value >> 16) & 0xff, (value >> 8) & 0xff,
                               value & 0xff);
    return QColor();
}

// Two tokens repeat another's digits with alpha added: accentSoft is accent at 1a (about 10 %),
// overlay is bg at c7 (about 78 %). A change to accent or bg has to be made in both places; dark()
// is built the same way.
ThemeTokens ThemeTokens::light()
{
    ThemeTokens t;
    t.bg = cssColor(u"#f6f5f2");
    t.surface = cssColor(u"#fff");
    t.surface2 = cssColor(u"#ecebe6");
    t.sidebar = cssColor(u"#efede8");
    t.line = cssColor(u"#18161017");
    t.fg = cssColor(u"#1c1b19");
    t.fg2 = cssColor(u"#5d5a53");
    t.fg3 = cssColor(u"#8b877e");
    t.accent = cssColor(u"#c2410c");
    t.accentFg = cssColor(u"#fff");
    t.accentSoft = cssColor(u"#c2410c1a");
    t.overlay = cssColor(u"#f6f5f2c7");
    t.shadowColor = cssColor(u"#1816101f");
    t.shadowOffsetY = 8;
    t.shadowBlur = 28;
    return t;
}

ThemeTokens ThemeTokens::dark()
{
    ThemeTokens t;
    t.bg = cssColor(u"#141516");
    t.surface = cssColor(u"#1c1e20");
    t.surface2 = cssColor(u"#26292c");
    t.sidebar = cssColor(u"#191a1c");
    t.line = cssColor(u"#ffffff14");
    t.fg = cssColor(u"#ecebe8");
    t.fg2 = cssColor(u"#a8a6a0");
    t.fg3 = cssColor(u"#77756f");
    t.accent = cssColor(u"#fb8a4c");
    t.accentFg = cssColor(u"#2b1205");
    t.accentSoft = cssColor(u"#fb8a4c29");
    t.overlay = cssColor(u"#141516c2");
    t.shadowColor = cssColor(u"#00000080");
    t.shadowOffsetY = 10;
    t.shadowBlur = 32;
    return t;
}

ThemePalette themePalette(const ThemeTokens& t)
{
    // The lines are translucent; the palette wants them laid over the background.
    const auto over = [&t](const QColor& c) {
        // Plain alpha blending, taking the background as opaque. In the light theme the line's red
        // is 24 at alpha 23/255 over 246, which gives about 226.
        const qreal a = c.alphaF();
        return QColor::fromRgbF(c.redF() * a + t.bg.redF() * (1 - a),
                                c.greenF() * a + t.bg.greenF() * (1 - a),
                                c.blueF() * a + t.bg.blueF() * (1 - a));
    };
    const QColor line = over(t.line);
    ThemePalette p;
    p.active = {{"window", t.bg},           {"windowText", t.fg},    {"base", t.surface},
                {"alternateBase", t.surface2}, {"text", t.fg},       {"button", t.surface2},
                {"buttonText", t.fg},       {"brightText", t.accentFg}, {"toolTipBase", t.surface2},
                {"toolTipText", t.fg},      {"highlight", t.accent}, {"highlightedText", t.accentFg},
                {"placeholderText", t.fg3}, {"link", t.accent},      {"linkVisited", t.accent},
                {"light", t.surface},       {"midlight", t.surface2}, {"mid", line},
                {"dark", line},             {"shadow", t.shadowColor}};
    // Just the text roles differ when disabled; the other roles are not set for this group.
    p.disabled = {{"windowText", t.fg3}, {"text", t.fg3}, {"buttonText", t.fg3},
                  {"placeholderText", t.fg3}};
    return p;
}

void applyThemePalette(QObject* item, const ThemeTokens& tokens)
{
    // Works through property names, so this code needs no palette type. A null item, or one
    // without a palette object, is left alone.
    QObject* palette = item ? item->property("palette").value<QObject*>() : nullptr;
    if (!palette)
        return;
    const ThemePalette p = themePalette(tokens);
    for (const auto& [role, color] : p.active)
        palette->setProperty(role, color);
    QObject* disabled = palette->property("disabled").value<QObject*>();
    for (const auto& [role, color] : p.disabled)
        if (disabled)
            disabled->setProperty(role, color);
}

// An explicit "dark" or "light" wins; any other text, an empty one included, follows the system.
QString resolveTheme(const QString& choice, bool systemPrefersDark)
{
    if (choice == u"dark" || (choice != u"light" && systemPrefersDark))
        return QStringLiteral("dark");
    return QStringLiteral("light");
}

Theme::Theme(Settings& settings, SystemPreferences& system, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
    , m_system(system)
{
    apply();
    connect(&m_settings, &Settings::themeChanged, this, &Theme::apply);
    // The system's preference matters only while the choice is "system"; apply()
    // resolves it so, and ignores the system otherwise.
    connect(&m_system, &SystemPreferences::prefersDarkChanged, this, &Theme::apply);
    connect(&m_system, &SystemPreferences::reducedMotionChanged, this, &Theme::motionChanged);
}

qreal Theme::pointsPerPixel()
{
    // As a font turns points into pixels: the primary screen's logical resolution, rounded.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int dpi = screen ? qRound(screen->logicalDotsPerInchY()) : 96;
    // At 96 dpi this is 0.75, so 13.5 px becomes 10.125 points. A missing screen or a resolution
    // of zero or less counts as 96.
    return 72.0 / (dpi > 0 ? dpi : 96);
}

Theme* Theme::create(QQmlEngine* engine, QJSEngine*)
{
    return sessionService<Theme>(engine);
}

void Theme::apply()
{
    const QString name = resolveTheme(m_settings.theme(), m_system.prefersDark());
    if (name == m_name)
        return;
    // Must be set before the tokens are chosen, because isDark() reads it. It starts empty, so the
    // constructor's call gets past the check above and loads the tokens.
    m_name = name;
    m_tokens = isDark() ? ThemeTokens::dark() : ThemeTokens::light();
    emit changed();
}

bool Theme::reducedMotion() const
{
    return m_system.reducedMotion();
}

QEasingCurve Theme::easing()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // The curve starts at (0, 0) by itself; the last point must be (1, 1) for the animation to end
    // on its target.
    curve.addCubicBezierSegment(QPointF(0.4, 0.0), QPointF(0.2, 1.0), QPointF(1.0, 1.0));
    return curve;
}

QEasingCurve Theme::pulseEasing()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.4, 0.0), QPointF(0.6, 1.0), QPointF(1.0, 1.0));
    return curve;
}

} // namespace elmiro
