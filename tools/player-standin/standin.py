#!/usr/bin/env python3
"""Loopback stand-in for the player service.

Serves a player page at "/?v=<id>&start=<seconds>&fs=0" that speaks the player page
protocol (commands tagged "target": "sv-player", events tagged "source": "sv-player") over
window messages, playing a real video file in an HTML <video> element. Binds 127.0.0.1 on
the given port (0: any free port) and prints the port on stdout once it accepts
connections.

The video file is made with ffmpeg when the server starts (a test pattern with a tone,
VP9 and Opus in WebM; --silent leaves the tone out), unless --video names an existing file.

Video ids with a meaning:
  error...     the page reports "error" instead of "ready"
  anything     plays the file

Control paths (any method):
  /__log       the commands the pages received and the events they sent since the last
               /__log, as JSON, then forgets them
  /__escape?to=<address>
               pages loaded afterwards try to take the window they are framed in to that
               address (`top.location = …`, no click) once the video has loaded, log the
               attempt ("escape"), and a second later report "ready" as usual; an empty
               `to` stops it
"""

import argparse
import json
import os
import signal
import subprocess
import sys
import tempfile
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlsplit

CHUNK = 256 * 1024

PAGE = r"""<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Stand-in player</title>
<style>html,body{margin:0;height:100%;background:#000;overflow:hidden}
video{width:100%;height:100%;display:block;object-fit:contain}
#msg{color:#fff;font:14px sans-serif;position:absolute;inset:0;display:none;
align-items:center;justify-content:center}</style></head>
<body><video id="v" preload="auto" playsinline controls></video><div id="msg">Video unavailable</div>
<script src="/player.js"></script></body></html>
"""

SCRIPT = r"""
"use strict";
const escapeTo = %(escape)s;
const params = new URLSearchParams(location.search);
const id = params.get("v") || "";
const start = Math.max(0, parseInt(params.get("start") || "0", 10) || 0);
const video = document.getElementById("v");
let fadeBase = null;   // loudness before the first "fade"
let lastState = null;
let ready = false;

function log(kind, body) {
  fetch("/__record", {method: "POST", body: JSON.stringify({id: id, kind: kind, body: body})})
    .catch(function () {});
}

function emit(type, data) {
  const msg = {source: "sv-player", type: type};
  if (data !== undefined) msg.data = data;
  window.parent.postMessage(msg, "*");
  log("event", msg);
}

function times() {
  const d = isFinite(video.duration) ? video.duration : 0;
  return {time: video.currentTime, duration: d};
}

function state(code) {
  if (code === lastState) return;
  lastState = code;
  const t = times();
  emit("state", {state: code, time: t.time, duration: t.duration});
}

window.addEventListener("message", function (event) {
  if (event.source !== window.parent) return;
  const c = event.data;
  if (!c || typeof c !== "object" || c.target !== "sv-player" || typeof c.cmd !== "string") return;
  log("command", c);
  switch (c.cmd) {
  case "play": video.play().catch(function () {}); break;
  case "pause": video.pause(); break;
  case "toggle": if (video.paused) video.play().catch(function () {}); else video.pause(); break;
  case "seek": if (typeof c.time === "number") video.currentTime = Math.max(0, c.time); break;
  case "seekBy": if (typeof c.delta === "number") video.currentTime = Math.max(0, video.currentTime + c.delta); break;
  case "rate": if (typeof c.rate === "number" && c.rate >= 0.25 && c.rate <= 2) video.playbackRate = c.rate; break;
  case "toggleMute": video.muted = !video.muted; break;
  case "fade":
    if (typeof c.level === "number" && c.level > 0 && c.level <= 1) {
      if (fadeBase === null) fadeBase = video.volume;
      video.volume = fadeBase * c.level;
    }
    break;
  case "fadeReset":
    if (fadeBase !== null) { video.volume = fadeBase; fadeBase = null; }
    break;
  }
});

if (id.startsWith("error")) {
  document.getElementById("msg").style.display = "flex";
  video.style.display = "none";
  setTimeout(function () { emit("error"); }, 50);
} else {
  video.addEventListener("loadedmetadata", function () {
    if (start > 0) video.currentTime = Math.min(start, video.duration || start);
    if (ready) return;
    ready = true;
    if (!escapeTo) { emit("ready"); state(5); return; }
    try {
      window.top.location = escapeTo;
      log("escape", {to: escapeTo});
    } catch (e) {
      log("escape", {to: escapeTo, error: String(e)});
    }
    setTimeout(function () { emit("ready"); state(5); }, 1000);
  });
  video.addEventListener("playing", function () { state(1); });
  video.addEventListener("waiting", function () { if (!video.paused) state(3); });
  video.addEventListener("pause", function () { if (!video.ended) state(2); });
  video.addEventListener("ended", function () { state(0); });
  video.addEventListener("ratechange", function () { emit("rate", {rate: video.playbackRate}); });
  video.addEventListener("volumechange", function () { log("volume", {volume: video.volume, muted: video.muted}); });
  // A network error (a request cut short on a busy machine) is retried from where the
  // video stood; only a video that cannot be played at all is the page's "error".
  video.addEventListener("error", function () {
    const code = video.error ? video.error.code : 0;
    if (code === 2) {
      const at = video.currentTime || start;
      const resume = lastState === 1 || lastState === 3;
      setTimeout(function () {
        video.src = "/video.webm?page=" + Math.random().toString(36).slice(2);
        video.addEventListener("loadedmetadata", function () {
          video.currentTime = at;
          if (resume) video.play().catch(function () {});
        }, {once: true});
      }, 300);
      log("retry", {code: code, at: at});
      return;
    }
    emit("error");
  });
  setInterval(function () { if (!video.paused && !video.ended) emit("progress", times()); }, PROGRESS_MS);
  // Each page fetches its own copy, so pages never share a half-done request.
  video.src = "/video.webm?page=" + Math.random().toString(36).slice(2);
}
"""


def make_video(path, seconds, silent):
    subprocess.run(
        ["ffmpeg", "-loglevel", "error", "-y",
         "-f", "lavfi", "-i", "testsrc2=size=320x180:rate=25:duration=%d" % seconds,
         "-f", "lavfi", "-i", "sine=frequency=440:duration=%d" % seconds,
         "-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-b:v", "60k",
         "-c:a", "libopus", "-b:a", "48k", "-shortest"] + (["-an"] if silent else []) + [path],
        check=True)


class State:
    def __init__(self, video, progress_ms):
        self.video = video
        self.script = SCRIPT.replace("PROGRESS_MS", str(progress_ms))
        self.escape = ""
        self.log = []
        self.lock = threading.Lock()


def make_handler(state):
    class Handler(BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def send(self, status, body, content_type, extra=None):
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(body)))
            self.send_header("Cache-Control", "no-store")
            for k, v in (extra or {}).items():
                self.send_header(k, v)
            self.end_headers()
            if self.command != "HEAD":
                self.wfile.write(body)

        def do_HEAD(self):
            self.do_GET()

        def do_POST(self):
            path = urlsplit(self.path).path
            length = int(self.headers.get("Content-Length") or 0)
            body = self.rfile.read(length)
            if path == "/__record":
                try:
                    entry = json.loads(body)
                except ValueError:
                    entry = None
                if isinstance(entry, dict):
                    with state.lock:
                        state.log.append(entry)
                self.send(204, b"", "text/plain")
            elif path == "/__log":
                self.do_GET()
            else:
                self.send(404, b"not found", "text/plain")

        def do_GET(self):
            url = urlsplit(self.path)
            if url.path == "/":
                q = parse_qs(url.query)
                if "v" not in q:
                    self.send(400, b"missing v", "text/plain")
                    return
                self.send(200, PAGE.encode(), "text/html; charset=utf-8")
            elif url.path == "/player.js":
                with state.lock:
                    escape = state.escape
                script = state.script.replace("%(escape)s", json.dumps(escape))
                self.send(200, script.encode(), "text/javascript")
            elif url.path == "/__escape":
                with state.lock:
                    state.escape = (parse_qs(url.query).get("to") or [""])[-1]
                self.send(200, json.dumps({"escape": state.escape}).encode(), "application/json")
            elif url.path == "/video.webm":
                self.send_video()
            elif url.path == "/__log":
                with state.lock:
                    log, state.log = state.log, []
                self.send(200, json.dumps(log).encode(), "application/json")
            else:
                self.send(404, b"not found", "text/plain")

        def send_video(self):
            with open(state.video, "rb") as f:
                data = f.read()
            size = len(data)
            rng = self.headers.get("Range")
            if rng and rng.startswith("bytes="):
                first, _, last = rng[6:].partition("-")
                start = int(first) if first else 0
                end = int(last) if last else size - 1
                # Short answers: a media element that stops reading a long one keeps its
                # connection busy, and the browser's few connections per host run out.
                end = min(end, size - 1, start + CHUNK - 1)
                if start >= size:
                    self.send(416, b"", "text/plain", {"Content-Range": "bytes */%d" % size})
                    return
                self.send(206, data[start:end + 1], "video/webm",
                          {"Content-Range": "bytes %d-%d/%d" % (start, end, size),
                           "Accept-Ranges": "bytes"})
            else:
                self.send(206, data[:CHUNK], "video/webm",
                          {"Content-Range": "bytes 0-%d/%d" % (min(CHUNK, size) - 1, size),
                           "Accept-Ranges": "bytes"})

    return Handler


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--video", help="existing video file to serve (WebM)")
    parser.add_argument("--seconds", type=int, default=120, help="length of the made video")
    parser.add_argument("--silent", action="store_true",
                        help="make the video without its tone (no audio track)")
    parser.add_argument("--progress-ms", type=int, default=500,
                        help="how often a playing page reports its position, in milliseconds")
    args = parser.parse_args()

    # A stop asked for (SIGTERM, as test harnesses and scripts send it) ends like Ctrl+C, so
    # the made video's folder goes with the process.
    def stop(*_):
        raise KeyboardInterrupt

    signal.signal(signal.SIGTERM, stop)
    tmp = None
    try:
        video = args.video
        if not video:
            tmp = tempfile.TemporaryDirectory(prefix="player-standin-")
            video = os.path.join(tmp.name, "video.webm")
            make_video(video, args.seconds, args.silent)

        server = ThreadingHTTPServer(("127.0.0.1", args.port),
                                     make_handler(State(video, max(50, args.progress_ms))))
        print(server.server_address[1], flush=True)
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        if tmp:
            tmp.cleanup()


if __name__ == "__main__":
    sys.exit(main())
