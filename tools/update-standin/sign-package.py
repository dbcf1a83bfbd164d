#!/usr/bin/env python3
"""Builds and signs update packages for the update stand-in with the minisign CLI.

  sign-package.py keygen DIR
      a key pair without password: DIR/update.key, DIR/update.pub; prints the public key line
  sign-package.py package --key SECRET --version V --out DIR
                  (--executable FILE --module FILE | --payload FILE)
                  [--target linux-x86_64] [--notes TEXT] [--legacy] [--comment TEXT]
      writes DIR/packages/elmiro-V-TARGET: for Linux the executable and its web-engine
      module of one build in one file (--executable, --module; the format below), or a
      ready file as it is (--payload: the Windows installer, or anything a test wants
      refused); signs it (prehashed, or the legacy form with --legacy) with the trusted
      comment "version:V target:TARGET" (or --comment), and writes the manifest
      DIR/updates/latest-TARGET.json whose package address starts with "{base}" (the
      stand-in fills in its own address)

The Linux package (one signature over both files, so they are installed together):
  elmiro-update-package 1\\n
  elmiro <size>\\n         the executable's <size> bytes
  elmiro-web.so <size>\\n  the module's <size> bytes

The manifest format is described in the README ("Updates").
"""

import argparse
import base64
import json
import os
import shutil
import subprocess
import sys


def keygen(args):
    os.makedirs(args.dir, exist_ok=True)
    pub = os.path.join(args.dir, "update.pub")
    key = os.path.join(args.dir, "update.key")
    subprocess.run(["minisign", "-G", "-W", "-f", "-p", pub, "-s", key], check=True,
                   stdout=subprocess.DEVNULL)
    with open(pub, encoding="ascii") as f:
        line = f.read().splitlines()[1]
    # minisign names the key by its id without leading zeros, so one key in sixteen made
    # a shorter file; the id in all 16 digits keeps every public key file the same size.
    key_id = int.from_bytes(base64.b64decode(line)[2:10], "little")
    with open(pub, "w", encoding="ascii") as f:
        f.write(f"untrusted comment: minisign public key {key_id:016X}\n{line}\n")
    print(line)


def package(args):
    name = f"elmiro-{args.version}-{args.target}"
    packages = os.path.join(args.out, "packages")
    updates = os.path.join(args.out, "updates")
    os.makedirs(packages, exist_ok=True)
    os.makedirs(updates, exist_ok=True)
    path = os.path.join(packages, name)
    if args.payload is not None:
        shutil.copyfile(args.payload, path)
    else:
        with open(path, "wb") as out:
            out.write(b"elmiro-update-package 1\n")
            for entry, source in (("elmiro", args.executable), ("elmiro-web.so", args.module)):
                out.write(f"{entry} {os.path.getsize(source)}\n".encode())
                with open(source, "rb") as f:
                    shutil.copyfileobj(f, out)
    comment = args.comment if args.comment is not None else \
        f"version:{args.version} target:{args.target}"
    command = ["minisign", "-S", "-W", "-s", args.key, "-m", path, "-t", comment]
    if args.legacy:
        command.append("-l")
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
    with open(path + ".minisig", encoding="utf-8") as f:
        signature = f.read()
    manifest = {
        "version": args.version,
        "notes": args.notes,
        "platforms": {
            args.target: {
                "url": "{base}/packages/" + name,
                "signature": signature,
                "size": os.path.getsize(path),
            }
        },
    }
    with open(os.path.join(updates, f"latest-{args.target}.json"), "w", encoding="utf-8") as f:
        json.dump(manifest, f, ensure_ascii=False, indent=2)
    print(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    k = sub.add_parser("keygen")
    k.add_argument("dir")
    p = sub.add_parser("package")
    p.add_argument("--key", required=True)
    p.add_argument("--version", required=True)
    files = p.add_mutually_exclusive_group(required=True)
    files.add_argument("--payload", help="a ready package file, signed as it is")
    files.add_argument("--executable", help="the executable of a Linux package")
    p.add_argument("--module", help="the web-engine module beside --executable")
    p.add_argument("--out", required=True)
    p.add_argument("--target", default="linux-x86_64")
    p.add_argument("--notes", default="")
    p.add_argument("--legacy", action="store_true")
    p.add_argument("--comment")
    args = parser.parse_args()
    if args.command == "package" and (args.executable is None) != (args.module is None):
        parser.error("--executable and --module go together")
    {"keygen": keygen, "package": package}[args.command](args)


if __name__ == "__main__":
    sys.exit(main())
