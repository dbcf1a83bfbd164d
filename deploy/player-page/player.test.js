// The player page's logic against a fake YT namespace and a fake window.
// Run: node --test deploy/player-page/
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const PlayerPage = require("./player.js");

function setUp(search) {
  const sent = [];
  const calls = [];
  const listeners = [];
  const timers = new Map();
  let nextTimer = 1;
  const parent = { postMessage: (message, origin) => sent.push({ message, origin }) };
  const stranger = {};
  const win = {
    parent,
    addEventListener: (name, fn) => { if (name === "message") listeners.push(fn); },
    setInterval: (fn) => { const id = nextTimer++; timers.set(id, fn); return id; },
    clearInterval: (id) => timers.delete(id),
  };
  const fake = { time: 12.5, duration: 300, volume: 80, muted: false, options: null };
  class Player {
    constructor(element, options) { fake.options = options; fake.element = element; }
    playVideo() { calls.push(["playVideo"]); }
    pauseVideo() { calls.push(["pauseVideo"]); }
    seekTo(t, allow) { calls.push(["seekTo", t, allow]); }
    setPlaybackRate(r) { calls.push(["setPlaybackRate", r]); }
    isMuted() { return fake.muted; }
    mute() { calls.push(["mute"]); }
    unMute() { calls.push(["unMute"]); }
    getVolume() { return fake.volume; }
    setVolume(v) { calls.push(["setVolume", v]); }
    getCurrentTime() { return fake.time; }
    getDuration() { return fake.duration; }
  }
  const player = PlayerPage.start({ window: win, YT: { Player }, element: "player", search });
  const command = (data, source = parent) => listeners.forEach((fn) => fn({ source, data }));
  const events = fake.options ? fake.options.events : null;
  const tick = () => [...timers.values()].forEach((fn) => fn());
  return { sent, calls, command, events, fake, player, stranger, tick, timers };
}

test("address: id, whole-second start, no fullscreen control", () => {
  const page = setUp("?v=M7lc1UVf-VE&start=83.9&fs=0");
  assert.equal(page.fake.options.videoId, "M7lc1UVf-VE");
  assert.equal(page.fake.options.playerVars.start, 83);
  assert.equal(page.fake.options.playerVars.fs, 0);
  for (const [search, start] of [["?v=a&start=0", 0], ["?v=a", 0], ["?v=a&start=-5", 0], ["?v=a&start=x", 0]]) {
    assert.equal(PlayerPage.readAddress(search).start, start, search);
  }
});

test("no video id reports an error and makes no player", () => {
  const page = setUp("?start=3");
  assert.equal(page.player, null);
  assert.deepEqual(page.sent.map((s) => s.message), [{ source: "sv-player", type: "error" }]);
});

test("events: ready, state with times, progress only while playing, rate, error", () => {
  const page = setUp("?v=abc");
  page.events.onReady();
  page.events.onStateChange({ data: 1 });
  page.tick();
  page.events.onStateChange({ data: 2 });
  page.tick(); // no timer left: nothing sent
  page.events.onPlaybackRateChange({ data: 1.5 });
  page.events.onError({ data: 150 });
  assert.deepEqual(page.sent.map((s) => s.message), [
    { source: "sv-player", type: "ready" },
    { source: "sv-player", type: "state", data: { state: 1, time: 12.5, duration: 300 } },
    { source: "sv-player", type: "progress", data: { time: 12.5, duration: 300 } },
    { source: "sv-player", type: "state", data: { state: 2, time: 12.5, duration: 300 } },
    { source: "sv-player", type: "rate", data: { rate: 1.5 } },
    { source: "sv-player", type: "error" },
  ]);
  assert.equal(page.timers.size, 0);
});

test("a duration the player does not know yet is sent as 0", () => {
  const page = setUp("?v=abc");
  page.fake.duration = NaN;
  page.events.onStateChange({ data: 5 });
  assert.deepEqual(page.sent[0].message.data, { state: 5, time: 12.5, duration: 0 });
});

test("commands map onto the embedded player", () => {
  const cases = [
    [{ cmd: "play" }, [["playVideo"]]],
    [{ cmd: "pause" }, [["pauseVideo"]]],
    [{ cmd: "seek", time: 95 }, [["seekTo", 95, true]]],
    [{ cmd: "seek", time: "95" }, []],
    [{ cmd: "seekBy", delta: -10 }, [["seekTo", 2.5, true]]],
    [{ cmd: "seekBy", delta: -30 }, [["seekTo", 0, true]]],
    [{ cmd: "rate", rate: 1.25 }, [["setPlaybackRate", 1.25]]],
    [{ cmd: "rate", rate: 3 }, []],
    [{ cmd: "toggleMute" }, [["mute"]]],
    [{ cmd: "unknown" }, []],
  ];
  for (const [data, expected] of cases) {
    const page = setUp("?v=abc");
    page.events.onReady();
    page.command({ target: "sv-player", ...data });
    assert.deepEqual(page.calls, expected, JSON.stringify(data));
  }
});

test("toggle follows the reported state; buffering counts as playing", () => {
  for (const [state, expected] of [[1, "pauseVideo"], [3, "pauseVideo"], [2, "playVideo"], [-1, "playVideo"], [0, "playVideo"]]) {
    const page = setUp("?v=abc");
    page.events.onReady();
    page.events.onStateChange({ data: state });
    page.command({ target: "sv-player", cmd: "toggle" });
    assert.deepEqual(page.calls, [[expected]], `state ${state}`);
  }
});

test("fade lowers from the loudness before the first fade; fadeReset restores it once", () => {
  const page = setUp("?v=abc");
  page.events.onReady();
  for (const level of [0.9, 0.5, 0.05]) page.command({ target: "sv-player", cmd: "fade", level });
  page.command({ target: "sv-player", cmd: "fade", level: 0 }); // out of range
  page.command({ target: "sv-player", cmd: "fadeReset" });
  page.command({ target: "sv-player", cmd: "fadeReset" });
  assert.deepEqual(page.calls, [["setVolume", 72], ["setVolume", 40], ["setVolume", 4], ["setVolume", 80]]);
});

test("messages from other windows, without the target, or before ready are ignored", () => {
  const page = setUp("?v=abc");
  page.command({ target: "sv-player", cmd: "play" }); // not ready yet
  page.events.onReady();
  page.command({ target: "sv-player", cmd: "play" }, page.stranger);
  page.command({ target: "other", cmd: "play" });
  page.command({ cmd: "play" });
  page.command("play");
  page.command(null);
  page.command({ target: "sv-player", cmd: "constructor" });
  assert.deepEqual(page.calls, []);
});
