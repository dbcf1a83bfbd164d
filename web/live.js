// Our live page: one <video> fed by hls.js (without its worker) or by the element itself
// where it plays HLS natively. The application decides on stalls, lag and recovery from
// the reports sent here; this page only attaches, reports, and detaches completely.
"use strict";

(function () {
  let link = null;
  let current = 0;       // attachment being served; 0: detached
  let video = null;
  let hls = null;
  let timer = 0;
  let pausedOnce = false;
  const listeners = [];

  function on(target, name, handler) {
    target.addEventListener(name, handler);
    listeners.push([target, name, handler]);
  }

  function livePositionMs() {
    if (hls) {
      const date = hls.playingDate;
      return date ? date.getTime() : -1;
    }
    if (video && typeof video.getStartDate === "function") {
      const start = video.getStartDate();
      const t = start ? start.getTime() : NaN;
      if (!isNaN(t))
        return t + video.currentTime * 1000;
    }
    return -1;
  }

  function report() {
    if (!video || !current)
      return;
    link.report(current, video.paused, video.currentTime, livePositionMs());
  }

  function detach() {
    if (timer) {
      clearInterval(timer);
      timer = 0;
    }
    for (const [target, name, handler] of listeners.splice(0))
      target.removeEventListener(name, handler);
    if (hls) {
      hls.destroy();
      hls = null;
    }
    if (video) {
      video.pause();
      video.removeAttribute("src");
      video.load();
      video.remove();
      video = null;
    }
    current = 0;
  }

  function attach(id) {
    const el = document.createElement("video");
    el.controls = true;
    el.autoplay = true;
    el.playsInline = true;
    el.setAttribute("controlslist", "nofullscreen noremoteplayback nodownload");
    el.disablePictureInPicture = true;
    el.title = link.title;
    // Outside pictures by their web address, the packed poster from our own pages.
    if (/^(https?:|elmiro:\/\/app\/)/.test(link.poster))
      el.poster = link.poster;
    document.body.appendChild(el);
    video = el;
    current = id;
    pausedOnce = false;

    const fail = function (reason) {
      if (current === id)
        link.failure(id, reason);
    };
    on(el, "ended", function () { fail("ended"); });
    on(el, "error", function () { fail("media-element-error"); });
    on(el, "playing", function () { link.started(id); report(); });
    on(el, "pause", function () { pausedOnce = true; report(); });
    on(el, "play", function () {
      if (!pausedOnce)
        return;
      pausedOnce = false;
      let seekEnd = -1;
      if (!hls && el.seekable.length)
        seekEnd = el.seekable.end(el.seekable.length - 1);
      const sync = hls && typeof hls.liveSyncPosition === "number" ? hls.liveSyncPosition : -1;
      link.resumed(id, el.currentTime, sync, seekEnd);
    });
    on(el, "timeupdate", report);
    // A double click switches the page's fullscreen, never the element's own.
    on(el, "dblclick", function (event) {
      event.preventDefault();
      if (current === id)
        link.doubleClicked(id);
    });

    if (window.Hls && window.Hls.isSupported()) {
      const client = new window.Hls({ enableWorker: false });
      hls = client;
      client.on(window.Hls.Events.ERROR, function (event, data) {
        if (!data || !data.fatal || hls !== client)
          return;
        if (data.type === window.Hls.ErrorTypes.MEDIA_ERROR)
          client.recoverMediaError();
        else
          fail("hls-" + data.type);
      });
      client.loadSource(link.source);
      client.attachMedia(el);
    } else if (el.canPlayType("application/vnd.apple.mpegurl")) {
      el.src = link.source;
    } else {
      fail("unsupported");
      return;
    }
    // Reports between the element's own events, so the application sees a standing picture.
    timer = setInterval(report, 500);
    link.attached(id);
  }

  function follow() {
    const wanted = link.attachment;
    if (wanted === current)
      return;
    detach();
    if (wanted)
      attach(wanted);
  }

  function start() {
    new QWebChannel(qt.webChannelTransport, function (channel) {
      link = channel.objects.link;
      link.attachmentChanged.connect(follow);
      link.seek.connect(function (id, time) {
        if (video && id === current)
          video.currentTime = time;
      });
      link.togglePlay.connect(function (id) {
        if (!video || id !== current)
          return;
        if (video.paused)
          video.play().catch(function () {});
        else
          video.pause();
      });
      follow();
    });
  }

  // Space plays and pauses unless a control has the key.
  window.addEventListener("keydown", function (event) {
    if (event.code !== "Space" || event.ctrlKey || event.metaKey || event.altKey || !video)
      return;
    const t = event.target;
    if (t === video || (t && (t.isContentEditable ||
        /^(INPUT|TEXTAREA|SELECT|BUTTON|A)$/.test(t.tagName))))
      return;
    event.preventDefault();
    if (video.paused)
      video.play().catch(function () {});
    else
      video.pause();
  });
  window.addEventListener("pagehide", detach);

  if (document.readyState === "loading")
    document.addEventListener("DOMContentLoaded", start);
  else
    start();
})();
