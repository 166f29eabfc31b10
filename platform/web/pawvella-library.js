// What the page does for the program (declared in PageFunctions.h): sound through Web Audio, pictures
// through the browser's codecs, the album, and the run's news for the page. The state shared with the
// start-up script (pawvella-pre.js) lives on Module.page.
mergeInto(LibraryManager.library, {
  $pawSound__deps: ['$FS'],
  $pawSound: {
    clips: {},
    nextClip: 1,
    music: null,
    musicGain: null,
    channels: [],
    // The page's one context and its final node, made before the program starts (pawvella-pre.js).
    context: function() { return Module.page.audio.context; },
    running: function() { return pawSound.context().state === 'running'; },
    buffer: function(clip) {
      var c = pawSound.clips[clip];
      return c ? Module.page.sounds.get(c.path) : null;
    },
    channel: function(index) {
      var ch = pawSound.channels[index];
      if (!ch) {
        var context = pawSound.context();
        ch = pawSound.channels[index] = {gain: context.createGain(), pan: context.createStereoPanner(),
                                          source: null, clip: 0, loop: false, paused: false, offset: 0, startedAt: 0};
        ch.gain.connect(ch.pan);
        ch.pan.connect(Module.page.audio.output);
      }
      return ch;
    },
    // Starts `buffer` into `node` at `offset` seconds; `ended` runs when a one-shot play ends by itself.
    start: function(buffer, node, loop, offset, ended) {
      var context = pawSound.context();
      var source = context.createBufferSource();
      source.buffer = buffer;
      source.loop = loop;
      source.connect(node);
      source.onended = ended;
      source.start(0, buffer.duration > 0 ? offset % buffer.duration : 0);
      return source;
    },
    stopSource: function(source) {
      if (!source) return;
      source.onended = null;
      try { source.stop(); } catch (e) {}
      source.disconnect();
    },
    // Where a playing source has got to, for pausing.
    position: function(holder) {
      var buffer = holder.source && holder.source.buffer;
      if (!buffer || !(buffer.duration > 0)) return 0;
      return (pawSound.context().currentTime - holder.startedAt) % buffer.duration;
    },
    // The music starts once everything it needs is there: its sound decoded, the sound unlocked, not
    // paused. Called again whenever one of those changes.
    startMusic: function() {
      var m = pawSound.music;
      if (!m || !m.playing || m.paused || m.source || !pawSound.running()) return;
      var buffer = pawSound.buffer(m.clip);
      if (!buffer) return;
      m.source = pawSound.start(buffer, pawSound.musicGain, m.loop, m.offset, function() {
        m.source = null;
        m.playing = false;
      });
      m.startedAt = pawSound.context().currentTime - m.offset;
    },
  },

  pawAudioOpen__deps: ['$pawSound'],
  pawAudioOpen: function() {
    var context = pawSound.context();
    pawSound.musicGain = context.createGain();
    pawSound.musicGain.connect(Module.page.audio.output);
    Module.page.audio.onChange = function() { pawSound.startMusic(); };
  },

  pawAudioLoadClip__deps: ['$pawSound'],
  pawAudioLoadClip: function(pathPointer) {
    var path = Module.page.normalise(UTF8ToString(pathPointer));
    if (!Module.page.sounds.has(path) && !Module.page.decodeSound(path)) return 0;
    var handle = pawSound.nextClip++;
    pawSound.clips[handle] = {path: path};
    return handle;
  },
  pawAudioFreeClip__deps: ['$pawSound'],
  pawAudioFreeClip: function(clip) { delete pawSound.clips[clip]; },

  pawAudioPlayMusic__deps: ['$pawSound'],
  pawAudioPlayMusic: function(clip, loop) {
    if (pawSound.music) pawSound.stopSource(pawSound.music.source);
    pawSound.music = {clip: clip, loop: !!loop, playing: true, paused: false, source: null, offset: 0, startedAt: 0};
    pawSound.startMusic();
  },
  pawAudioStopMusic__deps: ['$pawSound'],
  pawAudioStopMusic: function() {
    if (!pawSound.music) return;
    pawSound.stopSource(pawSound.music.source);
    pawSound.music = null;
  },
  pawAudioPauseMusic__deps: ['$pawSound'],
  pawAudioPauseMusic: function(paused) {
    var m = pawSound.music;
    if (!m || !m.playing) return;
    if (paused && !m.paused) {
      if (m.source) m.offset = pawSound.position(m);
      pawSound.stopSource(m.source);
      m.source = null;
      m.paused = true;
    } else if (!paused && m.paused) {
      m.paused = false;
      pawSound.startMusic();
    }
  },
  pawAudioIsMusicPlaying__deps: ['$pawSound'],
  pawAudioIsMusicPlaying: function() { return pawSound.music && pawSound.music.playing ? 1 : 0; },
  pawAudioSetMusicVolume__deps: ['$pawSound'],
  pawAudioSetMusicVolume: function(volume) { pawSound.musicGain.gain.value = volume; },

  pawAudioIsChannelBusy__deps: ['$pawSound'],
  pawAudioIsChannelBusy: function(index) {
    var ch = pawSound.channels[index];
    return ch && (ch.source || ch.paused) ? 1 : 0;
  },
  pawAudioPlayOnChannel__deps: ['$pawSound'],
  pawAudioPlayOnChannel: function(index, clip, loop) {
    var ch = pawSound.channel(index);
    pawSound.stopSource(ch.source);
    ch.source = null;
    ch.paused = false;
    ch.clip = clip;
    ch.loop = !!loop;
    var buffer = pawSound.buffer(clip);
    // Before the first touch the browser plays nothing: an effect then belongs to a moment that is
    // over, so it is let go rather than heard late. A sound still being decoded is the same.
    if (!buffer || !pawSound.running()) return;
    ch.offset = 0;
    ch.startedAt = pawSound.context().currentTime;
    ch.source = pawSound.start(buffer, ch.gain, ch.loop, 0, function() { ch.source = null; });
  },
  pawAudioStopChannel__deps: ['$pawSound'],
  pawAudioStopChannel: function(index) {
    pawSound.channels.forEach(function(ch, i) {
      if (index >= 0 && i !== index) return;
      pawSound.stopSource(ch.source);
      ch.source = null;
      ch.paused = false;
    });
  },
  pawAudioSetChannelVolume__deps: ['$pawSound'],
  pawAudioSetChannelVolume: function(index, volume) { pawSound.channel(index).gain.gain.value = volume; },
  pawAudioSetChannelPan__deps: ['$pawSound'],
  pawAudioSetChannelPan: function(index, pan) { pawSound.channel(index).pan.pan.value = pan; },
  pawAudioPauseChannels__deps: ['$pawSound'],
  pawAudioPauseChannels: function(paused) {
    pawSound.channels.forEach(function(ch) {
      if (paused && ch.source) {
        ch.offset = pawSound.position(ch);
        pawSound.stopSource(ch.source);
        ch.source = null;
        ch.paused = true;
      } else if (!paused && ch.paused) {
        ch.paused = false;
        var buffer = pawSound.buffer(ch.clip);
        if (!buffer || !pawSound.running()) return;
        ch.startedAt = pawSound.context().currentTime - ch.offset;
        ch.source = pawSound.start(buffer, ch.gain, ch.loop, ch.offset, function() { ch.source = null; });
      }
    });
  },

  pawPictureSize: function(pathPointer, widthPointer, heightPointer) {
    var picture = Module.page.pictures.get(Module.page.normalise(UTF8ToString(pathPointer)));
    if (!picture || !picture.naturalWidth) return 0;
    HEAP32[widthPointer >> 2] = picture.naturalWidth;
    HEAP32[heightPointer >> 2] = picture.naturalHeight;
    return 1;
  },
  pawPictureRead: function(pathPointer, rgba) {
    var picture = Module.page.pictures.get(Module.page.normalise(UTF8ToString(pathPointer)));
    var canvas = Module.page.scratchCanvas(picture.naturalWidth, picture.naturalHeight);
    var context = canvas.getContext('2d', {willReadFrequently: true});
    context.clearRect(0, 0, canvas.width, canvas.height);
    context.drawImage(picture, 0, 0);
    var pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
    HEAPU8.set(pixels, rgba);
    Module.pageMemory.decoded.add(picture);
  },
  pawPictureEncode: function(rgba, width, height, jpeg, quality, lengthPointer) {
    var canvas = Module.page.scratchCanvas(width, height);
    var context = canvas.getContext('2d', {willReadFrequently: true});
    var pixels = new ImageData(new Uint8ClampedArray(HEAPU8.subarray(rgba, rgba + width * height * 4)), width, height);
    context.putImageData(pixels, 0, 0);
    var url = canvas.toDataURL(jpeg ? 'image/jpeg' : 'image/png', quality);
    var comma = url.indexOf(',');
    var expected = jpeg ? 'data:image/jpeg;' : 'data:image/png;';
    if (url.lastIndexOf(expected, 0) !== 0 || comma < 0) return 0;
    var text = atob(url.substring(comma + 1));
    var bytes = _malloc(text.length);
    if (!bytes) return 0;
    for (var i = 0; i < text.length; ++i) HEAPU8[bytes + i] = text.charCodeAt(i);
    HEAP32[lengthPointer >> 2] = text.length;
    return bytes;
  },

  pawAlbumStore__deps: ['$FS', 'malloc', 'free'],
  pawAlbumStore: function(pathPointer, namePointer, token) {
    var path = UTF8ToString(pathPointer), name = UTF8ToString(namePointer);
    var answer = function(reason) {
      var text = reason === null ? '' : reason;
      var length = lengthBytesUTF8(text) + 1;
      var pointer = _malloc(length);
      stringToUTF8(text, pointer, length);
      Module['_pawAlbumStored'](token, reason === null ? 1 : 0, pointer);
      _free(pointer);
    };
    var bytes;
    try {
      bytes = FS.readFile(path);
    } catch (e) {
      answer('cannot read ' + path);
      return;
    }
    Module.page.storePhoto(name, new Blob([bytes], {type: 'image/jpeg'})).then(answer);
  },

  pawStorageChanged: function(pathPointer) { Module.page.storageChanged(UTF8ToString(pathPointer)); },

  pawPageFirstFrame: function() { Module.page.firstFrame(); },
  pawPagePicturesIn: function() { return Module.page.picturesIn() ? 1 : 0; },
  pawPageEnded: function(status) { Module.page.ended(status); },
  pawPageContextBack: function() { Module.pageContext.back(); },
});
