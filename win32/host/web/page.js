// The page's side of the web host: a small desktop of window frames (a title bar with the
// caption and a close box, around a canvas that shows the surface's pixels), DOM input turned
// into the host's events for the window that has the focus, sound through Web Audio, and the
// page shown when the program has ended. korvel_host.js calls into `Korvel`; korvel.js (the
// program) starts once the two fonts are in its file system.
'use strict';

var Korvel = {
  TITLE: 24,   // title bar height, page pixels
  BORDER: 1,
  // The host's event kinds, in the order of win32::host::InputEvent::Kind.
  MOUSE_MOVE: 0, MOUSE_DOWN: 1, MOUSE_UP: 2, KEY_DOWN: 3, KEY_UP: 4, CLOSE: 5, MOVED: 7,
  FOCUS: 8,

  events: [],
  waker: null,
  wakeTimer: 0,
  pointerX: 0,
  pointerY: 0,
  surfaces: new Map(),
  focused: 0,
  captionSurface: 0,  // the first decorated surface: the main window, whose caption is the page's
  zNext: 1,
  firstPresentAt: 0,  // performance.now() of the first pixels shown (for the benchmark)
  desktop: null,

  // ---- waiting and input --------------------------------------------------------------------
  // A timer's wake goes through a message: the program then runs in a message task, not inside
  // the timer's callback, so the browser does not count its next timer as nested (nested
  // timers wait at least 4 ms). The browser counts whole milliseconds: the wait is rounded to
  // the nearest one, and a wake before the deadline waits one more (never a spin of zero-length
  // waits until the deadline comes).
  wakeChannel: null,
  waitForInput: function(timeoutMs, wake) {
    this.waker = wake;
    if (timeoutMs < 0) return;
    if (!this.wakeChannel) {
      this.wakeChannel = new MessageChannel();
      this.wakeChannel.port1.onmessage = this.wake.bind(this);
    }
    var port = this.wakeChannel.port2;
    this.wakeTimer = setTimeout(function() { port.postMessage(0); }, Math.max(1, Math.round(timeoutMs)));
  },
  wake: function() {
    clearTimeout(this.wakeTimer);
    var wake = this.waker;
    this.waker = null;
    if (wake) wake();
  },
  push: function(kind, surface, x, y, key, repeat) {
    this.events.push([kind, surface | 0, x | 0, y | 0, key | 0, repeat ? 1 : 0]);
    if (this.waker) this.wake();
  },
  takeInput: function() { return this.events.shift(); },

  virtualKey: function(e) {
    var code = e.code || '';
    if (/^Key[A-Z]$/.test(code)) {
      // A Latin letter is named by its symbol, a letter key of another script by its place.
      return e.key.length === 1 && /[a-z]/i.test(e.key) ? e.key.toUpperCase().charCodeAt(0)
                                                         : code.charCodeAt(3);
    }
    if (/^Digit[0-9]$/.test(code)) return code.charCodeAt(5);
    var named = {
      ArrowLeft: 0x25, ArrowUp: 0x26, ArrowRight: 0x27, ArrowDown: 0x28,
      ControlLeft: 0x11, ControlRight: 0x11, ShiftLeft: 0x10, ShiftRight: 0x10,
      AltLeft: 0x12, AltRight: 0x12, Escape: 0x1B, Enter: 0x0D, NumpadEnter: 0x0D,
      Space: 0x20, Tab: 0x09, Backspace: 0x08, F4: 0x73,
    };
    return named[code] || 0;
  },
  onKey: function(e) {
    var key = this.virtualKey(e);
    if (!key || !this.desktop) return;
    // Browser shortcuts (Ctrl+R, Ctrl+W, ...) stay the browser's.
    var shortcut = (e.ctrlKey || e.metaKey) && key !== 0x11;
    if (!shortcut) e.preventDefault();
    var down = e.type === 'keydown';
    this.push(down ? this.KEY_DOWN : this.KEY_UP, this.focused, 0, 0, key, down && e.repeat);
  },
  screenPoint: function(surface, e) {
    var box = surface.canvas.getBoundingClientRect();
    return [surface.x + Math.floor(e.clientX - box.left), surface.y + Math.floor(e.clientY - box.top)];
  },
  onPointer: function(surface, e) {
    var at = this.screenPoint(surface, e);
    this.pointerX = at[0];
    this.pointerY = at[1];
    if (e.type === 'pointermove') {
      this.push(this.MOUSE_MOVE, surface.id, at[0], at[1]);
    } else if (e.button === 0) {
      e.preventDefault();
      if (e.type === 'pointerdown') {
        surface.canvas.setPointerCapture(e.pointerId);  // the release comes here too
        if (this.focused !== surface.id) this.push(this.FOCUS, surface.id);
      }
      this.push(e.type === 'pointerdown' ? this.MOUSE_DOWN : this.MOUSE_UP, surface.id, at[0], at[1]);
    }
  },

  // ---- the desktop --------------------------------------------------------------------------
  screenSize: function() {
    return [Math.max(window.innerWidth, 640),
            Math.max(window.innerHeight - this.TITLE - this.BORDER, 480)];
  },
  place: function(s) {
    // Screen y 0 lies one title bar below the page's top, so a window there keeps its caption.
    var top = this.TITLE + this.BORDER;
    s.frame.style.left = Math.max(0, s.x - this.BORDER) + 'px';
    s.frame.style.top = Math.max(0, s.y + top - (s.decorated ? this.TITLE : 0) - this.BORDER) + 'px';
  },
  createSurface: function(id, title, x, y, width, height, decorated) {
    var frame = document.createElement('div');
    frame.className = decorated ? 'window decorated' : 'window';
    frame.style.display = 'none';
    var s = {id: id, x: x, y: y, decorated: decorated, frame: frame};
    if (decorated) {
      var bar = document.createElement('div');
      bar.className = 'title';
      var caption = document.createElement('span');
      caption.className = 'caption';
      var close = document.createElement('button');
      close.className = 'close';
      close.title = 'Close';
      close.textContent = '\u00d7';
      close.addEventListener('pointerdown', function(e) { e.stopPropagation(); });
      close.addEventListener('click', function() { Korvel.push(Korvel.CLOSE, id); });
      bar.appendChild(caption);
      bar.appendChild(close);
      bar.addEventListener('pointerdown', this.startDrag.bind(this, s));
      frame.appendChild(bar);
      s.caption = caption;
    }
    var canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    canvas.style.width = width + 'px';
    canvas.style.height = height + 'px';
    var onPointer = this.onPointer.bind(this, s);
    ['pointermove', 'pointerdown', 'pointerup'].forEach(function(type) {
      canvas.addEventListener(type, onPointer);
    });
    canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
    frame.appendChild(canvas);
    s.canvas = canvas;
    s.context = canvas.getContext('2d', {alpha: false});
    this.surfaces.set(id, s);
    this.desktop.appendChild(frame);
    this.place(s);
    if (decorated && !this.captionSurface) this.captionSurface = id;
    this.setTitle(id, title);
  },
  destroySurface: function(id) {
    var s = this.surfaces.get(id);
    if (!s) return;
    s.frame.remove();
    this.surfaces.delete(id);
    if (this.focused === id) this.focused = 0;
  },
  showSurface: function(id, visible) {
    var s = this.surfaces.get(id);
    if (!s) return;
    s.frame.style.display = visible ? '' : 'none';
    if (visible) s.shownAt = performance.now();
  },
  moveSurface: function(id, x, y) {
    var s = this.surfaces.get(id);
    if (!s) return;
    s.x = x;
    s.y = y;
    this.place(s);
  },
  setTitle: function(id, title) {
    var s = this.surfaces.get(id);
    if (!s || !s.caption) return;
    s.caption.textContent = title;
    if (id === this.captionSurface) document.title = title;
  },
  setIcon: function(id, width, height, rgba) {
    if (id !== this.captionSurface) return;
    var canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    canvas.getContext('2d').putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), 0, 0);
    var link = document.querySelector('link[rel=icon]') || document.createElement('link');
    link.rel = 'icon';
    link.href = canvas.toDataURL('image/png');
    document.head.appendChild(link);
  },
  raiseSurface: function(id) {
    var s = this.surfaces.get(id);
    if (!s) return;
    s.frame.style.zIndex = String(this.zNext++);
    this.surfaces.forEach(function(other) { other.frame.classList.toggle('active', other === s); });
    this.focused = id;
  },
  present: function(id, x, y, width, height, rgba) {
    var s = this.surfaces.get(id);
    if (!s) return;
    s.context.putImageData(new ImageData(new Uint8ClampedArray(rgba), width, height), x, y);
    if (!this.firstPresentAt) this.firstPresentAt = performance.now();
  },
  startDrag: function(s, e) {
    if (e.button !== 0) return;
    e.preventDefault();
    if (this.focused !== s.id) this.push(this.FOCUS, s.id);
    var bar = e.currentTarget;
    bar.setPointerCapture(e.pointerId);
    var from = [e.clientX, e.clientY, s.x, s.y];
    var self = this;
    function move(m) {
      s.x = from[2] + Math.round(m.clientX - from[0]);
      s.y = from[3] + Math.round(m.clientY - from[1]);
      self.place(s);
    }
    function end() {
      bar.removeEventListener('pointermove', move);
      bar.removeEventListener('pointerup', end);
      bar.removeEventListener('pointercancel', end);
      if (s.x !== from[2] || s.y !== from[3]) self.push(self.MOVED, s.id, s.x, s.y);
    }
    bar.addEventListener('pointermove', move);
    bar.addEventListener('pointerup', end);
    bar.addEventListener('pointercancel', end);
  },

  // ---- sound --------------------------------------------------------------------------------
  // The browser lets a page play sound only after a click or a key: until then a looping sound
  // (the title music) waits to start, and one-off cues pass unheard.
  audio: null,
  buffers: new Map(),
  playing: null,
  waitingLoop: null,
  soundLog: [],  // the sounds started, for the test: [mode ('loop', 'cue', 'sync'), time]

  unlock: function() {
    if (this.audio) return;
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    this.audio = new Context();
    var loop = this.waitingLoop;
    this.waitingLoop = null;
    if (loop) this.playSound.apply(this, loop);
  },
  toBuffer: function(key, channels, rate, bits, frames, bytes) {
    var buffer = this.buffers.get(key);
    if (buffer) return buffer;
    buffer = this.audio.createBuffer(channels, frames, rate);
    var view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
    var step = channels * bits / 8;
    for (var c = 0; c < channels; c++) {
      var out = buffer.getChannelData(c);
      for (var i = 0; i < frames; i++) {
        var at = i * step + c * bits / 8;
        out[i] = bits === 8 ? (view.getUint8(at) - 128) / 128 : view.getInt16(at, true) / 32768;
      }
    }
    this.buffers.set(key, buffer);
    return buffer;
  },
  playSound: function(key, mode, channels, rate, bits, frames, bytes) {
    this.stopSound();
    if (!this.audio) {
      if (mode === 1) this.waitingLoop = [key, mode, channels, rate, bits, frames, bytes.slice()];
      return true;
    }
    var source = this.audio.createBufferSource();
    source.buffer = this.toBuffer(key, channels, rate, bits, frames, bytes);
    source.loop = mode === 1;
    source.connect(this.audio.destination);
    var self = this;
    source.onended = function() {
      // A running audio context wakes the machine even in silence: it sleeps between sounds.
      if (self.playing === source) {
        self.playing = null;
        self.audio.suspend();
      }
    };
    if (this.audio.state !== 'running') this.audio.resume();
    source.start();
    this.playing = source;
    if (this.soundLog.length < 100) this.soundLog.push([['cue', 'loop', 'sync'][mode], performance.now()]);
    return true;
  },
  stopSound: function() {
    this.waitingLoop = null;
    var source = this.playing;
    this.playing = null;
    if (source) source.stop();
  },

  openUrl: function(url) {
    window.open(url, '_blank', 'noopener,noreferrer');
  },

  // ---- start and end ------------------------------------------------------------------------
  fonts: null,
  loadFonts: function() {
    var names = ['korvel-sans.ttf', 'korvel-song.ttf'];
    this.fonts = Promise.all(names.map(function(name) {
      return fetch('fonts/' + name).then(function(response) {
        if (!response.ok) throw new Error('fonts/' + name + ': ' + response.status);
        return response.arrayBuffer();
      }).then(function(data) { return [name, new Uint8Array(data)]; });
    }));
  },
  start: function() {
    this.desktop = document.getElementById('desktop');
    var onKey = this.onKey.bind(this);
    document.addEventListener('keydown', onKey);
    document.addEventListener('keyup', onKey);
    var unlock = this.unlock.bind(this);
    document.addEventListener('pointerdown', unlock, true);
    document.addEventListener('keydown', unlock, true);
    this.loadFonts();
  },
  ended: function(message, exitCode) {
    if (exitCode) console.log('korvel: exit code ' + exitCode);
    if (!this.desktop) return;
    this.stopSound();
    if (this.audio) this.audio.close();
    this.desktop.remove();
    this.desktop = null;
    document.title = 'Korvel';
    var page = document.getElementById('ended');
    if (message) page.querySelector('.reason').textContent = message;
    page.hidden = false;
    page.querySelector('button').focus();
  },
};

var Module = {
  preRun: [function() {
    Module.addRunDependency('fonts');
    Korvel.fonts.then(function(files) {
      FS.mkdir('/fonts');
      files.forEach(function(file) { FS.writeFile('/fonts/' + file[0], file[1]); });
      Module.removeRunDependency('fonts');
    }, function(error) { Korvel.ended('The fonts could not be loaded: ' + error.message); });
  }],
  onAbort: function(what) { Korvel.ended('Korvel stopped: ' + what); },
  print: function(text) { console.log(text); },
  printErr: function(text) { console.warn(text); },
};

Korvel.start();
