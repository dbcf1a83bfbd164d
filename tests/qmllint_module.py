#!/usr/bin/env python3
"""Runs a QML module's generated qmllint target and fails on any warning in our files.

qmllint also reports faults of Qt's own installed type descriptions (QtWebChannel's, read
through QtWebEngine, says its revisions differ). Those are not in any file of ours and no
line of ours can avoid them, so a message that names a file under Qt's QML directory is
shown but does not fail the module. Everything else qmllint says above "info" fails it.
"""
import argparse
import json
import os
import subprocess
import sys


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--module", required=True)
    parser.add_argument("--qt-qml-dir", required=True)
    args = parser.parse_args()

    report = os.path.join(args.build_dir, f"{args.module}_qmllint.json")
    if os.path.exists(report):
        os.remove(report)
    # The target fails whenever qmllint warns; its report says about what.
    run = subprocess.run(["cmake", "--build", args.build_dir, "--target",
                          f"{args.module}_qmllint_json"], capture_output=True, text=True)
    if not os.path.exists(report):
        sys.stdout.write(run.stdout + run.stderr)
        print(f"FAIL: qmllint wrote no report for {args.module}")
        return 1
    with open(report, encoding="utf-8") as f:
        files = json.load(f).get("files", [])

    qt_dir = os.path.realpath(args.qt_qml_dir) + os.sep
    ours = []
    for entry in files:
        name = entry.get("filename", "?")
        if not entry.get("success", True) and not entry.get("warnings"):
            ours.append(f"{name}: qmllint could not read the file")
        for w in entry.get("warnings", []):
            if w.get("type") == "info":
                continue
            message = w.get("message", "").strip()
            where = f"{name}:{w.get('line', 0)}:{w.get('column', 0)}"
            if os.path.realpath(message.split(":", 1)[0]).startswith(qt_dir):
                print(f"note (Qt's own type files): {where}: {message.splitlines()[0]}")
                continue
            ours.append(f"{where}: {w.get('type')}: {message}")
    for line in ours:
        print(line)
    if ours:
        print(f"FAIL: {len(ours)} qmllint warnings in {args.module}")
        return 1
    print(f"{args.module}: qmllint clean")
    return 0


if __name__ == "__main__":
    sys.exit(main())
