#pragma once

// The memory of a process tree as the system holds it: the physical pages that this
// process and every process below it have mapped, each page once however many of them
// map it, and whatever other processes on the machine share it. (A proportional set size
// would split a library's pages with every other program that maps it, and so change
// with what else runs.) Needs the physical frame numbers of /proc/<pid>/pagemap, which
// the system shows to root only; without them, the proportional set sizes.
// A helper the measuring program started itself (a stand-in server) is left out, with
// what runs below it.

#include "processtree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace firstvideo {

struct TreeMemory {
    qint64 ownKib = 0;  // this process
    qint64 treeKib = 0; // this process and those below it
    int processes = 0;  // below it
};

// Adds the physical frames of the pages `pid` has in memory to `frames`; false when the
// system does not show them.
inline bool addFrames(qint64 pid, std::unordered_set<uint64_t>* frames)
{
    QFile smaps(QStringLiteral("/proc/%1/smaps").arg(pid));
    const int fd = ::open(qPrintable(QStringLiteral("/proc/%1/pagemap").arg(pid)), O_RDONLY);
    if (fd < 0 || !smaps.open(QIODevice::ReadOnly)) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    bool shown = false;
    quint64 start = 0, end = 0;
    std::vector<uint64_t> entries;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        // A mapping's first line: "start-end perms offset device inode [name]".
        const QByteArray first = line.left(line.indexOf(' '));
        const int dash = first.indexOf('-');
        if (dash > 0) {
            bool a = false, b = false;
            const quint64 s = first.left(dash).toULongLong(&a, 16);
            const quint64 e = first.mid(dash + 1).toULongLong(&b, 16);
            if (a && b) {
                start = s;
                end = e;
                continue;
            }
        }
        if (!line.startsWith("Rss:") || end <= start)
            continue;
        if (line.mid(4).trimmed().split(' ').first().toLongLong() == 0)
            continue;
        const quint64 pages = (end - start) / 4096;
        entries.resize(pages);
        const ssize_t got = ::pread(fd, entries.data(), pages * 8, off_t(start / 4096 * 8));
        for (ssize_t i = 0; i < got / 8; ++i) {
            const uint64_t entry = entries[size_t(i)];
            const uint64_t frame = entry & ((uint64_t(1) << 55) - 1);
            if (((entry >> 63) & 1) && frame != 0) {
                shown = true;
                frames->insert(frame);
            }
        }
    }
    ::close(fd);
    return shown;
}

inline TreeMemory treeMemory(qint64 except = 0)
{
    const qint64 self = QCoreApplication::applicationPid();
    const QList<qint64> below = elmiro::processtree::below(self, elmiro::processtree::parents(), except);
    TreeMemory m;
    m.processes = int(below.size());
    std::unordered_set<uint64_t> frames;
    if (addFrames(self, &frames)) {
        m.ownKib = qint64(frames.size()) * 4;
        bool shown = true;
        for (qint64 pid : below)
            shown = addFrames(pid, &frames) && shown;
        if (shown) {
            m.treeKib = qint64(frames.size()) * 4;
            return m;
        }
    }
    m.ownKib = elmiro::processtree::pssKib(self);
    m.treeKib = m.ownKib;
    for (qint64 pid : below)
        m.treeKib += elmiro::processtree::pssKib(pid);
    return m;
}

} // namespace firstvideo
