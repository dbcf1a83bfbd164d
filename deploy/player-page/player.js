// The player page: wraps YouTube's embedded player and speaks the application's frame
// protocol. Commands arrive from the embedding window as {target: "sv-player", cmd, ...};
// events leave as {source: "sv-player", type, data}.
//
// Served by the player service at "/?v=<youtube id>&start=<seconds>&fs=0". The logic takes
// its window and the YT namespace as arguments so it can be exercised without a browser.
(function (root) {
  "use strict";

  const PROGRESS_MS = 500;
  const PLAYING = 1;
  const BUFFERING = 3;

  function readAddress(search) {
    const params = new URLSearchParams(search || "");
    const start = Math.floor(Number(params.get("start")));
    return {
      videoId: params.get("v") || "",
      start: Number.isFinite(start) && start > 0 ? start : 0,
    };
  }

  function start(options) {
    const win = options.window;
    const YT = options.YT;
    const address = readAddress(options.search);
    let player = null;
    let ready = false;
    let state = -1;
    let fadeBase = null; // loudness before the first "fade"
    let progressTimer = null;

    function emit(type, data) {
      const message = { source: "sv-player", type: type };
      if (data !== undefined) message.data = data;
      // The embedding application filters by our origin and its frame; the page holds
      // nothing private, so any parent may read its events.
      win.parent.postMessage(message, "*");
    }

    function times() {
      const duration = Number(player.getDuration());
      return {
        time: Number(player.getCurrentTime()) || 0,
        duration: Number.isFinite(duration) && duration > 0 ? duration : 0,
      };
    }

    function setProgressTimer(on) {
      if (on && progressTimer === null) {
        progressTimer = win.setInterval(function () { emit("progress", times()); }, PROGRESS_MS);
      } else if (!on && progressTimer !== null) {
        win.clearInterval(progressTimer);
        progressTimer = null;
      }
    }

    function isPlaying() {
      return state === PLAYING || state === BUFFERING;
    }

    const commands = {
      play: function () { player.playVideo(); },
      pause: function () { player.pauseVideo(); },
      toggle: function () { if (isPlaying()) player.pauseVideo(); else player.playVideo(); },
      seek: function (c) {
        if (typeof c.time === "number" && Number.isFinite(c.time)) player.seekTo(Math.max(0, c.time), true);
      },
      seekBy: function (c) {
        if (typeof c.delta === "number" && Number.isFinite(c.delta)) {
          player.seekTo(Math.max(0, times().time + c.delta), true);
        }
      },
      rate: function (c) {
        if (typeof c.rate === "number" && c.rate >= 0.25 && c.rate <= 2) player.setPlaybackRate(c.rate);
      },
      toggleMute: function () { if (player.isMuted()) player.unMute(); else player.mute(); },
      fade: function (c) {
        if (typeof c.level !== "number" || !(c.level > 0 && c.level <= 1)) return;
        if (fadeBase === null) fadeBase = Number(player.getVolume()) || 0;
        player.setVolume(Math.round(fadeBase * c.level));
      },
      fadeReset: function () {
        if (fadeBase === null) return;
        player.setVolume(fadeBase);
        fadeBase = null;
      },
    };

    win.addEventListener("message", function (event) {
      // Only the window that embeds us gives commands, and only once the player can take them.
      if (event.source !== win.parent || !ready) return;
      const c = event.data;
      if (!c || typeof c !== "object" || c.target !== "sv-player" || typeof c.cmd !== "string") return;
      if (Object.prototype.hasOwnProperty.call(commands, c.cmd)) commands[c.cmd](c);
    });

    if (!address.videoId) {
      emit("error");
      return null;
    }

    player = new YT.Player(options.element, {
      videoId: address.videoId,
      playerVars: {
        start: address.start,
        fs: 0,
        playsinline: 1,
        rel: 0,
        enablejsapi: 1,
      },
      events: {
        onReady: function () {
          ready = true;
          emit("ready");
        },
        onStateChange: function (event) {
          state = Number(event.data);
          const t = times();
          emit("state", { state: state, time: t.time, duration: t.duration });
          setProgressTimer(state === PLAYING);
        },
        onPlaybackRateChange: function (event) {
          emit("rate", { rate: Number(event.data) });
        },
        onError: function () {
          setProgressTimer(false);
          emit("error");
        },
      },
    });
    return player;
  }

  const api = { start: start, readAddress: readAddress };
  if (typeof module !== "undefined" && module.exports) module.exports = api;
  else root.PlayerPage = api;
})(typeof window !== "undefined" ? window : globalThis);
