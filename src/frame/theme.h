#pragma once

#include <QColor>
#include <QEasingCurve>
#include <QObject>
#include <QQmlEngine>

namespace elmiro {

class Settings;
class SystemPreferences;

// CSS colour text ("#fff", "#c2410c", "#c2410c1a" with alpha last) as a QColor.
QColor cssColor(QStringView css);

// The colour tokens of one theme.
struct ThemeTokens {
    QColor bg, surface, surface2, sidebar, line, fg, fg2, fg3, accent, accentFg, accentSoft,
        overlay, shadowColor;
    int shadowOffsetY = 0;
    int shadowBlur = 0;
    static ThemeTokens light();
    static ThemeTokens dark();
};

// The palette of the controls Qt draws itself (tooltips, text fields, scroll bars of the
// Basic style) in a theme's colours, as colour roles by name ("window", "toolTipBase")
// for the active and the disabled group.
struct ThemePalette {
    QList<std::pair<const char*, QColor>> active;
    QList<std::pair<const char*, QColor>> disabled;
};
ThemePalette themePalette(const ThemeTokens& tokens);
// Gives an item (a window's content item) the theme's palette; its children and the
// window's popups inherit it.
void applyThemePalette(QObject* item, const ThemeTokens& tokens);

// "light" or "dark" for a stored theme choice and the system's preference.
QString resolveTheme(const QString& choice, bool systemPrefersDark);

// The visual theme of one window: the tokens of the resolved theme and the design
// constants. Follows the settings' theme and, while it is "system", the system.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString name READ name NOTIFY changed FINAL)
    Q_PROPERTY(bool dark READ isDark NOTIFY changed FINAL)
    Q_PROPERTY(QColor bg READ bg NOTIFY changed FINAL)
    Q_PROPERTY(QColor surface READ surface NOTIFY changed FINAL)
    Q_PROPERTY(QColor surface2 READ surface2 NOTIFY changed FINAL)
    Q_PROPERTY(QColor sidebar READ sidebar NOTIFY changed FINAL)
    Q_PROPERTY(QColor line READ line NOTIFY changed FINAL)
    Q_PROPERTY(QColor fg READ fg NOTIFY changed FINAL)
    Q_PROPERTY(QColor fg2 READ fg2 NOTIFY changed FINAL)
    Q_PROPERTY(QColor fg3 READ fg3 NOTIFY changed FINAL)
    Q_PROPERTY(QColor accent READ accent NOTIFY changed FINAL)
    Q_PROPERTY(QColor accentFg READ accentFg NOTIFY changed FINAL)
    Q_PROPERTY(QColor accentSoft READ accentSoft NOTIFY changed FINAL)
    Q_PROPERTY(QColor overlay READ overlay NOTIFY changed FINAL)
    Q_PROPERTY(QColor shadowColor READ shadowColor NOTIFY changed FINAL)
    Q_PROPERTY(int shadowOffsetY READ shadowOffsetY NOTIFY changed FINAL)
    Q_PROPERTY(int shadowBlur READ shadowBlur NOTIFY changed FINAL)

    // Motion: 150 ms on the standard curve; all but instant when reduced motion is asked.
    Q_PROPERTY(bool reducedMotion READ reducedMotion NOTIFY motionChanged FINAL)
    Q_PROPERTY(int transitionMs READ transitionMs NOTIFY motionChanged FINAL)
    Q_PROPERTY(QEasingCurve easing READ easing CONSTANT FINAL)
    Q_PROPERTY(int pulseMs READ pulseMs NOTIFY motionChanged FINAL)
    Q_PROPERTY(QEasingCurve pulseEasing READ pulseEasing CONSTANT FINAL)

    // Radii, type sizes and page widths in logical pixels (1 rem = 16 px).
    Q_PROPERTY(int radiusSm MEMBER m_radiusSm CONSTANT FINAL)
    Q_PROPERTY(int radiusMd MEMBER m_radiusMd CONSTANT FINAL)
    Q_PROPERTY(int radiusLg MEMBER m_radiusLg CONSTANT FINAL)
    Q_PROPERTY(int radiusXl MEMBER m_radiusXl CONSTANT FINAL)
    Q_PROPERTY(int textXs MEMBER m_textXs CONSTANT FINAL)
    Q_PROPERTY(int textSm MEMBER m_textSm CONSTANT FINAL)
    Q_PROPERTY(int textBase MEMBER m_textBase CONSTANT FINAL)
    Q_PROPERTY(int textLg MEMBER m_textLg CONSTANT FINAL)
    Q_PROPERTY(int text3xl MEMBER m_text3xl CONSTANT FINAL)
    Q_PROPERTY(qreal lineHeight MEMBER m_lineHeight CONSTANT FINAL)
    Q_PROPERTY(int widthSm MEMBER m_widthSm CONSTANT FINAL)
    Q_PROPERTY(int widthMd MEMBER m_widthMd CONSTANT FINAL)
    Q_PROPERTY(int widthSettings MEMBER m_widthSettings CONSTANT FINAL)
    Q_PROPERTY(int widthPlaylist MEMBER m_widthPlaylist CONSTANT FINAL)
    Q_PROPERTY(int widthWatch MEMBER m_widthWatch CONSTANT FINAL)
    // Type sizes with a half pixel (13.5 px) are drawn through the point size: a point
    // size of `px * pointsPerPixel` is `px` logical pixels on this display.
    Q_PROPERTY(qreal pointsPerPixel READ pointsPerPixel CONSTANT FINAL)
    Q_PROPERTY(int focusRingWidth MEMBER m_focusRingWidth CONSTANT FINAL)
    Q_PROPERTY(int focusRingOffset MEMBER m_focusRingOffset CONSTANT FINAL)

public:
    Theme(Settings& settings, SystemPreferences& system, QObject* parent = nullptr);
    static Theme* create(QQmlEngine* engine, QJSEngine*);

    QString name() const { return m_name; }
    bool isDark() const { return m_name == u"dark"; }
    const ThemeTokens& tokens() const { return m_tokens; }
    QColor bg() const { return m_tokens.bg; }
    QColor surface() const { return m_tokens.surface; }
    QColor surface2() const { return m_tokens.surface2; }
    QColor sidebar() const { return m_tokens.sidebar; }
    QColor line() const { return m_tokens.line; }
    QColor fg() const { return m_tokens.fg; }
    QColor fg2() const { return m_tokens.fg2; }
    QColor fg3() const { return m_tokens.fg3; }
    QColor accent() const { return m_tokens.accent; }
    QColor accentFg() const { return m_tokens.accentFg; }
    QColor accentSoft() const { return m_tokens.accentSoft; }
    QColor overlay() const { return m_tokens.overlay; }
    QColor shadowColor() const { return m_tokens.shadowColor; }
    int shadowOffsetY() const { return m_tokens.shadowOffsetY; }
    int shadowBlur() const { return m_tokens.shadowBlur; }

    // 72 points an inch over the display's logical dots an inch, the measure fonts use.
    static qreal pointsPerPixel();
    bool reducedMotion() const;
    int transitionMs() const { return reducedMotion() ? 0 : 150; }
    int pulseMs() const { return reducedMotion() ? 0 : 2000; }
    static QEasingCurve easing();
    static QEasingCurve pulseEasing();

signals:
    void changed();
    void motionChanged();

private:
    void apply();

    Settings& m_settings;
    SystemPreferences& m_system;
    QString m_name;
    ThemeTokens m_tokens;

    int m_radiusSm = 6, m_radiusMd = 8, m_radiusLg = 12, m_radiusXl = 16;
    int m_textXs = 12, m_textSm = 14, m_textBase = 14, m_textLg = 18, m_text3xl = 30;
    qreal m_lineHeight = 1.45;
    int m_widthSm = 384, m_widthMd = 448, m_widthSettings = 672, m_widthPlaylist = 896,
        m_widthWatch = 1024;
    int m_focusRingWidth = 2, m_focusRingOffset = 2;
};

} // namespace elmiro
