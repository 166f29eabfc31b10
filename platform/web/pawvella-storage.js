// The writable folder (/data: the sound switch, the first-launch values) kept in the browser's
// IndexedDB between visits. Runs before the program's runtime, in its scope, beside pawvella-pre.js.
//
// The runtime's own IndexedDB file system stopped the program when the browser had no IndexedDB,
// reported a full store as success (its error handlers read an error that is not there, and stop the
// store from failing at all), and wrote any record it found wherever its path pointed, outside the
// folder too. This keeps the same database layout, so what earlier visits stored is read as it was:
// database "/data", version 21, store "FILE_DATA" with a "timestamp" index, one record a path:
// {timestamp: Date, mode: number, contents: Uint8Array (files only)}.
var PawStorage = (function() {
  var DATABASE_VERSION = 21;
  var STORE = 'FILE_DATA';
  var DIRECTORY = 0x4000;  // S_IFDIR
  var TYPE_MASK = 0xF000;  // S_IFMT

  function describe(error) {
    if (!error) return 'unknown error';
    return (error.name || 'Error') + (error.message ? ': ' + error.message : '');
  }

  // The path itself when it names something inside `folder` as it stands: no ".." or "." parts, no
  // doubled slashes. A record under any other name did not come from this page.
  function inside(folder, path) {
    if (typeof path !== 'string' || path.lastIndexOf(folder + '/', 0) !== 0) return false;
    var parts = path.substring(folder.length + 1).split('/');
    return parts.every(function(part) { return part !== '' && part !== '.' && part !== '..'; });
  }

  function openDatabase(name) {
    return new Promise(function(resolve, reject) {
      var factory = typeof indexedDB !== 'undefined' ? indexedDB : null;
      if (!factory) {
        reject(new Error('this browser has no IndexedDB'));
        return;
      }
      var request;
      try {
        request = factory.open(name, DATABASE_VERSION);
      } catch (error) {
        reject(error);  // a browser that refuses storage to this page (a sandboxed frame, say) throws
        return;
      }
      request.onupgradeneeded = function() {
        var db = request.result;
        var store = db.objectStoreNames.contains(STORE) ? request.transaction.objectStore(STORE)
                                                         : db.createObjectStore(STORE);
        if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', {unique: false});
      };
      request.onsuccess = function() { resolve(request.result); };
      request.onerror = function(event) {
        event.preventDefault();
        reject(request.error);
      };
      request.onblocked = function() { reject(new Error('another tab holds an older version of the store')); };
    });
  }

  // Every file and folder under `folder` in the program's file system, by path, with its time (ms).
  function walk(folder) {
    var found = {};
    (function visit(path) {
      FS.readdir(path).forEach(function(name) {
        if (name === '.' || name === '..') return;
        var child = path + '/' + name;
        var stat = FS.stat(child);
        found[child] = {mode: stat.mode, time: stat.mtime.getTime()};
        if ((stat.mode & TYPE_MASK) === DIRECTORY) visit(child);
      });
    })(folder);
    return found;
  }

  function transactionDone(transaction) {
    return new Promise(function(resolve, reject) {
      transaction.oncomplete = function() { resolve(); };
      // A full store fails the request, then aborts the transaction with the reason.
      transaction.onerror = function(event) { event.preventDefault(); };
      transaction.onabort = function() { reject(transaction.error || new Error('the store was aborted')); };
    });
  }

  /// The folder `folder` kept in IndexedDB. `log` takes one line. `load()` fills the folder from what
  /// earlier visits stored (resolves either way: without a store the folder lasts for this visit);
  /// `store()` writes what changed since, resolving to true when it is kept and false (logged) when not.
  function Folder(folder, log) {
    this.folder = folder;
    this.log = log;
    this.db = null;
    this.kept = {};  // path -> time (ms) of what the store holds, as far as this page knows
    this.toldUnavailable = false;
  }

  Folder.prototype.load = function() {
    var self = this;
    return openDatabase(self.folder).then(function(db) {
      self.db = db;
      var transaction = db.transaction([STORE], 'readonly');
      var records = [];
      var read = new Promise(function(resolve, reject) {
        var cursorRequest = transaction.objectStore(STORE).openCursor();
        cursorRequest.onsuccess = function() {
          var cursor = cursorRequest.result;
          if (!cursor) {
            resolve();
            return;
          }
          records.push([cursor.key, cursor.value]);
          cursor.continue();
        };
        cursorRequest.onerror = function(event) {
          event.preventDefault();
          reject(cursorRequest.error);
        };
      });
      return read.then(function() { return transactionDone(transaction); }).then(function() {
        self.restore(records);
      });
    }).catch(function(error) {
      self.db = null;
      self.toldUnavailable = true;
      self.log('[storage] the browser keeps nothing of this visit (' + describe(error) +
               '): the settings last until the page is closed');
    });
  };

  Folder.prototype.restore = function(records) {
    var self = this;
    // Folders before the files in them.
    records.sort(function(a, b) { return String(a[0]) < String(b[0]) ? -1 : 1; });
    records.forEach(function(record) {
      var path = record[0], entry = record[1];
      if (!inside(self.folder, path) || !entry || typeof entry.mode !== 'number') {
        self.log('[storage] left out a stored record that is not a file of ' + self.folder + ': ' + String(path));
        return;
      }
      try {
        if ((entry.mode & TYPE_MASK) === DIRECTORY) {
          if (!FS.analyzePath(path).exists) FS.mkdir(path, entry.mode & 0x1FF);
        } else {
          FS.writeFile(path, entry.contents instanceof Uint8Array ? entry.contents : new Uint8Array(0));
          FS.chmod(path, entry.mode & 0x1FF);
        }
        var time = entry.timestamp instanceof Date ? entry.timestamp.getTime() : Date.now();
        FS.utime(path, time, time);
        self.kept[path] = time;
      } catch (error) {
        self.log('[storage] cannot restore ' + path + ': ' + describe(error));
      }
    });
  };

  Folder.prototype.store = function() {
    var self = this;
    if (!self.db) {
      if (!self.toldUnavailable) {
        self.toldUnavailable = true;
        self.log('[storage] cannot keep ' + self.folder + ': no store');
      }
      return Promise.resolve(false);
    }
    var now;
    try {
      now = walk(self.folder);
    } catch (error) {
      self.log('[storage] cannot read ' + self.folder + ': ' + describe(error));
      return Promise.resolve(false);
    }
    var changed = Object.keys(now).filter(function(path) { return self.kept[path] !== now[path].time; });
    var gone = Object.keys(self.kept).filter(function(path) { return !(path in now); });
    if (!changed.length && !gone.length) return Promise.resolve(true);
    var transaction;
    try {
      transaction = self.db.transaction([STORE], 'readwrite');
      var store = transaction.objectStore(STORE);
      changed.forEach(function(path) {
        var entry = {timestamp: new Date(now[path].time), mode: now[path].mode};
        if ((now[path].mode & TYPE_MASK) !== DIRECTORY) entry.contents = FS.readFile(path);
        store.put(entry, path);
      });
      gone.forEach(function(path) { store.delete(path); });
    } catch (error) {
      self.log('[storage] cannot store ' + self.folder + ': ' + describe(error));
      return Promise.resolve(false);
    }
    return transactionDone(transaction).then(function() {
      changed.forEach(function(path) { self.kept[path] = now[path].time; });
      gone.forEach(function(path) { delete self.kept[path]; });
      return true;
    }, function(error) {
      // What the store holds is as before: the next change tries every file again.
      self.log('[storage] cannot store ' + self.folder + ': ' + describe(error));
      return false;
    });
  };

  return {Folder: Folder, inside: inside, describe: describe};
})();
