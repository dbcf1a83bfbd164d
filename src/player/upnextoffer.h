#pragma once

#include <QObject>
#include <QQmlEngine>

#include <functional>

namespace elmiro::player {

// The bar under the fullscreen player once its video ended and the watch page counts
// down to the next one: the next video's title and the seconds left. The page that
// counts gives the bar's two actions.
class UpNextOffer : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool offered READ isOffered NOTIFY changed FINAL)
    Q_PROPERTY(QString title READ title NOTIFY changed FINAL)
    Q_PROPERTY(int left READ left NOTIFY changed FINAL)

public:
    using QObject::QObject;

    bool isOffered() const { return m_shown.offered; }
    QString title() const { return m_shown.title; }
    int left() const { return m_shown.left; }

    void offer(const QString& title, int left);
    void setActions(std::function<void()> cancel, std::function<void()> playNow);
    // The offer and its actions go.
    void withdraw();

    Q_INVOKABLE void cancel();
    Q_INVOKABLE void playNow();

signals:
    void changed();

private:
    struct Shown {
        bool offered = false;
        QString title;
        int left = 0;
        bool operator==(const Shown&) const = default;
    };
    void show(const Shown& shown);

    Shown m_shown;
    std::function<void()> m_cancel;
    std::function<void()> m_playNow;
};

} // namespace elmiro::player
