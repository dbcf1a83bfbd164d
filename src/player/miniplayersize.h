#pragma once

#include <QObject>
#include <QQmlEngine>

namespace elmiro {
class Storage;
}

namespace elmiro::player {

// The mini player's width: the one the viewer dragged (or the stored one), clamped to the
// main window. It is stored when a drag ends.
class MiniPlayerSize : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int width READ width NOTIFY widthChanged FINAL)

public:
    // Reads the stored width; a stored text that is no width as it is written is marked
    // damaged and the width is read from it as well as it can be.
    explicit MiniPlayerSize(Storage* storage, QObject* parent = nullptr);

    int width() const { return m_width; }
    Q_INVOKABLE void setWindowWidth(double width);
    Q_INVOKABLE void resize(double width, bool finished);

signals:
    void widthChanged();

private:
    void show(int width);

    Storage* m_storage;
    double m_preferred = 384; // stored or dragged; the shown width is it clamped
    double m_windowWidth = 1240;
    int m_width = 384;
};

} // namespace elmiro::player
