#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlParserStatus>
#include <QStringList>
#include <QVariant>

namespace elmiro {

class CatalogueClient;
class LibraryStore;
class Settings;

// The random page's draw: one random video under the page's filters, never one of the
// last 20 drawn and, with "Unwatched only", none of the history. The memory lives as
// long as the element, so every visit of the page starts afresh.
class RandomDraw : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(State state READ state NOTIFY changed FINAL)
    Q_PROPERTY(QVariant video READ video NOTIFY changed FINAL)
    Q_PROPERTY(bool busy READ isBusy NOTIFY changed FINAL)
    // Whether any draw of this visit found a video.
    Q_PROPERTY(bool hasFound READ hasFound NOTIFY changed FINAL)
    Q_PROPERTY(QStringList draws READ draws NOTIFY changed FINAL)

public:
    // Before the first answer, a video found, none under the filters, or a failed draw.
    enum class State { Idle, Found, Empty, Error };
    Q_ENUM(State)

    explicit RandomDraw(QObject* parent = nullptr);

    // For C++ use and tests.
    void setup(CatalogueClient* client, Settings* settings, LibraryStore* library);

    State state() const { return m_state; }
    QVariant video() const { return m_video; }
    bool isBusy() const { return m_busy; }
    bool hasFound() const { return m_hasFound; }
    QStringList draws() const { return m_draws; }

    // Asks for one video with the page's filter state; ignored while a draw runs.
    Q_INVOKABLE void draw(const QVariant& filters);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void changed();

private:
    QPointer<CatalogueClient> m_client;
    QPointer<Settings> m_settings;
    QPointer<LibraryStore> m_library;
    State m_state = State::Idle;
    QVariant m_video;
    bool m_busy = false;
    bool m_hasFound = false;
    QStringList m_draws;
};

} // namespace elmiro
