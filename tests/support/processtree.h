#pragma once

// The processes of this machine as /proc shows them, for the tests and benchmarks that
// count the web engine's processes or measure a process tree. Linux only.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

namespace elmiro::processtree {

// The fields of /proc/<pid>/stat after the process's name (its state first, its parent
// second); empty when the process is gone. The name in brackets may hold spaces and
// brackets, so the fields start after the last closing one.
inline QList<QByteArray> statFields(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return {};
    const QByteArray line = stat.readAll();
    const qsizetype end = line.lastIndexOf(')');
    return end < 0 ? QList<QByteArray>{} : line.mid(end + 2).split(' ');
}

// Every process's parent, by process id.
inline QMap<qint64, qint64> parents()
{
    QMap<qint64, qint64> parentOf;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        const QList<QByteArray> fields = statFields(pid);
        if (fields.size() >= 2)
            parentOf.insert(pid, fields.at(1).toLongLong());
    }
    return parentOf;
}

// The processes below `root`, at any depth, leaving out `except` and everything below it.
// A process whose parent is gone is taken by init and so leaves the tree.
inline QList<qint64> below(qint64 root, const QMap<qint64, qint64>& parentOf, qint64 except = 0)
{
    QList<qint64> out;
    for (auto it = parentOf.cbegin(); it != parentOf.cend(); ++it) {
        if (it.key() == root || it.key() == except)
            continue;
        QSet<qint64> seen;
        for (qint64 p = it.value(); p > 1 && !seen.contains(p); p = parentOf.value(p)) {
            seen.insert(p);
            if (p == except)
                break;
            if (p == root) {
                out.append(it.key());
                break;
            }
        }
    }
    return out;
}

// A process's proportional set size in KiB (0 when it is gone).
inline qint64 pssKib(qint64 pid)
{
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (!rollup.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : rollup.readAll().split('\n')) {
        if (line.startsWith("Pss:"))
            return line.mid(4).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

} // namespace elmiro::processtree
