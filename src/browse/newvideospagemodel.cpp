/*
 * Holds the chosen period and builds the query for the videos in it. The address values count
 * until the model is attached; from then on setPeriod moves the period. Each change of period is
 * stored first, then announced, then followed by refreshQuery, as makeQuery reads the stored
 * value.
 */
#include "newvideospagemodel.h"

#include "entities.h"
#include "pagerules.h"
#include "texts.h"
#include "videoquery.h"

namespace elmiro {

NewVideosPageModel::NewVideosPageModel(QObject* parent)
    : FeedPageModel(parent)
    , m_period(elmiro::parsePeriod({}))
{
    setUpcomingKey(QStringLiteral("sv.new.showUpcoming"));
}

// The address picks the period and may turn the switch on until the page starts; later
// changes of the address do not move the page's state.
void NewVideosPageModel::setPeriodParam(const QString& value)
{
    if (m_periodParam == value)
        return;
    m_periodParam = value;
    emit paramsChanged();
    if (!isAttached() && m_period != elmiro::parsePeriod(value)) {
        m_period = elmiro::parsePeriod(value);
        emit periodChanged();
        refreshQuery();
    }
}

void NewVideosPageModel::setTypeParam(const QString& value)
{
    if (m_typeParam == value)
        return;
    m_typeParam = value;
    emit paramsChanged();
    // Other values leave the switch as it is; none turns it off.
    if (!isAttached() && value == u"upcoming")
        setShowUpcoming(true);
}

void NewVideosPageModel::setPeriod(int hours)
{
    // Hours outside newVideoPeriods are ignored, so a caller can't pick a period that has no tab.
    if (m_period == hours || !newVideoPeriods().contains(hours))
        return;
    m_period = hours;
    emit periodChanged();
    refreshQuery();
}

void NewVideosPageModel::startPage()
{
    if (Texts* texts = services().texts)
        connect(texts, &Texts::languageChanged, this, &NewVideosPageModel::recomputePeriods);
    recomputePeriods();
}

void NewVideosPageModel::recomputePeriods()
{
    // Paired by index with newVideoPeriods: a period added, removed or moved there needs the same
    // change here, or labels go wrong and the loop may read past the array.
    static const char* keys[] = {"newVideos.h24", "newVideos.d3", "newVideos.d7", "newVideos.d30"};
    const Texts* texts = services().texts;
    if (!texts)
        return;
    QList<TabRow> out;
    const QList<int>& hours = newVideoPeriods();
    for (qsizetype i = 0; i < hours.size(); ++i)
        out.append({QString::number(hours[i]), texts->translate(QLatin1StringView(keys[i])), {}, 0});
    m_periods = out;
    emit periodsChanged();
}

VideoQuery NewVideosPageModel::makeQuery(const FilterState& filters,
                                         const QStringList& languages) const
{
    return newVideosQuery(filters, languages, m_period, showUpcoming(), searchText());
}

} // namespace elmiro
