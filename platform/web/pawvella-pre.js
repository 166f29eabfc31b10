// Starts the program in the page: its command line, the files a test hands it, the stored folder, the
// browser's decoding of the packaged pictures and sounds, and what the page offers a test
// (window.pawvella, window.pawvellaAudio). Runs before the program's runtime, in its scope.
(function() {
  // The page's address is anyone's to write, so it gives the program nothing: a link must not be able to
  // play a script, trace into the stored folder or fill it with screenshots. A test hands its options
  // over as window.pawvellaTest = {arguments: [...], files: [same-origin paths]}, from a script its
  // browser runs ahead of the page's own; in the page a child opens nothing else can set it (its policy
  // runs no script but the site's own files, and it refuses other sites' frames).
  var test = window.pawvellaTest || {};
  // The page's folders first; a test's own arguments come after and win. A page cannot close itself, so
  // agreeing to the exit question closes the question and home stays.
  var args = ['--assets', '/assets/', '--data-dir', '/data/', '--pictures-dir', '/pictures', '--noquit'];
  // The system's wish for less motion (a setting many children who are unsettled by it have on).
  if (window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches) args.push('--reduced-motion');
  (test.arguments || []).forEach(function(argument) { args.push(String(argument)); });
  Module['arguments'] = args;
  Module['canvas'] = document.getElementById('canvas');
  var shell = window.pawvellaPage || {progress: function() {}, shown: function() {}, failed: function() {}};

  var AudioContextClass = window.AudioContext || window.webkitAudioContext;
  var audioContext = new AudioContextClass();
  var output = audioContext.createGain();
  output.connect(audioContext.destination);
  var audio = {context: audioContext, output: output, onChange: null};
  window.pawvellaAudio = {context: audioContext, output: output};

  var log = [];
  function logLine(text) {
    log.push(text);
    console.log(text);
  }
  Module['print'] = logLine;
  Module['printErr'] = logLine;
  // A trap in the program (or an abort) ends the run where a test can see it, as a crash would natively.
  // Before the first frame that means a file did not come in whole (the data package's loader throws).
  function stopped(what) {
    // Before the first frame that is a file that did not come whole; a kept copy gets one more try.
    var ready = window.pawvella && window.pawvella.ready;
    if (!ready && window.pawvellaKeep && window.pawvellaKeep.broken(what)) return;
    logLine('[page] the program stopped: ' + what);
    if (window.pawvella && window.pawvella.status === null) window.pawvella.status = 134;
    if (!window.pawvella || !window.pawvella.ready) shell.failed('files');
  }

  // How much of the two large files is in, for the page's bar: the data package's loader reports its
  // bytes as a status line; the program's own code is fetched here, counted as it streams in and
  // compiled while it does.
  Module['setStatus'] = function(text) {
    var bytes = /\((\d+)\/(\d+)\)/.exec(text);
    if (bytes) shell.progress('pawvella.data', Number(bytes[1]), Number(bytes[2]));
  };
  Module['instantiateWasm'] = function(imports, receive) {
    fetch('pawvella.wasm', {credentials: 'same-origin'}).then(function(response) {
      if (!response.ok) throw new Error('pawvella.wasm: ' + response.status + ' ' + response.statusText);
      var size = Number(response.headers.get('Content-Length')) || 0;
      var compiled;
      if (response.body && WebAssembly.instantiateStreaming) {
        var reader = response.body.getReader();
        var bytesIn = 0;
        var counted = new ReadableStream({
          pull: function(controller) {
            return reader.read().then(function(part) {
              if (part.done) {
                controller.close();
                return;
              }
              bytesIn += part.value.byteLength;
              shell.progress('pawvella.wasm', bytesIn, size);
              controller.enqueue(part.value);
            });
          },
        });
        compiled = WebAssembly.instantiateStreaming(
          new Response(counted, {headers: {'Content-Type': 'application/wasm'}}), imports);
      } else {
        compiled = response.arrayBuffer().then(function(bytes) {
          shell.progress('pawvella.wasm', bytes.byteLength, bytes.byteLength);
          return WebAssembly.instantiate(bytes, imports);
        });
      }
      return compiled;
    }).then(function(result) {
      receive(result.instance, result.module);
    }, function(error) {
      // A kept copy whose program does not compile is mended by pawvella-keep.js.
      if (window.pawvellaKeep && window.pawvellaKeep.broken('pawvella.wasm: ' + error)) return;
      logLine('[page] cannot start the program: ' + error);
      shell.failed('files');
    });
    return {};
  };
  Module['onAbort'] = function(what) { stopped('abort ' + what); };
  window.addEventListener('error', function(event) { stopped(event.message || String(event.error)); });
  // The data package's loader finds a package that is not the one packed inside a promise.
  window.addEventListener('unhandledrejection', function(event) {
    var reason = String(event.reason && event.reason.message || event.reason);
    if (/^pawvella\.data: /.test(reason)) stopped(reason);
  });

  // Whether this browser gives a WebGL context to any canvas (asked only once the program found none).
  function webglAtAll() {
    try {
      return !!document.createElement('canvas').getContext('webgl');
    } catch (e) {
      return false;
    }
  }

  var pictures = new Map();
  var sounds = new Map();
  var scratch = null;

  function normalise(path) { return path.replace(/\/+/g, '/'); }

  // Every sound asked of the browser once, decoded or not, so a clip the program asks for while its
  // decode is under way is not decoded twice.
  var decoding = new Set();
  function decodeSound(path) {
    if (decoding.has(path)) return true;
    var bytes;
    try {
      bytes = FS.readFile(path);
    } catch (e) {
      return false;
    }
    decoding.add(path);
    // decodeAudioData takes the buffer away, so it gets a copy of the file's bytes.
    audioContext.decodeAudioData(bytes.slice().buffer).then(function(buffer) {
      sounds.set(path, buffer);
      if (audio.onChange) audio.onChange();
    }, function() {
      logLine('[sound] the browser cannot decode ' + path);
    });
    return true;
  }

  // The browser decodes a packaged picture when the program first draws it, and may let the decoded
  // pixels go and decode again later: the page keeps only the image elements (the compressed files).
  // The program reads a picture's pixels at once when it asks for them, so `main` waits for the image
  // elements of what the home screen (and a notice over it) draws; the rest load behind its first
  // frame, and the program takes no second step before they are all in (see picturesIn).
  var firstScreen = /^\/assets\/([^/]+\.png|[sh]d\/(home\/.*|common\/.*|bg\/home_bg\.jpg))$/;
  var laterPictures = [];
  var picturesLoading = 0;
  function loadPicture(bytes, name, loaded) {
    ++picturesLoading;
    var url = URL.createObjectURL(new Blob([bytes], {type: /\.png$/i.test(name) ? 'image/png' : 'image/jpeg'}));
    var picture = new Image();
    var path = normalise(name);
    picture.onload = function() {
      pictures.set(path, picture);
      --picturesLoading;
      if (loaded) loaded();
    };
    picture.onerror = function() {
      logLine('[image] the browser cannot decode ' + name);
      URL.revokeObjectURL(url);
      --picturesLoading;
      if (loaded) loaded();
    };
    picture.src = url;
  }
  var picturePlugin = {
    canHandle: function(name) { return /\.(png|jpe?g)$/i.test(name); },
    handle: function(bytes, name, onload) {
      if (firstScreen.test(normalise(name))) {
        loadPicture(bytes, name, function() { onload(bytes); });
      } else {
        ++picturesLoading;
        laterPictures.push([bytes, name]);
        onload(bytes);
      }
    },
  };
  function loadLaterPictures() {
    var waiting = laterPictures;
    laterPictures = [];
    picturesLoading -= waiting.length;
    waiting.forEach(function(picture) { loadPicture(picture[0], picture[1], null); });
  }
  // Sounds are decoded once the first frame shows, so that they never hold the program's start; a
  // clip the program asks for before then is decoded at once. A silent run (--nosound) decodes none.
  var silent = args.some(function(argument) { return /^--nosound(=yes)?$/.test(argument); });
  var laterSounds = [];
  var soundPlugin = {
    canHandle: function(name) { return /\.mp3$/i.test(name); },
    handle: function(bytes, name, onload) {
      onload(bytes);
      if (!silent) laterSounds.push(normalise(name));
    },
  };
  function decodeLaterSounds() {
    laterSounds.forEach(decodeSound);
    laterSounds = [];
  }
  Module['preloadPlugins'] = [picturePlugin, soundPlugin];

  // Browsers keep sound off until the player touches the page; the first touch or key turns it on. Sound
  // can also be cut from outside while the page shows (a phone call, a voice assistant: iOS calls the
  // state "interrupted"), so every touch or key asks for it again whenever it is not running. Only from
  // the player's own gesture: a browser lets no timer start sound.
  var gestures = ['pointerup', 'touchend', 'mousedown', 'keydown'];
  function unlock() {
    if (document.hidden || audioContext.state === 'running' || audioContext.state === 'closed') return;
    audioContext.resume().catch(function(error) { logLine('[sound] the browser keeps the sound off: ' + error); });
  }
  gestures.forEach(function(name) { document.addEventListener(name, unlock, true); });
  audioContext.addEventListener('statechange', function() {
    if (audio.onChange) audio.onChange();
  });
  // A hidden page is silent (the game pauses its music too); coming back resumes only a sound that
  // had been unlocked.
  var unlocked = false;
  document.addEventListener('visibilitychange', function() {
    if (document.hidden) {
      unlocked = unlocked || audioContext.state === 'running';
      audioContext.suspend();
    } else if (unlocked) {
      audioContext.resume();
    }
  });

  // The phone's back (and the browser's) is the game's back key, with the questions Escape asks: the page
  // keeps one history entry of its own above the one it was opened at, and going back off it is a
  // press of the key. The entry is put back at the next touch or key, not at once: a browser lets a
  // page's back button be held only by entries made at the player's own touch, and a second back
  // before it leaves the page, as the system back does from a question anywhere.
  var holdsBack = false;
  function holdBack() {
    if (holdsBack || !window.pawvella.ready) return;
    holdsBack = true;
    history.pushState({pawvella: 'back'}, '');
  }
  ['pointerup', 'touchend', 'mouseup', 'keyup'].forEach(function(name) {
    document.addEventListener(name, holdBack, true);
  });
  window.addEventListener('popstate', function(event) {
    if (!holdsBack || (event.state && event.state.pawvella)) return;
    holdsBack = false;
    window.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape', code: 'Escape'}));
  });

  // The stored folder goes to IndexedDB at the end of every turn of the page in which the program wrote
  // a file in it: one store at a time, and one more if something changed during it.
  var storedFolder = new PawStorage.Folder('/data', logLine);
  var syncing = false, changedAgain = false;
  function syncStorage() {
    if (syncing) {
      changedAgain = true;
      return;
    }
    syncing = true;
    storedFolder.store().then(function() {
      syncing = false;
      if (changedAgain) {
        changedAgain = false;
        setTimeout(syncStorage, 0);
      }
    });
  }
  var syncQueued = false;
  function noteChange(path) {
    if (path && path.lastIndexOf(albumFolder, 0) === 0) {
      if (!knowPicture(path)) forgetIfRemoved(path);
      return;
    }
    if (path && path.lastIndexOf(smallFolder, 0) === 0) knowPicture(path);
    if (!path || path.lastIndexOf('/data/', 0) !== 0 || syncQueued) return;
    syncQueued = true;
    setTimeout(function() {
      syncQueued = false;
      syncStorage();
    }, 0);
  }

  // The album's photos lie in the program's pictures folder while the page is open, each one as the
  // album store keeps it: a photo deleted there (the game asks a grown-up first) leaves the store too.
  var albumFolder = '/pictures/Pawvella/';
  var photoName = /^[0-9]{1,20}\.jpg$/;
  // The album's pictures are the program's files, read by the browser's codec from their image elements
  // as the packaged ones are (kept compressed): each photo and each small picture once it is written,
  // dropped once it is removed. False when nothing is at the path.
  var smallFolder = '/data/album/';
  function knowPicture(path) {
    var name = path.substring(path.lastIndexOf('/') + 1);
    var old = pictures.get(path);
    if (old) URL.revokeObjectURL(old.src);
    pictures.delete(path);
    if (!photoName.test(name) || !FS.analyzePath(path).exists) return false;
    loadPicture(FS.readFile(path), path, null);
    return true;
  }
  function knowPicturesIn(folder) {
    if (!FS.analyzePath(folder).exists) return;
    FS.readdir(folder).forEach(function(name) { if (photoName.test(name)) knowPicture(folder + name); });
  }
  function forgetIfRemoved(path) {
    var name = path.substring(albumFolder.length);
    if (!photoName.test(name) || FS.analyzePath(path).exists || typeof indexedDB === 'undefined') return;
    openAlbum().then(function(db) {
      var transaction = db.transaction('photos', 'readwrite');
      transaction.objectStore('photos').delete(name);
      transaction.onerror = function(event) {
        event.preventDefault();
        logLine('[album] cannot forget ' + name + ': ' + PawStorage.describe(transaction.error));
      };
    }).catch(function(error) { logLine('[album] cannot forget ' + name + ': ' + PawStorage.describe(error)); });
  }
  // Before the program starts: the photos of earlier visits, back in its pictures folder. A record that
  // is not a photo of ours (another name, no picture) is left out and said.
  function restoreAlbum() {
    if (typeof indexedDB === 'undefined') return Promise.resolve();
    return openAlbum().then(function(db) {
      return new Promise(function(resolve, reject) {
        var request = db.transaction('photos').objectStore('photos').getAll();
        request.onsuccess = function() { resolve(request.result || []); };
        request.onerror = function(event) {
          event.preventDefault();
          reject(request.error);
        };
      });
    }).then(function(records) {
      FS.mkdirTree(albumFolder);
      return Promise.all(records.map(function(record) {
        var name = record && record.name;
        var photo = record && record.photo;
        var bytes = photo instanceof ArrayBuffer ? Promise.resolve(photo) : photo instanceof Blob ? photo.arrayBuffer() : null;
        if (typeof name !== 'string' || !photoName.test(name) || !bytes) {
          logLine('[album] leaving out a record that is not a photo: ' + String(name).substring(0, 40));
          return null;
        }
        return bytes.then(function(buffer) {
          FS.writeFile(albumFolder + name, new Uint8Array(buffer));
          knowPicture(albumFolder + name);
        });
      }));
    }).catch(function(error) {
      album = null;
      logLine('[album] cannot read the album: ' + PawStorage.describe(error));
    });
  }

  var album = null;
  function openAlbum() {
    if (album) return album;
    album = new Promise(function(resolve, reject) {
      var request = indexedDB.open('pawvella-album', 1);
      request.onupgradeneeded = function() { request.result.createObjectStore('photos', {keyPath: 'name'}); };
      request.onsuccess = function() { resolve(request.result); };
      request.onerror = function() { reject(request.error); };
    });
    return album;
  }
  // A browser under storage pressure may empty a site's storage unless the site's storage is kept for
  // good. Asked once a photo is in the album, where the browser decides without asking anyone (blink and
  // webkit decide by themselves; gecko asks with a prompt, which a child must not meet, so there it is
  // asked only of the installed app, which a grown-up chose to install).
  var askedToKeep = false;
  function askToKeepTheAlbum() {
    if (askedToKeep || !navigator.storage || !navigator.storage.persist) return;
    askedToKeep = true;
    var installed = window.matchMedia && window.matchMedia('(display-mode: standalone)').matches;
    var prompts = typeof CSS !== 'undefined' && CSS.supports && CSS.supports('-moz-appearance', 'none');
    if (prompts && !installed) return;
    navigator.storage.persisted().then(function(already) {
      if (already) return true;
      return navigator.storage.persist();
    }).then(function(kept) {
      logLine('[storage] the browser ' + (kept ? 'keeps' : 'may empty') + ' this site\'s storage under pressure');
    }, function(error) { logLine('[storage] cannot ask to keep this site\'s storage: ' + error); });
  }

  // A parent finds the photo among the downloads by the game's name and the moment it was taken; the
  // album keeps the desktop's name, the milliseconds since 1970.
  function downloadName(name) {
    var taken = /^(\d+)\.jpg$/.exec(name);
    if (!taken) return name;
    var at = new Date(Number(taken[1]));
    var two = function(n) { return (n < 10 ? '0' : '') + n; };
    return 'Pawvella ' + at.getFullYear() + '-' + two(at.getMonth() + 1) + '-' + two(at.getDate()) + ' ' +
        two(at.getHours()) + '.' + two(at.getMinutes()) + '.' + two(at.getSeconds()) + '.jpg';
  }
  // The photo is the player's as a download. A share sheet would be the way into a tablet's photos, but
  // it offers every messaging and mail app on the device to a child with no grown-up asked.
  function download(name, blob) {
    var link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = downloadName(name);
    link.style.display = 'none';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function() { URL.revokeObjectURL(link.href); }, 60000);
  }

  Module.page = {
    audio: audio,
    pictures: pictures,
    sounds: sounds,
    normalise: normalise,
    decodeSound: decodeSound,
    scratchCanvas: function(width, height) {
      if (!scratch) scratch = document.createElement('canvas');
      if (scratch.width !== width) scratch.width = width;
      if (scratch.height !== height) scratch.height = height;
      return scratch;
    },
    // Keeps the photo in the album (the browser's storage) and then hands it to the player; resolves to
    // null when it is kept, or to the reason it is not (logged). A browser without IndexedDB has no
    // album: there the download alone is the photo's place.
    storePhoto: function(name, blob) {
      if (typeof indexedDB === 'undefined') {
        download(name, blob);
        return Promise.resolve(null);
      }
      // Kept as bytes, not as the Blob: a private window's store (WebKit's) refuses Blobs, and a refused
      // put must not pass for a kept photo.
      return Promise.all([openAlbum(), blob.arrayBuffer()]).then(function(opened) {
        var transaction = opened[0].transaction('photos', 'readwrite');
        var refused = null;
        var done = new Promise(function(resolve, reject) {
          transaction.oncomplete = function() {
            if (refused) reject(refused); else resolve();
          };
          transaction.onerror = function(event) { event.preventDefault(); };
          transaction.onabort = function() { reject(transaction.error || new Error('the album refused it')); };
        });
        var put = transaction.objectStore('photos').put({name: name, photo: opened[1], kept: Date.now()});
        put.onerror = function() { refused = put.error || new Error('the album refused it'); };
        return done;
      }).then(function() {
        download(name, blob);
        askToKeepTheAlbum();
        return null;
      }, function(error) {
        album = null;  // a later photo opens it again: the store may have room by then
        var reason = PawStorage.describe(error);
        logLine('[album] cannot keep ' + name + ' in the browser: ' + reason);
        return reason;
      });
    },
    firstFrame: function() {
      if (window.pawvella.ready) return;
      window.pawvella.ready = true;
      if (window.pawvellaKeep) window.pawvellaKeep.started();
      shell.shown();
      performance.mark('pawvella-first-frame');
      loadLaterPictures();
      decodeLaterSounds();
    },
    picturesIn: function() { return picturesLoading === 0; },
    // A program that ends before its first frame found no WebGL, or a broken file.
    ended: function(status) {
      window.pawvella.status = status;
      if (status !== 0 && !window.pawvella.ready) shell.failed(webglAtAll() ? 'files' : 'webgl');
    },
    storageChanged: noteChange,
  };

  window.pawvella = {
    status: null,
    ready: false,
    density: null,  // 'sd' or 'hd': the package of the pictures that have both, once chosen
    log: log,
    readFile: function(path) {
      try {
        var bytes = FS.readFile(path);
        var text = '';
        for (var i = 0; i < bytes.length; i += 0x8000) {
          text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        }
        return btoa(text);
      } catch (e) {
        return null;
      }
    },
    listDir: function(path) {
      try {
        return FS.readdir(path).filter(function(name) { return name !== '.' && name !== '..'; });
      } catch (e) {
        return null;
      }
    },
  };

  function fetchWhole(url, as) {
    return fetch(url).then(function(response) {
      if (!response.ok) throw new Error(url + ': ' + response.status + ' ' + response.statusText);
      if (as !== 'arrayBuffer' || !response.body) return response[as]();
      // Bytes, counted for the page's bar as they come.
      var size = Number(response.headers.get('Content-Length')) || 0;
      var reader = response.body.getReader();
      var parts = [], bytesIn = 0;
      function next() {
        return reader.read().then(function(part) {
          if (part.done) {
            var whole = new Uint8Array(bytesIn), at = 0;
            parts.forEach(function(bytes) { whole.set(bytes, at); at += bytes.byteLength; });
            return whole.buffer;
          }
          parts.push(part.value);
          bytesIn += part.value.byteLength;
          shell.progress(url, bytesIn, size);
          return next();
        });
      }
      return next();
    });
  }

  // Whether the program's first frame has 2000 pixels or more along a side, where it searches hd/ first
  // (GameApplication). The frame is the drawing buffer (WebPlatform): the page's size in device pixels,
  // or the --frame asked for, which fixed steps default to 640x960. An upright buffer is the frame's
  // shape; a wide one gets an upright frame of its whole height (ProgramRunner): either way the frame is
  // as high as the buffer, and no wider than it is high.
  function framesSearchHd() {
    var fixed = args.some(function(argument) { return /^--(headless|script)(=|$)/.test(argument); });
    var height = fixed ? 960 : Math.round(Module['canvas'].getBoundingClientRect().height * (window.devicePixelRatio || 1));
    args.forEach(function(argument, i) {
      var asked = /^--frame=(\d+)x(\d+)$/.exec(argument) ||
                  (argument === '--frame' ? /^(\d+)x(\d+)$/.exec(args[i + 1] || '') : null);
      if (asked) height = Number(asked[2]);
    });
    return height >= 2000;
  }

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function() {
    // The messages in the browser's language, as a desktop's locale would choose them.
    var language = (navigator.languages && navigator.languages[0]) || navigator.language || '';
    if (language) ENV['LANG'] = language.replace('-', '_') + '.UTF-8';

    FS.mkdir('/data');
    FS.mkdir('/pictures');
    FS.mkdir('/run');
    addRunDependency('pawvella-data');
    storedFolder.load().then(function() {
      knowPicturesIn(smallFolder);
      removeRunDependency('pawvella-data');
    });
    addRunDependency('pawvella-album');
    restoreAlbum().then(function() { removeRunDependency('pawvella-album'); });

    // The pictures that have an hd copy come in a package of each density; the page fetches the one
    // the program will search, and the program finds each such picture in one or the other.
    var density = framesSearchHd() ? 'hd' : 'sd';
    window.pawvella.density = density;
    var pictureDependency = 'pawvella-' + density;
    addRunDependency(pictureDependency);
    Promise.all([fetchWhole('pawvella-' + density + '.json', 'json'), fetchWhole('pawvella-' + density + '.data', 'arrayBuffer')])
      .then(function(parts) {
        var bytes = new Uint8Array(parts[1]);
        parts[0].files.forEach(function(file) {
          var folder = file.filename.substring(0, file.filename.lastIndexOf('/'));
          FS.mkdirTree(folder);
          FS.createPreloadedFile(folder, file.filename.substring(folder.length + 1),
                                 bytes.subarray(file.start, file.end), true, true, null, function() {
            logLine('[page] cannot read ' + file.filename + ' from the ' + density + ' pictures');
          });
        });
      }).catch(function(error) {
        logLine('[page] cannot fetch the ' + density + ' pictures: ' + error);
        shell.failed('files');
      }).finally(function() { removeRunDependency(pictureDependency); });

    // A test's files (of this origin alone), each as /run/ and its base name.
    (test.files || []).forEach(function(url) {
      url = String(url);
      if (new URL(url, location.href).origin !== location.origin) {
        logLine('[page] a test file must be of this site: ' + url);
        return;
      }
      var name = url.substring(url.lastIndexOf('/') + 1);
      var dependency = 'pawvella-file-' + url;
      addRunDependency(dependency);
      fetch(url).then(function(response) {
        if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
        return response.arrayBuffer();
      }).then(function(buffer) {
        FS.writeFile('/run/' + name, new Uint8Array(buffer));
      }).catch(function(error) {
        logLine('[page] cannot fetch ' + url + ': ' + error);
      }).finally(function() { removeRunDependency(dependency); });
    });
  });
})();
