/*
 * Holds both kinds of library lists as progress rows, so one set of roles serves plain entries and
 * watch positions alike. Both setters end in setRows(), which compares the new rows with the old
 * and chooses between a full reset and single row updates.
 */
#include "librarylistmodel.h"

namespace elmiro {

LibraryListModel::LibraryListModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

int LibraryListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant LibraryListModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ProgressEntry& row = m_rows[index.row()];
    switch (role) {
    case IdRole: return row.id;
    case AtRole: return row.at;
    case TimeRole: return row.time;
    case DurationRole: return row.duration;
    case FractionRole:
        // Without a duration there is no share to give, and this also avoids dividing by zero. A
        // time of 30 in 120 gives 0.25, and 130 in 120 is capped at 1.
        if (row.duration <= 0)
            return {};
        return std::min(1.0, row.time / row.duration);
    default: return {};
    }
}

QHash<int, QByteArray> LibraryListModel::roleNames() const
{
    return {{IdRole, "entryId"}, {AtRole, "at"}, {TimeRole, "time"}, {DurationRole, "duration"},
            {FractionRole, "fraction"}};
}

void LibraryListModel::setEntries(const QList<LibraryEntry>& entries)
{
    QList<ProgressEntry> rows;
    rows.reserve(entries.size());
    for (const LibraryEntry& e : entries)
        rows.append({e.id, 0, 0, e.at});
    setRows(std::move(rows));
}

void LibraryListModel::setProgress(const QList<ProgressEntry>& entries)
{
    setRows(entries);
}

void LibraryListModel::setRows(QList<ProgressEntry> rows)
{
    bool sameIds = rows.size() == m_rows.size();
    for (qsizetype i = 0; sameIds && i < rows.size(); ++i)
        sameIds = rows[i].id == m_rows[i].id;
    if (!sameIds) {
        // Taken before the move below, which gives the new rows away. The count signal waits until
        // the reset has ended, so its readers find the new size.
        const bool countChanges = rows.size() != m_rows.size();
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        if (countChanges)
            emit countChanged();
        return;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Unchanged rows stay silent: if one of 50 positions moved, one dataChanged is sent.
        if (rows[i] == m_rows[i])
            continue;
        m_rows[i] = rows[i];
        emit dataChanged(index(int(i)), index(int(i)));
    }
}

} // namespace elmiro
