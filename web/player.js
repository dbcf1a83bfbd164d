// Host page of the player frame. Each load gets a new iframe (a new page and a new window
// object); messages are accepted only from the player's origin, from the current iframe's
// window and with source "sv-player", then handed to the application, which checks the
// fields again. Commands go out with the player's origin as the target origin.
"use strict";

(function () {
  let link = null;
  let frame = null;
  let frameId = "";

  function showFrame() {
    const wanted = link.frameId;
    if (wanted === frameId && frame)
      return;
    if (frame) {
      frame.remove();
      frame = null;
    }
    frameId = wanted;
    if (!wanted || !link.frameAddress) {
      link.created("");
      return;
    }
    const f = document.createElement("iframe");
    f.setAttribute("allow", "autoplay; encrypted-media; fullscreen");
    f.title = link.frameTitle;
    f.tabIndex = link.tabbable ? 0 : -1;
    f.src = link.frameAddress;
    document.body.appendChild(f);
    frame = f;
    link.created(wanted);
  }

  window.addEventListener("message", function (event) {
    if (!link || !link.playerOrigin || event.origin !== link.playerOrigin)
      return;
    if (!frame || event.source !== frame.contentWindow)
      return;
    const data = event.data;
    if (data === null || typeof data !== "object" || data.source !== "sv-player")
      return;
    link.receive(event.origin, frameId, data);
  });

  function post(id, envelope) {
    if (!frame || id !== frameId || !frame.contentWindow || !link.playerOrigin)
      return;
    frame.contentWindow.postMessage(envelope, link.playerOrigin);
  }

  // The picture's corners as the window wants them (none in a window of its own).
  function round() {
    const top = Math.max(0, Number(link.topRadius) || 0) + "px";
    const bottom = Math.max(0, Number(link.bottomRadius) || 0) + "px";
    document.body.style.borderRadius = top + " " + top + " " + bottom + " " + bottom;
  }

  function start() {
    new QWebChannel(qt.webChannelTransport, function (channel) {
      link = channel.objects.link;
      link.frameChanged.connect(showFrame);
      link.post.connect(post);
      link.tabbableChanged.connect(function () {
        if (frame)
          frame.tabIndex = link.tabbable ? 0 : -1;
      });
      link.cornersChanged.connect(round);
      round();
      showFrame();
    });
  }

  if (document.readyState === "loading")
    document.addEventListener("DOMContentLoaded", start);
  else
    start();
})();
