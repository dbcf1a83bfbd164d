/*
 * Keeps the search text and the router's location in step. Submitting builds a location from the
 * typed text and hands it to the router, and each location change runs follow, which copies the
 * route's query back into the text. The last route state is remembered, so a change that doesn't
 * concern the search leaves the text alone.
 */
#include "globalsearch.h"

#include "router.h"
#include "windowsession.h"

namespace elmiro {

namespace {
constexpr auto kSearchPath = "/search";
}

GlobalSearch::GlobalSearch(Router& router, QObject* parent)
    : QObject(parent)
    , m_router(router)
{
    connect(&router, &Router::locationChanged, this, &GlobalSearch::follow);
    // The router's starting location was set before this connection existed, so it is read once
    // here.
    follow();
}

GlobalSearch* GlobalSearch::create(QQmlEngine* engine, QJSEngine*)
{
    return sessionService<GlobalSearch>(engine);
}

std::optional<QString> GlobalSearch::searchLocation(const QString& typed)
{
    const QString query = typed.trimmed();
    if (query.isEmpty())
        return std::nullopt;
    return QLatin1StringView(kSearchPath) + QStringLiteral("?q=") + encodeUriComponent(query);
}

void GlobalSearch::setText(const QString& text)
{
    if (m_text == text)
        return;
    m_text = text;
    emit textChanged();
}

bool GlobalSearch::submit(const QString& typed)
{
    const std::optional<QString> location = searchLocation(typed);
    if (!location)
        return false;
    if (m_router.routeName() == u"search")
        m_router.replace(*location);
    else
        m_router.push(*location);
    return true;
}

void GlobalSearch::follow()
{
    const bool onSearch = m_router.routeName() == u"search";
    const QString query = onSearch ? m_router.queryValue(QStringLiteral("q")) : QString();
    // Moving between two pages outside search stops here and keeps text not yet submitted.
    if (onSearch == m_onSearch && query == m_query)
        return;
    m_onSearch = onSearch;
    m_query = query;
    setText(query);
}

} // namespace elmiro
