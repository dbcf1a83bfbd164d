#pragma once

#include <QMetaType>
#include <QQmlEngine>
#include <QString>

namespace elmiro {

// One choice of a menu, a filter chip or a segmented choice: the value the page model
// takes and its label in the interface language.
struct ChoiceRow {
    Q_GADGET
    QML_VALUE_TYPE(choiceRow)
    Q_PROPERTY(QString value MEMBER value FINAL)
    Q_PROPERTY(QString label MEMBER label FINAL)

public:
    QString value;
    QString label;
    bool operator==(const ChoiceRow&) const = default;
};

} // namespace elmiro
