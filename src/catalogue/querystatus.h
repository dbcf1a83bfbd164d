#pragma once

#include <QObject>
#include <QQmlEngine>

namespace elmiro {

// Where a query stands: QML names the values as QueryStatus.Pending, ....
namespace QueryStates {
Q_NAMESPACE
QML_NAMED_ELEMENT(QueryStatus)
enum class QueryStatus { Pending, Success, Error };
Q_ENUM_NS(QueryStatus)
} // namespace QueryStates
using QueryStatus = QueryStates::QueryStatus;

} // namespace elmiro
