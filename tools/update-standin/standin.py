#!/usr/bin/env python3
"""Loopback stand-in for the update service.

Serves a folder made by sign-package.py: /updates/latest-<target>.json (with "{base}"
replaced by the stand-in's own address) and /packages/<name>. Binds 127.0.0.1 on the given
port (0: any free port) and prints the port on stdout once it accepts connections.

Control paths (any method):
  /__fault?mode=...   switch later answers; `path` limits the fault to paths starting with it
  /__log              the requests received since the last /__log, as JSON, then forgets them

Fault modes:
  none        serve the folder
  status      answer `status` (default 500) with an empty body
  body        answer 200 with `body` as the content (e.g. a manifest that is not JSON)
  cut         announce the whole file but send only its first half, then close
  endless     send bytes without end (no length announced)
  slow        send the file one byte every `interval` seconds (default 1)
  hang        answer nothing for `delay` seconds (default 60)
  swap        serve the file named `file` (under the folder) in place of the one asked for
  redirect    answer 302 to `location` ("{base}" in it is the stand-in's own address)
"""

import argparse
import json
import os
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit


class State:
    def __init__(self, root):
        self.root = os.path.abspath(root)
        self.fault = {"mode": "none"}
        self.log = []
        self.lock = threading.Lock()


def make_handler(state):
    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def do_GET(self):
            parts = urlsplit(self.path)
            if parts.path == "/__fault":
                query = {k: v[-1] for k, v in parse_qs(parts.query).items()}
                with state.lock:
                    state.fault = query if "mode" in query else {"mode": "none"}
                return self.send(200, b"{}", "application/json")
            if parts.path == "/__log":
                with state.lock:
                    log, state.log = state.log, []
                return self.send(200, json.dumps(log).encode(), "application/json")
            with state.lock:
                state.log.append(parts.path)
                fault = dict(state.fault)
            if fault.get("path") and not parts.path.startswith(fault["path"]):
                fault = {"mode": "none"}
            self.serve(parts.path, fault)

        do_POST = do_GET

        def send(self, status, body, content_type="application/octet-stream"):
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def file_body(self, path):
            full = os.path.abspath(os.path.join(state.root, path.lstrip("/")))
            if not full.startswith(state.root + os.sep) or not os.path.isfile(full):
                return None
            with open(full, "rb") as f:
                body = f.read()
            if full.endswith(".json"):
                host, port = self.server.server_address[:2]
                body = body.replace(b"{base}", f"http://{host}:{port}".encode())
            return body

        def serve(self, path, fault):
            mode = fault.get("mode", "none")
            if mode == "hang":
                time.sleep(float(fault.get("delay", 60)))
                mode = "none"
            if mode == "status":
                return self.send(int(fault.get("status", 500)), b"")
            if mode == "redirect":
                host, port = self.server.server_address[:2]
                self.send_response(302)
                self.send_header("Location", fault.get("location", "").replace(
                    "{base}", f"http://{host}:{port}"))
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            if mode == "body":
                return self.send(200, fault.get("body", "").encode(), "application/json")
            if mode == "endless":
                self.send_response(200)
                self.send_header("Content-Type", "application/octet-stream")
                self.send_header("Connection", "close")
                self.end_headers()
                chunk = b"\0" * 65536
                try:
                    while True:
                        self.wfile.write(chunk)
                except OSError:
                    return
            body = self.file_body(fault["file"] if mode == "swap" else path)
            if body is None:
                return self.send(404, b"")
            if mode == "cut":
                self.send_response(200)
                self.send_header("Content-Length", str(len(body)))
                self.send_header("Connection", "close")
                self.end_headers()
                self.wfile.write(body[: len(body) // 2])
                self.wfile.flush()
                self.close_connection = True
                return
            if mode == "slow":
                self.send_response(200)
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                try:
                    for i in range(len(body)):
                        self.wfile.write(body[i:i + 1])
                        self.wfile.flush()
                        time.sleep(float(fault.get("interval", 1)))
                except OSError:
                    return
                return
            content_type = "application/json" if path.endswith(".json") else \
                "application/octet-stream"
            self.send(200, body, content_type)

    return Handler


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", required=True, help="folder made by sign-package.py")
    parser.add_argument("--port", type=int, default=0)
    args = parser.parse_args()
    server = ThreadingHTTPServer(("127.0.0.1", args.port), make_handler(State(args.root)))
    server.daemon_threads = True
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
