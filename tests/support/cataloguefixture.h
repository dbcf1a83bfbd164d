#pragma once

#include "../catalogue/fakecatalogueclient.h"
#include "cataloguequeries.h"
#include "entities.h"
#include "manualscheduler.h"
#include "querycache.h"
#include "storesfixture.h"

#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace elmiro {

// A video of channel "c1" whose title is its id.
inline Video channelVideo(const QString& id)
{
    Video v;
    v.id = id;
    v.channelId = QStringLiteral("c1");
    v.title = id;
    return v;
}

// The ids of a list of videos as a model hands them to QML.
inline QStringList idsOf(const QVariantList& videos)
{
    QStringList out;
    for (const QVariant& v : videos)
        out << v.value<Video>().id;
    return out;
}

// The stores of a window and a catalogue whose answers the test gives: a clock that moves
// only when told to, the fake client, the query cache and the named queries over them. The
// interface is English and the videos are in all three languages.
class CatalogueFixture : public StoresFixture {
public:
    void setUpCatalogue()
    {
        setUpStores(QStringLiteral("en_GB"), [] { return qint64(1'700'000'000'000); });
        m_settings->update(
            QJsonObject{{"uiLanguage", "en"}, {"contentLanguages", QJsonArray{"uk", "ru", "en"}}});
        m_clock = std::make_unique<ManualScheduler>();
        m_client = std::make_unique<FakeCatalogueClient>();
        m_cache = std::make_unique<QueryCache>(*m_clock);
        m_queries = std::make_unique<CatalogueQueries>(*m_client, *m_cache, *m_settings, *m_texts);
    }
    // Whatever uses the queries goes before.
    void tearDownCatalogue()
    {
        m_queries.reset();
        m_cache.reset();
        m_client.reset();
        m_clock.reset();
        tearDownStores();
    }

protected:
    // The client's calls of `op` still waiting for their answer, by their place in its log.
    QList<int> openCalls(const QString& op) const
    {
        QList<int> out;
        for (int i = 0; i < m_client->calls.size(); ++i)
            if (m_client->calls[i].op == op && !m_client->calls[i].answered)
                out << i;
        return out;
    }

    std::unique_ptr<ManualScheduler> m_clock;
    std::unique_ptr<FakeCatalogueClient> m_client;
    std::unique_ptr<QueryCache> m_cache;
    std::unique_ptr<CatalogueQueries> m_queries;
};

} // namespace elmiro
