#pragma once

// The memory of a process tree as the system holds it: the proportional set size of this
// process and of every process below it, so that a page shared between them counts once.
// A helper the measuring program started itself (a stand-in server) is left out, with
// what runs below it.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>

namespace firstvideo {

struct TreeMemory {
    qint64 ownKib = 0;  // this process
    qint64 treeKib = 0; // this process and those below it
    int processes = 0;  // below it
};

inline TreeMemory treeMemory(qint64 except = 0)
{
    QMap<qint64, qint64> parentOf;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> after = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (after.size() >= 2)
            parentOf.insert(pid, after.at(1).toLongLong());
    }
    const auto pss = [](qint64 pid) {
        QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
        if (!rollup.open(QIODevice::ReadOnly))
            return qint64(0);
        for (const QByteArray& line : rollup.readAll().split('\n')) {
            if (line.startsWith("Pss:"))
                return line.mid(4).trimmed().split(' ').first().toLongLong();
        }
        return qint64(0);
    };
    const qint64 self = QCoreApplication::applicationPid();
    TreeMemory m;
    m.ownKib = pss(self);
    m.treeKib = m.ownKib;
    for (auto it = parentOf.cbegin(); it != parentOf.cend(); ++it) {
        QSet<qint64> seen;
        if (it.key() == except)
            continue;
        for (qint64 p = it.value(); p > 1 && !seen.contains(p); p = parentOf.value(p)) {
            seen.insert(p);
            if (p == except)
                break;
            if (p == self) {
                m.treeKib += pss(it.key());
                ++m.processes;
                break;
            }
        }
    }
    return m;
}

} // namespace firstvideo
