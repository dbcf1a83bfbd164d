#!/usr/bin/env python3
"""Loopback stand-in for the catalogue service.

Serves a fixture catalogue (one JSON file) on the /v1/ paths and can be switched into
faults, so tests and local demos need no real service. Binds 127.0.0.1 on the given port
(0: any free port) and prints the port on stdout once it accepts connections.

Control paths (any method):
  /__fault?mode=...    switch every later /v1/ answer; parameters below
  /__log               the /v1/ requests received since the last /__log, as JSON, then forgets them
                       (a POST with its body); a flooded request appears once its answer has
                       ended, with the bytes of it that were sent ("sent")
  /img/...             a small picture; "{{standin}}" in the fixture's texts reads as this
                       server's own address, so fixtures name their pictures here
  POST /v1/requests    the write path: {"result": "exists"} for a suggested channel the
                       catalogue has, else {"result": "received"}

Fault modes (also as --fault on the command line, with the same parameter names as flags):
  none                 serve the catalogue
  hang                 answer nothing for `delay` seconds (default 60), then serve normally
  drop                 close the connection without an answer
  respond              answer `status` (default 200) with `body`, or the file `bodyFile`
                       (relative to the fixtures folder), as `contentType`
  cut                  like respond, but announce a longer body than is sent, then close
  slow                 like respond, but send the body one byte every `interval` seconds
  redirect             answer `status` (default 302) with Location `location`, once; the
                       request that follows is served normally
  flood                answer `status` (default 200) with a page of `count` made-up videos,
                       padded with blanks to `size` bytes when that is larger; without
                       `count` the page never ends. `chunked=1` sends it in chunks with no
                       Content-Length (always so for the endless page)
A fault may be limited to paths starting with `path`, and to requests whose target
contains the text `match`.
"""

import argparse
import json
import os
import random
import socket
import struct
import sys
import threading
import time
import zlib
from datetime import datetime, timedelta, timezone
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, unquote, urlsplit

FAULT_OPTIONS = ("status", "body", "bodyFile", "contentType", "delay", "interval", "path",
                 "location", "count", "size", "chunked", "match")
PAGE_SIZE = 36
COMMENTS_PAGE = 20


class State:
    def __init__(self, catalogue, fixtures_dir, fault, seed):
        self.catalogue = catalogue
        self.fixtures_dir = fixtures_dir
        self.fault = fault
        self.log = []
        self.lock = threading.Lock()
        self.random = random.Random(seed)


def duration_class(seconds):
    if not isinstance(seconds, (int, float)) or isinstance(seconds, bool):
        return None
    if seconds < 600:
        return "short"
    if seconds <= 2400:
        return "medium"
    return "long"


def content_type(video):
    status = video.get("liveStatus", "none")
    if status == "upcoming":
        return "upcoming"
    if status != "none":
        return "broadcast"
    if "shorts" in video.get("categorySlugs", []):
        return "shorts"
    return "video"


def split(values, name):
    raw = values.get(name)
    if raw is None:
        return None
    return [part for part in raw[-1].split(",") if part]


def single(values, name):
    raw = values.get(name)
    return raw[-1] if raw else ""


def public(video):
    """The video as the service sends it: without the stand-in's private fields."""
    return {k: v for k, v in video.items() if not k.startswith("_")}


def filter_videos(videos, values, now):
    languages = split(values, "languages")
    categories = split(values, "category")
    channel = single(values, "channel")
    channels = split(values, "channels")
    tag = single(values, "tag")
    role = single(values, "tagRole")
    within = single(values, "withinHours")
    words = single(values, "q").lower().split()
    duration = single(values, "duration")
    live = single(values, "live")
    no_upcoming = single(values, "upcoming") == "0"
    kind = single(values, "type")
    kinds = split(values, "types")
    out = []
    for v in videos:
        if languages and v.get("language", "und") not in languages:
            continue
        if categories and not set(categories) & set(v.get("categorySlugs", [])):
            continue
        if channel and v.get("channelId") != channel:
            continue
        if channels is not None and v.get("channelId") not in channels:
            continue
        if tag:
            refs = [t for t in v.get("tags", []) if t.get("slug") == tag]
            if not refs or (role and not any(t.get("_role") == role for t in refs)):
                continue
        if within:
            try:
                since = now - timedelta(hours=float(within))
            except ValueError:
                continue
            if v.get("publishedAt", "") < since.strftime("%Y-%m-%dT%H:%M:%S.000Z"):
                continue
        if words and not all(w in (v.get("title", "") + " " + v.get("channelTitle", "")).lower()
                             for w in words):
            continue
        if duration and duration_class(v.get("durationSeconds")) != duration:
            continue
        if live and v.get("liveStatus", "none") != live:
            continue
        if no_upcoming and v.get("liveStatus") == "upcoming":
            continue
        if kind and content_type(v) != kind:
            continue
        if kinds and content_type(v) not in kinds:
            continue
        out.append(v)
    return out


def sort_videos(videos, order):
    if order == "oldest":
        return sorted(videos, key=lambda v: (v.get("publishedAt", ""), v.get("id", "")))
    if order in ("longest", "shortest"):
        timed = [v for v in videos if isinstance(v.get("durationSeconds"), (int, float))]
        untimed = [v for v in videos if v not in timed]
        timed.sort(key=lambda v: v["durationSeconds"], reverse=order == "longest")
        return timed + untimed
    return sorted(videos, key=lambda v: (v.get("publishedAt", ""), v.get("id", "")), reverse=True)


def page(items, values, size):
    try:
        start = max(0, int(single(values, "cursor") or 0))
    except ValueError:
        start = 0
    try:
        size = min(int(single(values, "limit") or size), 100)
    except ValueError:
        pass
    size = max(size, 1)
    chunk = items[start:start + size]
    end = start + len(chunk)
    return chunk, (str(end) if end < len(items) else None)


def make_png(width, height, rgb):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    row = b"\x00" + bytes(rgb) * width
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(row * height))
            + chunk(b"IEND", b""))


PICTURE = make_png(32, 18, (128, 128, 128))


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "CatalogueStandin/1"

    def log_message(self, fmt, *args):  # quiet: stdout carries only the port
        pass

    def handle(self):
        # A client that gives up early (its time limit) is ordinary here, not an error.
        try:
            super().handle()
        except (BrokenPipeError, ConnectionResetError):
            pass

    @property
    def state(self):
        return self.server.state

    def do_GET(self):
        url = urlsplit(self.path)
        if url.path == "/__fault":
            return self.set_fault(parse_qs(url.query, keep_blank_values=True))
        if url.path == "/__log":
            with self.state.lock:
                entries, self.state.log = self.state.log, []
            return self.send_json(200, entries)
        if url.path.startswith("/img/"):
            return self.send_picture()
        body = b""
        if self.command == "POST":
            length = int(self.headers.get("Content-Length") or 0)
            body = self.rfile.read(length) if length > 0 else b""
        self.request_body = body
        with self.state.lock:
            entry = {"method": self.command, "target": self.path,
                     "headers": [[k.lower(), v] for k, v in self.headers.items()]}
            if self.command == "POST":
                entry["body"] = body.decode("utf-8", "replace")
            fault = dict(self.state.fault)
            applies = (fault.get("mode", "none") != "none"
                       and url.path.startswith(fault.get("path", ""))
                       and fault.get("match", "") in self.path)
            if not (applies and fault["mode"] == "flood"):
                self.state.log.append(entry)
        self.log_entry = entry
        if applies and self.apply_fault(fault):
            return
        self.serve(url)

    do_POST = do_GET

    # Faults

    def set_fault(self, params):
        fault = {k: v[-1] for k, v in params.items()}
        fault.setdefault("mode", "none")
        with self.state.lock:
            self.state.fault = fault
        self.send_json(200, {"fault": fault})

    def fault_body(self, fault):
        if fault.get("bodyFile"):
            with open(os.path.join(self.state.fixtures_dir, fault["bodyFile"]), "rb") as f:
                return f.read()
        return fault.get("body", "").encode("utf-8")

    def apply_fault(self, fault):
        """Answers as the fault says; False when the request is to be served normally."""
        mode = fault["mode"]
        if mode == "hang":
            time.sleep(float(fault.get("delay", 60)))
            return False
        if mode == "drop":
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
            return True
        if mode == "redirect":
            location = fault.get("location", "/v1/channels")
            with self.state.lock:
                self.state.fault = {"mode": "none"}
            self.send_response(int(fault.get("status", 302)))
            self.send_header("Location", location)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return True
        if mode == "flood":
            self.flood(fault)
            return True
        status = int(fault.get("status", 200))
        body = self.fault_body(fault)
        self.send_response(status)
        self.send_header("Content-Type", fault.get("contentType", "application/json"))
        if mode == "cut":
            self.send_header("Content-Length", str(len(body) + 1000))
            self.end_headers()
            self.wfile.write(body[: len(body) // 2])
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
            return True
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if mode == "slow":
            interval = float(fault.get("interval", 0.1))
            for i in range(len(body)):
                self.wfile.write(body[i:i + 1])
                self.wfile.flush()
                time.sleep(interval)
        else:
            self.wfile.write(body)
        return True

    def flood(self, fault):
        """A page of made-up videos, as large as asked, or one that never ends."""
        count = int(fault["count"]) if fault.get("count") else None
        size = int(fault.get("size") or 0)
        chunked = count is None or fault.get("chunked") == "1"
        self.send_response(int(fault.get("status", 200)))
        self.send_header("Content-Type", "application/json; charset=utf-8")

        def record(i):
            return ('{"id":"flood-%d","youtubeId":"dQw4w9WgXcQ","title":"Flood %d",'
                    '"channelId":"ch-flood","channelTitle":"Flood",'
                    '"publishedAt":"2026-01-01T00:00:00.000Z","durationSeconds":600}' % (i, i))

        def pieces():
            yield '{"items":['
            i = 0
            while count is None or i < count:
                # Many records a piece: the stand-in keeps up with a fast reader.
                end = i + 200 if count is None else min(i + 200, count)
                yield ("," if i else "") + ",".join(record(n) for n in range(i, end))
                i = end
            yield '],"nextCursor":null}'

        # What the client took before it hung up tells whether it read the answer to its end.
        sent = 0
        try:
            if chunked:
                self.send_header("Transfer-Encoding", "chunked")
                self.end_headers()
                body = 0
                for piece in pieces():
                    data = piece.encode("utf-8")
                    body += len(data)
                    self.wfile.write(b"%x\r\n%s\r\n" % (len(data), data))
                    sent += len(data)
                while size > body:
                    pad = b" " * min(size - body, 65536)
                    self.wfile.write(b"%x\r\n%s\r\n" % (len(pad), pad))
                    body += len(pad)
                    sent += len(pad)
                self.wfile.write(b"0\r\n\r\n")
                return
            body = "".join(pieces()).encode("utf-8")
            if size > len(body):
                body += b" " * (size - len(body))
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            for at in range(0, len(body), 65536):
                self.wfile.write(body[at:at + 65536])
                sent += len(body[at:at + 65536])
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True
        finally:
            with self.state.lock:
                self.log_entry["sent"] = sent
                self.state.log.append(self.log_entry)

    # The catalogue

    def send_picture(self):
        """The pictures of the fixtures ({{standin}}/img/...): one small grey PNG."""
        self.send_response(200)
        self.send_header("Content-Type", "image/png")
        self.send_header("Content-Length", str(len(PICTURE)))
        self.end_headers()
        self.wfile.write(PICTURE)

    def send_json(self, status, value):
        # Fixtures name their pictures on this server, so tests never look up real hosts.
        own = "http://127.0.0.1:%d" % self.server.server_address[1]
        body = json.dumps(value, ensure_ascii=False).replace("{{standin}}", own).encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "application/json; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def not_found(self):
        self.send_json(404, {"error": {"code": "not_found", "message": "Not found"}})

    def serve(self, url):
        values = parse_qs(url.query, keep_blank_values=True)
        parts = [unquote(p) for p in url.path.split("/")[1:]]
        cat = self.state.catalogue
        videos = cat.get("videos", [])
        by_id = {v.get("id"): v for v in videos}
        if parts[:1] != ["v1"]:
            return self.not_found()
        parts = parts[1:]
        now = datetime.now(timezone.utc)
        if cat.get("now"):
            now = datetime.strptime(cat["now"], "%Y-%m-%dT%H:%M:%S.%fZ").replace(tzinfo=timezone.utc)

        if parts == ["requests"]:
            return self.receive_request(cat)
        if parts == ["videos"]:
            ids = split(values, "ids")
            if ids is not None:
                found = [public(by_id[i]) for i in ids[:50] if i in by_id]
                return self.send_json(200, {"items": found})
            chosen = sort_videos(filter_videos(videos, values, now), single(values, "sort"))
            chunk, cursor = page(chosen, values, PAGE_SIZE)
            return self.send_json(200, {"items": [public(v) for v in chunk], "nextCursor": cursor})
        if parts == ["videos", "random"]:
            excluded = set(split(values, "exclude") or [])
            pool = [v for v in filter_videos(videos, values, now) if v.get("id") not in excluded]
            with self.state.lock:
                pick = self.state.random.choice(pool) if pool else None
            return self.send_json(200, {"item": public(pick) if pick else None})
        if len(parts) == 2 and parts[0] == "videos":
            video = by_id.get(parts[1])
            return self.send_json(200, {"item": public(video)}) if video else self.not_found()
        if len(parts) == 3 and parts[0] == "videos" and parts[2] == "stats":
            if parts[1] not in by_id:
                return self.not_found()
            return self.send_json(200, {"item": cat.get("stats", {}).get(parts[1], {})})
        if len(parts) == 3 and parts[0] == "videos" and parts[2] == "comments":
            if parts[1] not in by_id:
                return self.not_found()
            thread = cat.get("comments", {}).get(parts[1], {})
            items = thread.get("items", [])
            try:
                start = int(single(values, "page") or 0)
            except ValueError:
                start = 0
            chunk = items[start:start + COMMENTS_PAGE]
            end = start + len(chunk)
            return self.send_json(200, {"items": chunk,
                                        "nextPageToken": str(end) if end < len(items) else None,
                                        "disabled": bool(thread.get("disabled", False))})
        if parts == ["channels"]:
            return self.send_json(200, {"items": cat.get("channels", [])})
        channels = {c.get("id"): c for c in cat.get("channels", [])}
        if len(parts) == 2 and parts[0] == "channels":
            channel = channels.get(parts[1])
            return self.send_json(200, {"item": channel}) if channel else self.not_found()
        if len(parts) == 3 and parts[0] == "channels" and parts[2] == "playlists":
            if parts[1] not in channels:
                return self.not_found()
            lists = [strip_ids(p) for p in cat.get("playlists", []) if p.get("channelId") == parts[1]]
            return self.send_json(200, {"items": lists})
        if parts == ["categories"]:
            return self.send_json(200, {"items": cat.get("categories", [])})
        if parts == ["tags"]:
            kind = single(values, "kind")
            return self.send_json(200, {"items": [t for t in cat.get("tags", [])
                                                  if not kind or t.get("kind") == kind]})
        if parts == ["collections"]:
            home = single(values, "home") == "1"
            return self.send_json(200, {"items": [strip_ids(c) for c in cat.get("collections", [])
                                                  if not home or c.get("_home")]})
        if len(parts) == 2 and parts[0] in ("collections", "playlists"):
            key = "slug" if parts[0] == "collections" else "id"
            found = next((c for c in cat.get(parts[0], []) if c.get(key) == parts[1]), None)
            if not found:
                return self.not_found()
            members = [public(by_id[i]) for i in found.get("_videoIds", []) if i in by_id]
            return self.send_json(200, {"item": strip_ids(found), "items": members})
        return self.not_found()


    def receive_request(self, cat):
        """The write path: a request for the editors. A suggested channel that the catalogue
        already has (its address or handle) is answered with result "exists"."""
        if self.command != "POST":
            return self.send_json(405, {"error": {"code": "method_not_allowed",
                                                  "message": "POST only"}})
        try:
            request = json.loads(self.request_body.decode("utf-8"))
        except (UnicodeDecodeError, ValueError):
            request = None
        if not isinstance(request, dict) or request.get("kind") not in ("add", "remove", "other"):
            return self.send_json(400, {"error": {"code": "bad_request", "message": "bad body"}})
        url = str(request.get("url") or "").strip().lower().rstrip("/")
        known = [str(c.get("url") or "").lower().rstrip("/") for c in cat.get("channels", [])]
        if request["kind"] == "add" and url and any(k and (k == url or k.endswith("/" + url)
                                                          or url.endswith(k.split("://")[-1]))
                                                   for k in known):
            return self.send_json(200, {"result": "exists"})
        return self.send_json(200, {"result": "received"})


def strip_ids(record):
    return {k: v for k, v in record.items() if not k.startswith("_")}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--catalogue", help="fixture catalogue (JSON file)")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--seed", type=int, default=1, help="seed of the random picks")
    parser.add_argument("--fault", default="none", help="start in this fault mode")
    for name in FAULT_OPTIONS:
        parser.add_argument("--" + name)
    args = parser.parse_args()

    catalogue = {}
    fixtures_dir = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "..", "tests", "fixtures", "catalogue")
    if args.catalogue:
        with open(args.catalogue, encoding="utf-8") as f:
            catalogue = json.load(f)
        fixtures_dir = os.path.dirname(os.path.abspath(args.catalogue))
    fault = {"mode": args.fault}
    for name in FAULT_OPTIONS:
        if getattr(args, name) is not None:
            fault[name] = getattr(args, name)

    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    server.state = State(catalogue, fixtures_dir, fault, args.seed)
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
