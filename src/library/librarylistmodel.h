#pragma once

#include "librarystate.h"

#include <QAbstractListModel>
#include <QQmlEngine>

namespace elmiro {

// One of the library's lists as rows for views, newest first. Progress rows carry the
// position and the share watched; plain entries leave them at 0 and null.
class LibraryListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Lists come from the library store")
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged FINAL)

public:
    enum Role { IdRole = Qt::UserRole + 1, AtRole, TimeRole, DurationRole, FractionRole };
    Q_ENUM(Role)

    explicit LibraryListModel(QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setEntries(const QList<LibraryEntry>& entries);
    void setProgress(const QList<ProgressEntry>& entries);

signals:
    void countChanged();

private:
    // Same ids in the same order: only the changed rows are announced, so that views
    // keep their delegates while a position is reported every second.
    void setRows(QList<ProgressEntry> rows);

    QList<ProgressEntry> m_rows;
};

} // namespace elmiro
