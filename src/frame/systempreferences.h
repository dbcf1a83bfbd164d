#pragma once

#include <QDBusVariant>
#include <QObject>

namespace elmiro {

// The system's light/dark and reduced-motion preferences, read from the desktop
// portal's appearance settings when it runs and from the palette otherwise, and
// followed while the application runs. One per process.
class SystemPreferences : public QObject {
    Q_OBJECT
public:
    explicit SystemPreferences(QObject* parent = nullptr);
    // Fixed values, for tests: nothing is read from the system.
    SystemPreferences(bool prefersDark, bool reducedMotion, QObject* parent = nullptr);

    bool prefersDark() const { return m_prefersDark; }
    bool reducedMotion() const { return m_reducedMotion; }
    void setPrefersDark(bool dark);
    void setReducedMotion(bool reduced);

signals:
    void prefersDarkChanged();
    void reducedMotionChanged();

private slots:
    void portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void readFromSystem();

    bool m_prefersDark = false;
    bool m_reducedMotion = false;
};

} // namespace elmiro
