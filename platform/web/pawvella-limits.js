// What the page holds in memory, for the memory test at the largest screens: a tablet's browser
// reloads a tab that holds too much. Runs before the program's runtime, in its scope, after
// pawvella-pre.js.
(function() {
  // The pictures the game has read, each decoded by the browser then: it may keep their pixels.
  var decoded = new Set();
  Module.pageMemory = {decoded: decoded};
  function bytes(picture) { return picture.naturalWidth * picture.naturalHeight * 4; }
  window.pawvella.memory = function() {
    var read = 0, all = 0;
    decoded.forEach(function(picture) { read += bytes(picture); });
    Module.page.pictures.forEach(function(picture) { all += bytes(picture); });
    return {heap: HEAP8.buffer.byteLength, decoded: read, decodedCount: decoded.size, allPictures: all,
            pictureCount: Module.page.pictures.size};
  };
})();
