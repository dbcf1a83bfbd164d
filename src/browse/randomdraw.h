#pragma once

#include "entities.h"
#include "feedrules.h"
#include "windowobject.h"

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QStringList>

namespace elmiro {

class CatalogueClient;
class LibraryStore;
class Settings;

// The random page's draw: one random video under the page's filters, never one of the
// last 20 drawn and, with "Unwatched only", none of the history. The memory lives as
// long as the element, so every visit of the page starts afresh.
class RandomDraw : public elmiro::WindowObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(State state READ state NOTIFY changed FINAL)
    // The video found; an empty one unless the state is Found.
    Q_PROPERTY(elmiro::Video video READ video NOTIFY changed FINAL)
    Q_PROPERTY(bool busy READ isBusy NOTIFY changed FINAL)
    // Whether any draw of this visit found a video.
    Q_PROPERTY(bool hasFound READ hasFound NOTIFY changed FINAL)
    Q_PROPERTY(QStringList draws READ draws NOTIFY changed FINAL)

public:
    // What the last draw gave; Idle before the first.
    enum class State { Idle, Found, Empty, Error };
    Q_ENUM(State)

    explicit RandomDraw(QObject* parent = nullptr);

    // For C++ use and tests: the collaborators to work with instead of the window's.
    void attach(CatalogueClient* client, Settings* settings, LibraryStore* library);

    State state() const { return m_drawn.state; }
    Video video() const { return m_drawn.video; }
    bool isBusy() const { return m_drawn.busy; }
    bool hasFound() const { return m_drawn.hasFound; }
    QStringList draws() const { return m_drawn.draws; }

    // Asks for one video with the page's filter state; ignored while a draw runs.
    Q_INVOKABLE void draw(const elmiro::FilterState& filters);

signals:
    void changed();

private:
    void takeServices(const WindowSession& session) override;
    void start() override {}

    // What the element shows, changed as one.
    struct Drawn {
        State state = State::Idle;
        Video video;
        bool busy = false;
        bool hasFound = false;
        QStringList draws;
        bool operator==(const Drawn&) const = default;
    };
    void publish(Drawn next);

    QPointer<CatalogueClient> m_client;
    QPointer<Settings> m_settings;
    QPointer<LibraryStore> m_library;
    Drawn m_drawn;
};

} // namespace elmiro
