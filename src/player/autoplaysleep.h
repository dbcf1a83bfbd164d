#pragma once

#include <QJsonObject>
#include <QObject>
#include <QQmlEngine>
#include <QTimer>

#include <functional>

namespace elmiro {
class Storage;
class Texts;
}

namespace elmiro::player {

// The autoplay switch and the sleep timer of the main window. The timer ticks every
// 500 ms; in the last ten seconds it fades the sound, then pauses and restores it. Its
// commands go to every player (the main frame and the floating window).
class AutoplaySleep : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(AutoplaySleep)
    QML_SINGLETON
    Q_PROPERTY(bool autoplay READ autoplay WRITE setAutoplay NOTIFY autoplayChanged FINAL)
    Q_PROPERTY(bool sleepSet READ isSleepSet NOTIFY sleepAtChanged FINAL)
    Q_PROPERTY(bool sleepAtEnd READ isSleepAtEnd NOTIFY sleepAtChanged FINAL)
    Q_PROPERTY(QString sleepLabel READ sleepLabel NOTIFY sleepLabelChanged FINAL)
    // The timer's choices in minutes.
    Q_PROPERTY(QList<int> choices READ choices CONSTANT FINAL)

public:
    using Clock = std::function<qint64()>;
    using SendToAll = std::function<void(const QString& cmd, const QJsonObject& fields)>;

    AutoplaySleep(Storage* storage, Texts* texts, QObject* parent = nullptr);
    static AutoplaySleep* create(QQmlEngine* engine, QJSEngine*);

    void setClock(Clock clock) { m_now = std::move(clock); }
    void setSendToAll(SendToAll send) { m_send = std::move(send); }

    bool autoplay() const { return m_autoplay; }
    void setAutoplay(bool on);

    bool isSleepSet() const { return m_atEnd || m_sleepAt > 0; }
    bool isSleepAtEnd() const { return m_atEnd; }
    // When the timer pauses (ms since the epoch); 0: no timed choice.
    qint64 sleepAt() const { return m_sleepAt; }
    QString sleepLabel() const;
    QList<int> choices() const { return {15, 30, 45, 60, 90}; }

    // A pause in `minutes` from now; a span that is no time (0, negative, not a number)
    // switches the timer off.
    Q_INVOKABLE void setSleepTimer(double minutes);
    // A pause once the video plays to its end.
    Q_INVOKABLE void setSleepAtEnd();
    Q_INVOKABLE void clearSleepTimer();
    Q_INVOKABLE bool autoplayAllowed() const { return m_autoplay && !m_atEnd; }
    // The player's video ended: the "end" choice is spent.
    void videoEnded();

    // One tick of the timer (public for tests that drive the clock themselves).
    void tick();
    bool isTicking() const { return m_timer.isActive(); }

signals:
    void autoplayChanged();
    void sleepAtChanged();
    void sleepLabelChanged();

private:
    void stopTimer();
    // The one way the choice changes: `minutes` > 0 for a timed one.
    void choose(bool atEnd, double minutes);
    void sendAll(const QString& cmd, const QJsonObject& fields = {});

    Storage* m_storage;
    Texts* m_texts;
    Clock m_now;
    SendToAll m_send;
    bool m_autoplay = false;
    qint64 m_sleepAt = 0; // 0: none
    bool m_atEnd = false;
    bool m_faded = false;
    QTimer m_timer;
    QTimer m_labelTimer;
};

// "1" is on; anything else is off.
bool readStoredAutoplay(const std::optional<QString>& text);

} // namespace elmiro::player
