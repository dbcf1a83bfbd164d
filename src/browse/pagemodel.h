#pragma once

#include "queryelement.h"
#include "windowobject.h"

#include <QObject>
#include <QQmlEngine>

namespace elmiro {

class CatalogueQueries;
class FollowsStore;
class LibraryStore;
class PlaylistOrderStore;
class Router;
class Settings;
class Storage;
class Texts;

// The window's services a page model works with.
struct PageServices {
    CatalogueQueries* queries = nullptr;
    Texts* texts = nullptr;
    Settings* settings = nullptr;
    LibraryStore* library = nullptr;
    Router* router = nullptr;
    Storage* storage = nullptr;
    FollowsStore* follows = nullptr;
    PlaylistOrderStore* order = nullptr;
};

// The base of the pages' models: a typed object a page (or a card) instantiates with its inputs as
// properties, which owns the page's catalogue queries and hands out what the page shows
// as notifying properties. It finds its window's services once QML has built it; a test
// gives them with `attach`.
// Derived models name their base with its namespace (`elmiro::PageModel`): the QML
// compiler learns a type's base from that name, and compiles bindings to its
// properties only when it can follow the chain.
class PageModel : public elmiro::WindowObject {
    Q_OBJECT
    QML_ANONYMOUS

public:
    explicit PageModel(QObject* parent = nullptr);

    void attach(const PageServices& services);

protected:
    // The window's services; known before the model starts when QML builds it.
    const PageServices& services() const { return m_services; }

private:
    void takeServices(const WindowSession& session) override;

    PageServices m_services;
};

} // namespace elmiro
