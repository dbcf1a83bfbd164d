#!/usr/bin/python3
"""The resident memory of one process by what is mapped: each library and executable by
its file name, the anonymous memory, the C library's main heap and shared segments, the
largest first. To see where a process's memory goes, beside another's.
    bench/player/memory_by_mapping.py <pid> [rows]
"""
import collections
import sys


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    pid = sys.argv[1]
    rows = int(sys.argv[2]) if len(sys.argv) > 2 else 25
    kib = collections.Counter()
    name = None
    with open(f"/proc/{pid}/smaps") as smaps:
        for line in smaps:
            fields = line.split()
            # A mapping's first line: "start-end perms offset device inode [name]".
            if "-" in fields[0] and not fields[0].endswith(":"):
                name = fields[5] if len(fields) > 5 else "[anon]"
                if name.startswith("/"):
                    name = name.rsplit("/", 1)[-1]
            elif fields[0] == "Rss:" and name is not None:
                kib[name] += int(fields[1])
    print("total %.1f MiB" % (sum(kib.values()) / 1024))
    for mapped, size in kib.most_common(rows):
        print("%8.1f %s" % (size / 1024, mapped))
    return 0


if __name__ == "__main__":
    sys.exit(main())
