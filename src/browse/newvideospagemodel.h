#pragma once

#include "feedpagemodel.h"
#include "tabrow.h"

#include <QList>

namespace elmiro {

// Every video of a recent period, newest first. The period and the switch are read once
// from the address; the page never writes back into it.
class NewVideosPageModel : public elmiro::FeedPageModel {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // The address's "period" and "type" values, read once when the page starts.
    Q_PROPERTY(QString periodParam READ periodParam WRITE setPeriodParam NOTIFY paramsChanged FINAL)
    Q_PROPERTY(QString typeParam READ typeParam WRITE setTypeParam NOTIFY paramsChanged FINAL)
    Q_PROPERTY(int period READ period WRITE setPeriod NOTIFY periodChanged FINAL)
    // The periods as tabs: the hours in decimal as the key, the label in the interface
    // language.
    Q_PROPERTY(QList<elmiro::TabRow> periods READ periods NOTIFY periodsChanged FINAL)

public:
    explicit NewVideosPageModel(QObject* parent = nullptr);

    QString periodParam() const { return m_periodParam; }
    void setPeriodParam(const QString& value);
    QString typeParam() const { return m_typeParam; }
    void setTypeParam(const QString& value);
    int period() const { return m_period; }
    void setPeriod(int hours);
    QList<TabRow> periods() const { return m_periods; }

signals:
    void paramsChanged();
    void periodChanged();
    void periodsChanged();

protected:
    void startPage() override;
    VideoQuery makeQuery(const FilterState& filters, const QStringList& languages) const override;

private:
    void recomputePeriods();

    QString m_periodParam;
    QString m_typeParam;
    int m_period;
    QList<TabRow> m_periods;
};

} // namespace elmiro
