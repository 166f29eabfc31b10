// The page's side of a lost WebGL context: the browser may take it away with everything in it (a tablet
// does to a page in the background, a GPU reset does to any page). The page asks for it back; the program
// holds the game still meanwhile and draws it again, at the same screen, once it is back. When it does not
// come back, there is nothing of the game's to draw with, so the page says so with a picture of its own:
// a tap on it reloads, and the game starts again from what the browser has stored (the settings, the
// album). Runs before the program's runtime, after pawvella-pre.js.
(function() {
  // How long the page waits, while it is shown, before saying the picture is gone.
  var kWaitMilliseconds = 3000;
  var canvas = document.getElementById('canvas');
  var state = {lost: false, losses: 0, restores: 0, pictureShown: false};
  window.pawvella.context = state;
  var timer = null;
  var cover = null;

  function log(text) { Module['print']('[page] ' + text); }

  function drawPicture(surface) {
    var ratio = window.devicePixelRatio || 1;
    var width = Math.max(1, Math.round(innerWidth * ratio)), height = Math.max(1, Math.round(innerHeight * ratio));
    surface.width = width;
    surface.height = height;
    var g = surface.getContext('2d');
    g.fillStyle = '#8fd3f4';
    g.fillRect(0, 0, width, height);
    // A round button with the arrow of starting again, as large as a child's hand on any screen.
    var radius = Math.min(width, height) * 0.2, x = width / 2, y = height / 2;
    g.fillStyle = '#ffffff';
    g.beginPath();
    g.arc(x, y, radius, 0, 2 * Math.PI);
    g.fill();
    g.strokeStyle = '#f28a2e';
    g.lineWidth = radius * 0.18;
    g.lineCap = 'round';
    g.beginPath();
    g.arc(x, y, radius * 0.55, -0.35 * Math.PI, 1.35 * Math.PI);
    g.stroke();
    var tipX = x + radius * 0.55 * Math.cos(-0.35 * Math.PI), tipY = y + radius * 0.55 * Math.sin(-0.35 * Math.PI);
    g.fillStyle = '#f28a2e';
    g.beginPath();
    g.moveTo(tipX + radius * 0.3, tipY - radius * 0.05);
    g.lineTo(tipX - radius * 0.12, tipY - radius * 0.28);
    g.lineTo(tipX - radius * 0.02, tipY + radius * 0.25);
    g.closePath();
    g.fill();
  }

  function showPicture() {
    timer = null;
    if (!state.lost || cover) return;
    cover = document.createElement('canvas');
    cover.id = 'pawvella-context-lost';
    cover.setAttribute('role', 'button');
    cover.setAttribute('aria-label', 'The game stopped drawing. Tap to start it again.');
    var style = cover.style;
    style.position = 'fixed';
    style.left = '0';
    style.top = '0';
    style.width = '100vw';
    style.height = '100vh';
    style.zIndex = '10';
    style.touchAction = 'none';
    drawPicture(cover);
    cover.addEventListener('click', function() { location.reload(); });
    document.body.appendChild(cover);
    state.pictureShown = true;
    log('the WebGL context did not come back: the page shows its own picture');
  }

  function hidePicture() {
    if (timer !== null) clearTimeout(timer);
    timer = null;
    if (cover) cover.remove();
    cover = null;
    state.pictureShown = false;
  }

  // The wait counts only while the page is shown: a page in the background gets its context back
  // when it is shown again.
  function waitWhileShown() {
    if (timer !== null) clearTimeout(timer);
    timer = null;
    if (state.lost && !document.hidden && !cover) timer = setTimeout(showPicture, kWaitMilliseconds);
  }

  canvas.addEventListener('webglcontextlost', function(event) {
    // Only a page that prevents the default is given the context back.
    event.preventDefault();
    state.lost = true;
    ++state.losses;
    waitWhileShown();
  }, true);
  canvas.addEventListener('webglcontextrestored', function() {
    state.lost = false;
    ++state.restores;
    hidePicture();
  }, true);
  document.addEventListener('visibilitychange', waitWhileShown);
  addEventListener('resize', function() { if (cover) drawPicture(cover); });

  Module.pageContext = {
    // The program draws in the context given back.
    back: function() { log('the game draws again in a new WebGL context'); },
  };
})();
