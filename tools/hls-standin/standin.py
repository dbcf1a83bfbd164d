#!/usr/bin/env python3
"""Loopback stand-in for the live channel's stream host.

Makes a live HLS stream with ffmpeg (a test picture and tone, one-second segments, a sliding
window of six, program date-time on every segment) into a private folder and serves it with
the Access-Control-Allow-Origin header real stream hosts send. Binds 127.0.0.1 on the given
port (0: any free port) and prints the port on stdout once the first playlist exists.

Stream: /live.m3u8 and its segments.

Control paths (any method):
  /__net?cut=1|0        cut the network: every stream request is dropped without an answer;
                        with &mode=hang requests are held open unanswered instead (a link
                        that went silent), until the network comes back
  /__stream?stop=1|0    stop ffmpeg (the playlist freezes) or start a fresh stream
  /__past?seconds=N     serve the playlist with program date-times N seconds in the past
                        (960 puts the stream 16 minutes behind the wall clock); 0 undoes it
  /__log                the stream requests received since the last /__log, as JSON
                        ([{"t": unix seconds, "path": ...}]), then forgets them
"""

import argparse
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
from datetime import datetime, timedelta
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

PLAYLIST = "live.m3u8"
SEGMENT_NAME = re.compile(r"^/seg\d+\.ts$")
PDT = re.compile(r"^#EXT-X-PROGRAM-DATE-TIME:(.+)$", re.M)


def end_with_parent():
    """ffmpeg ends when this process ends, however it ends (Linux)."""
    try:
        import ctypes
        ctypes.CDLL("libc.so.6").prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG
    except OSError:
        pass


class Stream:
    """One ffmpeg process writing the live stream into `folder`."""

    def __init__(self, folder):
        self.folder = folder
        self.process = None

    def start(self):
        self.stop()
        for name in os.listdir(self.folder):
            os.remove(os.path.join(self.folder, name))
        command = [
            "ffmpeg", "-hide_banner", "-loglevel", "error", "-nostdin", "-re",
            "-f", "lavfi", "-i", "testsrc=size=640x360:rate=25",
            "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100",
            "-c:v", "libx264", "-preset", "ultrafast", "-tune", "zerolatency",
            "-pix_fmt", "yuv420p", "-g", "25", "-keyint_min", "25", "-sc_threshold", "0",
            "-c:a", "aac", "-b:a", "64k",
            "-f", "hls", "-hls_time", "1", "-hls_list_size", "6",
            "-hls_flags", "delete_segments+program_date_time",
            "-hls_segment_filename", os.path.join(self.folder, "seg%d.ts"),
            os.path.join(self.folder, PLAYLIST),
        ]
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL,
                                        preexec_fn=end_with_parent)

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process = None

    def wait_ready(self, seconds=20):
        deadline = time.time() + seconds
        path = os.path.join(self.folder, PLAYLIST)
        while time.time() < deadline:
            if os.path.exists(path):
                with open(path, encoding="utf-8") as f:
                    if f.read().count("#EXTINF") >= 2:
                        return True
            time.sleep(0.1)
        return False


class State:
    def __init__(self, stream):
        self.stream = stream
        self.cut = False
        self.hang = False
        self.past_seconds = 0
        self.log = []
        self.lock = threading.Lock()


def shift_dates(text, seconds):
    def shift(match):
        value = match.group(1).strip()
        try:
            when = datetime.fromisoformat(value.replace("Z", "+00:00"))
        except ValueError:
            return match.group(0)
        moved = when - timedelta(seconds=seconds)
        return "#EXT-X-PROGRAM-DATE-TIME:" + moved.isoformat(timespec="milliseconds")
    return PDT.sub(shift, text)


def make_handler(state):
    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def answer(self, status, body, content_type):
            self.send_response(status)
            self.send_header("Access-Control-Allow-Origin", "*")
            self.send_header("Cache-Control", "no-cache")
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def do_OPTIONS(self):
            self.send_response(204)
            self.send_header("Access-Control-Allow-Origin", "*")
            self.send_header("Access-Control-Allow-Headers", "*")
            self.send_header("Content-Length", "0")
            self.end_headers()

        def do_GET(self):
            url = urlsplit(self.path)
            query = {k: v[-1] for k, v in parse_qs(url.query).items()}
            if url.path.startswith("/__"):
                self.control(url.path, query)
                return
            with state.lock:
                state.log.append({"t": time.time(), "path": url.path})
                cut = state.cut
                hang = state.hang
                past = state.past_seconds
            if cut and hang:
                while True:
                    time.sleep(0.2)
                    with state.lock:
                        if not state.cut:
                            break
                self.close_connection = True
                return
            if cut:
                # The network is gone: the connection closes without an answer.
                self.close_connection = True
                return
            if url.path == "/" + PLAYLIST:
                path = os.path.join(state.stream.folder, PLAYLIST)
                try:
                    with open(path, encoding="utf-8") as f:
                        text = f.read()
                except OSError:
                    self.answer(404, b"", "text/plain")
                    return
                if past:
                    text = shift_dates(text, past)
                self.answer(200, text.encode(), "application/vnd.apple.mpegurl")
                return
            if SEGMENT_NAME.match(url.path):
                try:
                    with open(os.path.join(state.stream.folder, url.path[1:]), "rb") as f:
                        body = f.read()
                except OSError:
                    self.answer(404, b"", "text/plain")
                    return
                self.answer(200, body, "video/mp2t")
                return
            self.answer(404, b"", "text/plain")

        do_POST = do_GET

        def control(self, path, query):
            if path == "/__net":
                with state.lock:
                    state.cut = query.get("cut", "1") == "1"
                    state.hang = query.get("mode", "") == "hang"
            elif path == "/__stream":
                if query.get("stop", "1") == "1":
                    state.stream.stop()
                else:
                    state.stream.start()
                    state.stream.wait_ready()
            elif path == "/__past":
                with state.lock:
                    state.past_seconds = int(query.get("seconds", "0") or 0)
            elif path == "/__log":
                with state.lock:
                    body = json.dumps(state.log).encode()
                    state.log = []
                self.answer(200, body, "application/json")
                return
            else:
                self.answer(404, b"", "text/plain")
                return
            self.answer(200, b"{}", "application/json")

    return Handler


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--past", type=int, default=0,
                        help="serve program date-times this many seconds in the past")
    args = parser.parse_args()

    folder = tempfile.mkdtemp(prefix="hls-standin-")
    stream = Stream(folder)
    state = State(stream)
    state.past_seconds = args.past
    server = ThreadingHTTPServer(("127.0.0.1", args.port), make_handler(state))
    server.daemon_threads = True

    def finish(*_):
        stream.stop()
        shutil.rmtree(folder, ignore_errors=True)
        os._exit(0)

    signal.signal(signal.SIGTERM, finish)
    signal.signal(signal.SIGINT, finish)
    stream.start()
    if not stream.wait_ready():
        print("ffmpeg made no stream", file=sys.stderr)
        finish()
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    finally:
        finish()


if __name__ == "__main__":
    main()
