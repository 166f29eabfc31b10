// Keeps the game on the device for the next visit (sw.js), and mends a kept copy that turns out broken.
// The worker keeps only a version whose every file it checked, but a copy kept by an older worker, or
// spoilt on the device since, may still fail to start: then the page drops what is kept and loads once
// from the network, with nothing asked of the child. A second failure in a row is shown as one.
(function() {
  'use strict';
  var TRIED = 'pawvella-kept-copy-dropped';

  function session(action) {
    try {
      return action(window.sessionStorage);
    } catch (e) {
      return null;  // no storage for the visit: the page cannot tell a second try from a first
    }
  }

  var recovering = false;
  window.pawvellaKeep = {
    // The page's files did not start the game. True when the page drops the kept copy and loads again
    // (the caller shows nothing), false when that cannot help: the files came from the network already,
    // there is no network to load them from, or this is the try after a drop.
    broken: function(what) {
      if (recovering) return true;
      var kept = navigator.serviceWorker && navigator.serviceWorker.controller;
      if (!kept || navigator.onLine === false || session(function(s) { return s.getItem(TRIED); }) !== null) {
        return false;
      }
      if (session(function(s) { s.setItem(TRIED, String(what)); return true; }) === null) return false;
      recovering = true;
      console.log('[page] the kept copy of the game is broken (' + what + '): loading it from the network');
      navigator.serviceWorker.getRegistrations().then(function(registrations) {
        return Promise.all(registrations.map(function(r) { return r.unregister(); }));
      }).then(function() {
        return caches.keys();
      }).then(function(names) {
        return Promise.all(names.filter(function(n) { return n.indexOf('pawvella-') === 0; })
          .map(function(n) { return caches.delete(n); }));
      }).catch(function(error) {
        console.log('[page] the kept copy could not all be dropped: ' + error);
      }).then(function() {
        location.reload();
      });
      return true;
    },
    // The game started: a later failure in this tab may be mended again.
    started: function() {
      session(function(s) { s.removeItem(TRIED); });
    },
  };

  // The program's own script broken (a page of some other site in its place) stops before it can say
  // so; the data package's loader, when it finds the package is not the one it packed, throws where
  // nothing catches it (in a promise, once the program's code is in).
  function started() {
    return window.pawvella && window.pawvella.ready;
  }
  window.addEventListener('error', function(event) {
    if (/\/pawvella\.js$/.test(event.filename || '') && !started()) {
      window.pawvellaKeep.broken('pawvella.js: ' + event.message);
    }
  });
  window.addEventListener('unhandledrejection', function(event) {
    var reason = String(event.reason && event.reason.message || event.reason);
    if (/^pawvella\.data: /.test(reason) && !started()) window.pawvellaKeep.broken(reason);
  });

  // Registered once the page has loaded, so that keeping the files never competes with the game's own
  // start.
  if ('serviceWorker' in navigator) {
    addEventListener('load', function() {
      // Nor for a page held in another site's frame, which starts nothing (pawvella-page.js).
      if (recovering || (window.pawvellaPage && window.pawvellaPage.failure === 'framed')) return;
      // It keeps the pictures of the density this page fetched (pawvella-pre.js), not the other one.
      var density = window.pawvella && window.pawvella.density === 'hd' ? 'hd' : 'sd';
      navigator.serviceWorker.register('sw.js?density=' + density).catch(function(error) {
        console.log('[page] the game cannot be kept for offline play: ' + error);
      });
    });
  }
})();
