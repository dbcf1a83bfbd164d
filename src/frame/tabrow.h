#pragma once

#include <QMetaType>
#include <QQmlEngine>
#include <QString>

namespace elmiro {

// One tab of a tab strip: its key, its label, its icon (empty: none) and the count shown
// beside the label (0: none).
struct TabRow {
    Q_GADGET
    QML_VALUE_TYPE(tabRow)
    Q_PROPERTY(QString key MEMBER key FINAL)
    Q_PROPERTY(QString label MEMBER label FINAL)
    Q_PROPERTY(QString icon MEMBER icon FINAL)
    Q_PROPERTY(int count MEMBER count FINAL)

public:
    QString key;
    QString label;
    QString icon;
    int count = 0;
    bool operator==(const TabRow&) const = default;
};

} // namespace elmiro
