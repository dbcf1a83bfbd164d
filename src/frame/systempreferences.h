#pragma once

#include <QDBusVariant>
#include <QObject>

namespace elmiro {

// The system's light/dark and reduced-motion preferences, followed while the application
// runs: on Linux from the desktop portal's settings (GNOME's and KDE's animation
// settings among them) and from the palette where the portal has no colour scheme; on
// Windows from the user's settings. One per process.
class SystemPreferences : public QObject {
    Q_OBJECT
public:
    explicit SystemPreferences(QObject* parent = nullptr);
    // Fixed values, for tests: nothing is read from the system.
    SystemPreferences(bool prefersDark, bool reducedMotion, QObject* parent = nullptr);

    bool prefersDark() const { return m_prefersDark; }
    bool reducedMotion() const { return m_reducedMotion; }
    // The desktop's text scaling factor (GNOME's, through the portal); 1 when it names none.
    double textScaling() const { return m_textScaling; }
    void setPrefersDark(bool dark);
    void setReducedMotion(bool reduced);

signals:
    void prefersDarkChanged();
    void reducedMotionChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void readFromSystem();

    bool m_prefersDark = false;
    bool m_reducedMotion = false;
    double m_textScaling = 1.0;
    bool m_portalScheme = false; // the portal names a scheme: the palette does not decide
};

} // namespace elmiro
