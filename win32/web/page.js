// The page's side of the web host: a small desktop of window frames (a title bar with the
// caption and a close box, around a canvas that shows the surface's pixels), DOM input turned
// into the host's events for the window that has the focus (keys, pointer, touch swipes, the
// on-screen pad, gamepads), sound through Web Audio, the layer's clock (stopped while the tab
// is hidden), loading with progress, and the page shown when the program has ended.
// korvel_host.js calls into `Korvel`; korvel.js (the program) starts once the wasm and the sans
// are here. The failure pages are index.html's (korvelFailed), so that they show even
// when this file is missing.
'use strict';

var Korvel = {
  TITLE: 24,   // title bar height, page pixels (32 on touch screens)
  BORDER: 1,
  SWIPE: 24,   // page pixels a finger moves before it steers
  // The host's event kinds, in the order of win32::host::InputEvent::Kind.
  MOUSE_MOVE: 0, MOUSE_DOWN: 1, MOUSE_UP: 2, KEY_DOWN: 3, KEY_UP: 4, CLOSE: 5, MOVED: 7,
  FOCUS: 8,
  VK_RETURN: 0x0D, VK_ESCAPE: 0x1B, VK_CONTROL: 0x11,
  VK_LEFT: 0x25, VK_UP: 0x26, VK_RIGHT: 0x27, VK_DOWN: 0x28,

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
  scale: 1,           // page pixels per screen pixel
  lastArea: null,     // the desktop's area as area() last measured it, page pixels
  touch: false,       // a touch screen: the pad and the Esc boxes show
  exitThrown: null,   // what the runtime threw when the program called exit()

  // ---- the clock ----------------------------------------------------------------------------
  // The layer's clock is the page's, less the time the tab was hidden: a hidden tab's program
  // waits where it was and, shown again, goes on with no steps to catch up.
  hiddenFor: 0,
  hiddenAt: -1,
  now: function() {
    if (this.songFaceWait) return this.songFaceWait.at;  // (waitForSongFace)
    return (this.hiddenAt >= 0 ? this.hiddenAt : performance.now()) - this.hiddenFor;
  },
  onVisibility: function() {
    if (document.hidden) {
      if (this.hiddenAt >= 0) return;
      this.hiddenAt = performance.now();
      clearTimeout(this.wakeTimer);  // no timer runs out while the clock stands
      if (this.audio && this.audio.state === 'running') this.audio.suspend();
    } else if (this.hiddenAt >= 0) {
      this.hiddenFor += performance.now() - this.hiddenAt;
      this.hiddenAt = -1;
      if (this.audio && this.playing) this.audio.resume();
      if (this.waker) this.wake();  // the program looks at its timers again
    }
  },

  // ---- waiting and input --------------------------------------------------------------------
  // A wait shorter than 4 ms is timed from a message task: its timer is then never nested in
  // another timer's callback (nested timers wait at least 4 ms), and its wake comes as a message
  // too. A longer wait is not lengthened by that, and its timer wakes the program itself: one
  // task a wake less (the title screen's hover timer wakes every 60 ms). A wake by input or a
  // hidden tab makes the messages in flight stale (`wakeSerial`). The browser counts whole
  // milliseconds: the wait is rounded to the nearest one, and a wake before the deadline waits
  // one more (never a spin of zero-length waits until the deadline comes). While the tab is
  // hidden only input wakes the program.
  wakeChannel: null,
  wakeSerial: 0,
  waitForInput: function(timeoutMs, wake) {
    this.waker = wake;
    if (timeoutMs < 0 || this.hiddenAt >= 0) return;
    var ms = Math.max(1, Math.round(timeoutMs));
    if (ms >= 4) {
      this.wakeTimer = setTimeout(this.wake.bind(this), ms);
      return;
    }
    if (!this.wakeChannel) {
      this.wakeChannel = new MessageChannel();
      this.wakeChannel.port1.onmessage = this.wakeMessage.bind(this);
    }
    this.wakeChannel.port2.postMessage([this.wakeSerial, ms]);
  },
  // [serial, ms]: start the short wait's timer; [serial, 0]: its time has come.
  wakeMessage: function(e) {
    var serial = e.data[0];
    var ms = e.data[1];
    if (serial !== this.wakeSerial || !this.waker || this.hiddenAt >= 0) return;
    if (ms === 0) {
      this.wake();
      return;
    }
    var port = this.wakeChannel.port2;
    this.wakeTimer = setTimeout(function() { port.postMessage([serial, 0]); }, ms);
  },
  wake: function() {
    clearTimeout(this.wakeTimer);
    this.wakeSerial++;
    var wake = this.waker;
    this.waker = null;
    if (wake) wake();
  },
  push: function(kind, surface, x, y, key, repeat) {
    if (!this.desktop) return;
    this.events.push([kind, surface | 0, x | 0, y | 0, key | 0, repeat ? 1 : 0]);
    if (this.waker) this.wake();
  },
  pressKey: function(key) {
    this.push(this.KEY_DOWN, this.focused, 0, 0, key);
    this.push(this.KEY_UP, this.focused, 0, 0, key);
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
    if (this.demoPath) {
      // A replay's speed and step keys, by their symbol on the main keyboard.
      var control = {'+': 0xBB, '=': 0xBB, '-': 0xBD, '.': 0xBE}[e.key] ||
          {NumpadAdd: 0x6B, NumpadSubtract: 0x6D, NumpadDecimal: 0x6E}[code];
      if (control) return control;
    }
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
  // The screen pixel under a pointer: the canvas's box in page pixels back to its own pixels.
  screenPoint: function(surface, e) {
    var box = surface.canvas.getBoundingClientRect();
    var x = Math.floor((e.clientX - box.left) * surface.canvas.width / box.width);
    var y = Math.floor((e.clientY - box.top) * surface.canvas.height / box.height);
    return [surface.x + x, surface.y + y];
  },
  onPointer: function(surface, e) {
    if (e.pointerType === 'touch') return this.onTouch(surface, e);
    var at = this.screenPoint(surface, e);
    this.pointerX = at[0];
    this.pointerY = at[1];
    if (e.type === 'pointermove') {
      this.push(this.MOUSE_MOVE, surface.id, at[0], at[1]);
    } else if (e.button === 0 && e.type !== 'pointercancel') {
      e.preventDefault();
      if (e.type === 'pointerdown') {
        surface.canvas.setPointerCapture(e.pointerId);  // the release comes here too
        if (this.focused !== surface.id) this.push(this.FOCUS, surface.id);
      }
      this.push(e.type === 'pointerdown' ? this.MOUSE_DOWN : this.MOUSE_UP, surface.id, at[0], at[1]);
    }
  },
  // A finger: a swipe steers as the arrow keys do, once it has gone SWIPE page pixels; a stroke
  // that bends steers again (up, then left: two turns); a touch that does not move is a click
  // where it began, or on the button it landed beside (tapTarget). Where it began is taken in
  // the layout it landed in, as the window's own pixel: a window that moves before the finger
  // lifts (the first touch turns the page to its touch layout) is clicked at that pixel still.
  finger: null,
  touchComing: false,  // the touch layout is to follow the current touch's event
  onTouch: function(surface, e) {
    e.preventDefault();
    var f = this.finger;
    if (e.type === 'pointerdown') {
      if (f) return;  // a second finger does nothing
      var target = this.tapTarget(surface, e);
      if (!target) return;
      e.currentTarget.setPointerCapture(e.pointerId);
      if (this.focused !== target.surface.id) this.push(this.FOCUS, target.surface.id);
      this.finger = {id: e.pointerId, x: e.clientX, y: e.clientY, key: 0, target: target};
      return;
    }
    if (!f || f.id !== e.pointerId) return;
    if (e.type === 'pointermove') {
      var dx = e.clientX - f.x, dy = e.clientY - f.y;
      if (Math.max(Math.abs(dx), Math.abs(dy)) < this.SWIPE) return;
      var key = Math.abs(dx) > Math.abs(dy) ? (dx < 0 ? this.VK_LEFT : this.VK_RIGHT)
                                            : (dy < 0 ? this.VK_UP : this.VK_DOWN);
      if (key !== f.key) this.pressKey(key);
      f.key = key;
      f.x = e.clientX;
      f.y = e.clientY;
      return;
    }
    this.finger = null;
    if (e.type === 'pointerup' && !f.key) {
      var s = f.target.surface;
      if (this.surfaces.get(s.id) !== s) return;  // the window has gone meanwhile
      var x = s.x + f.target.pixel[0], y = s.y + f.target.pixel[1];
      this.pointerX = x;
      this.pointerY = y;
      this.push(this.MOUSE_MOVE, s.id, x, y);
      this.push(this.MOUSE_DOWN, s.id, x, y);
      this.push(this.MOUSE_UP, s.id, x, y);
    }
  },
  // Where a finger's tap goes: {surface, pixel (the window's own)}. A tap on no button, up to
  // REACH page pixels from a push button of the window in front, goes to the middle of the
  // nearest such button (a fingertip is wider than the buttons of a scaled dialog); any other
  // goes where it landed (on the board: what a click there does). `surface` is the window the
  // finger landed on, or null for the desktop around the windows.
  REACH: 20,
  tapTarget: function(surface, e) {
    var front = this.surfaces.get(this.focused);
    var aim = front && front.buttons.length && front.frame.style.display !== 'none' ? front : null;
    if (aim) {
      var box = aim.canvas.getBoundingClientRect();
      var kx = box.width / aim.canvas.width, ky = box.height / aim.canvas.height;
      var best = null, bestDistance = Infinity;
      for (var i = 0; i + 3 < aim.buttons.length; i += 4) {
        var b = aim.buttons.slice(i, i + 4);
        var left = box.left + b[0] * kx, top = box.top + b[1] * ky;
        var right = box.left + b[2] * kx, bottom = box.top + b[3] * ky;
        var dx = Math.max(left - e.clientX, 0, e.clientX - right);
        var dy = Math.max(top - e.clientY, 0, e.clientY - bottom);
        var distance = Math.sqrt(dx * dx + dy * dy);
        if (distance < bestDistance) {
          best = b;
          bestDistance = distance;
        }
      }
      if (best && bestDistance > 0 && bestDistance <= this.REACH) {
        return {surface: aim, pixel: [(best[0] + best[2]) >> 1, (best[1] + best[3]) >> 1]};
      }
    }
    if (!surface) return null;
    var at = this.screenPoint(surface, e);
    return {surface: surface, pixel: [at[0] - surface.x, at[1] - surface.y]};
  },
  // The push buttons the program shows in a window: left, top, right, bottom, its own pixels.
  setButtons: function(id, rects) {
    var s = this.surfaces.get(id);
    if (s) s.buttons = rects;
  },
  // The first touch on a page in the mouse layout turns it to the touch layout, once the
  // touch's own event has been taken where it landed.
  firstTouch: function(e) {
    if (e.pointerType !== 'touch' || this.touch || this.touchComing) return;
    this.touchComing = true;
    var self = this;
    setTimeout(function() {
      self.touchComing = false;
      if (!self.touch && self.desktop) self.setTouch(true);
    }, 0);
  },
  // A finger on the desktop around the windows, or on a window's border: it may be aimed at a
  // near button (tapTarget).
  onDesktopTouch: function(e) {
    var around = e.target === this.desktop || e.target.parentNode === this.desktop;
    if (e.pointerType !== 'touch' || !around) return;
    var self = this, desktop = this.desktop;
    var follow = function(m) {
      if (m.pointerId !== e.pointerId) return;
      if (m.type !== 'pointermove') {
        ['pointermove', 'pointerup', 'pointercancel'].forEach(function(t) {
          desktop.removeEventListener(t, follow);
        });
      }
      self.onTouch(null, m);
    };
    this.onTouch(null, e);
    if (!this.finger || this.finger.id !== e.pointerId) return;
    ['pointermove', 'pointerup', 'pointercancel'].forEach(function(t) {
      desktop.addEventListener(t, follow);
    });
  },
  setTouch: function(on) {
    this.touch = on;
    document.documentElement.classList.toggle('touch', on);
    this.TITLE = on ? 32 : 24;
    this.fit();
  },
  // The on-screen pad: held as a key is held.
  startPad: function() {
    var self = this;
    document.querySelectorAll('#pad button').forEach(function(button) {
      var key = +button.dataset.key;
      var held = false;
      function down(e) {
        e.preventDefault();
        if (held) return;
        held = true;
        self.push(self.KEY_DOWN, self.focused, 0, 0, key);
      }
      function up(e) {
        e.preventDefault();
        if (!held) return;
        held = false;
        self.push(self.KEY_UP, self.focused, 0, 0, key);
      }
      button.addEventListener('pointerdown', down);
      ['pointerup', 'pointercancel', 'pointerleave'].forEach(function(t) { button.addEventListener(t, up); });
      button.addEventListener('contextmenu', function(e) { e.preventDefault(); });
    });
  },
  // Gamepads, as the desktop maps them: the D-pad and the left stick are the arrows, A is
  // Return, B Esc, X Ctrl. The page polls them once a frame only while one is connected.
  padKeys: [],
  pollingPads: false,
  pollPads: function() {
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    var held = {};
    var any = false;
    for (var i = 0; i < pads.length; i++) {
      var p = pads[i];
      if (!p || !p.connected) continue;
      any = true;
      var b = function(n) { return p.buttons[n] && p.buttons[n].pressed; };
      var ax = p.axes[0] || 0, ay = p.axes[1] || 0;
      if (b(12) || ay < -0.5) held[this.VK_UP] = true;
      if (b(13) || ay > 0.5) held[this.VK_DOWN] = true;
      if (b(14) || ax < -0.5) held[this.VK_LEFT] = true;
      if (b(15) || ax > 0.5) held[this.VK_RIGHT] = true;
      if (b(0)) held[this.VK_RETURN] = true;
      if (b(1)) held[this.VK_ESCAPE] = true;
      if (b(2)) held[this.VK_CONTROL] = true;
    }
    var self = this;
    var now = Object.keys(held).map(Number);
    this.padKeys.forEach(function(k) { if (!held[k]) self.push(self.KEY_UP, self.focused, 0, 0, k); });
    now.forEach(function(k) {
      if (self.padKeys.indexOf(k) < 0) self.push(self.KEY_DOWN, self.focused, 0, 0, k);
    });
    this.padKeys = now;
    this.pollingPads = any && !!this.desktop;
    if (this.pollingPads) requestAnimationFrame(this.pollPads.bind(this));
  },
  onGamepad: function() {
    if (!this.pollingPads) this.pollPads();
  },

  // ---- the desktop --------------------------------------------------------------------------
  // The desktop fills the viewport (less the pad's corner on a touch screen). Its screen pixels
  // are page pixels times `scale`, the largest factor at which the main window fits (at most 1,
  // or any in fullscreen, where the game is shown letterboxed on black); title bars keep their
  // page size. Screen y 0 lies one title bar below the desktop's top, so a window there keeps
  // its caption.
  area: function() {
    var w = window.innerWidth, h = window.innerHeight;
    var pad = document.getElementById('pad');
    var bar = this.barBelow(w, h);
    h -= bar;
    if (this.touch && pad) {
      var size = 150, gap = 8;
      if (w >= h) {
        pad.style.left = (w - size - gap) + 'px';
        pad.style.top = ((h - this.barBeside(w, h, size + 2 * gap) - size) >> 1) + 'px';
        w -= size + 2 * gap;
      } else {
        pad.style.left = ((w - size) >> 1) + 'px';
        pad.style.top = (h - size - gap) + 'px';
        h -= size + 2 * gap;
      }
    }
    this.lastArea = [Math.max(w, 1), Math.max(h, 1)];
    return this.lastArea;
  },
  screenSize: function() {
    var area = this.area();
    return [Math.max(1, Math.floor(area[0] / this.scale)),
            Math.max(1, Math.floor((area[1] - this.TITLE - this.BORDER) / this.scale))];
  },
  // A window is shown at its own scale (windowScale), its middle where the desktop's scale puts
  // it, moved inside the desktop's area as far as it fits. Its frame is as wide as its canvas:
  // a long caption is cut, never widens it.
  place: function(s) {
    var K = this.scale, k = this.windowScale(s);
    var w = s.canvas.width * k, h = s.canvas.height * k;
    var B = this.BORDER, T = s.decorated ? this.TITLE : 0;
    var left = s.x * K + (s.canvas.width * K - w) / 2;
    var top = this.TITLE + B + s.y * K + (s.canvas.height * K - h) / 2;
    if (s.id !== this.captionSurface) {
      var area = this.lastArea || this.area();
      left = Math.round(Math.max(B, Math.min(left, area[0] - B - w)));
      top = Math.round(Math.max(T + B, Math.min(top, area[1] - B - h)));
    }
    s.scale = k;
    s.canvas.style.width = w + 'px';
    s.canvas.style.height = h + 'px';
    s.canvas.style.imageRendering = this.rendering(k);
    s.frame.style.width = w + 'px';
    s.frame.style.left = (left - B) + 'px';
    s.frame.style.top = (top - T - B) + 'px';
  },
  // The main window's scale is the desktop's; another window's is the largest at which it fits
  // the area, at most 1 (a dialog a phone can show at its own size is not shrunk with the game),
  // never smaller than the desktop's (in fullscreen it grows with the game).
  windowScale: function(s) {
    if (s.id === this.captionSurface) return this.scale;
    var area = this.lastArea || this.area();
    var B = this.BORDER, T = s.decorated ? this.TITLE : 0;
    var fits = Math.min((area[0] - 2 * B) / s.canvas.width, (area[1] - T - 2 * B) / s.canvas.height);
    var k = Math.min(Math.max(this.scale, 1), fits);
    return k > 0 ? k : this.scale;
  },
  // Below 1x each page pixel blends the window's pixels it covers (dropping whole rows and
  // columns would break up the strokes of the text); at 1x and above each pixel stays a sharp
  // block (whole multiples exactly; a fullscreen factor between them repeats some rows once more).
  rendering: function(k) {
    return k < 1 ? 'auto' : 'pixelated';
  },
  // Rescales the desktop to the viewport and centres the main window in it; the windows over it
  // move with it and stay on the screen. The program hears of each move.
  fit: function() {
    if (!this.desktop) return;
    var main = this.surfaces.get(this.captionSurface);
    var area = this.area();
    var B = this.BORDER;
    if (main) {
      var w = main.canvas.width, h = main.canvas.height;
      var most = document.fullscreenElement ? Infinity : 1;
      this.scale = Math.min(most, (area[0] - 2 * B) / w, (area[1] - this.TITLE - 2 * B) / h);
      if (!(this.scale > 0)) this.scale = 1;
      var k = this.scale;
      var x = Math.round((area[0] - w * k) / 2 / k);
      var y = Math.round(((area[1] - h * k - this.TITLE - 2 * B) / 2) / k);
      var dx = x - main.x, dy = y - main.y;
      main.x = x;
      main.y = y;
      this.place(main);
      if (dx || dy) this.push(this.MOVED, main.id, x, y);
      var self = this;
      this.surfaces.forEach(function(s) {
        if (s === main) return;
        s.x += dx;
        s.y += dy;
        self.keepOnScreen(s, dx || dy);
      });
    }
    this.surfaces.forEach(this.place.bind(this));
  },
  // A window the program places partly off the screen is moved inside it, as far as it fits.
  keepOnScreen: function(s, moved) {
    var screen = this.screenSize();
    var x = Math.max(0, Math.min(s.x, screen[0] - s.canvas.width));
    var y = Math.max(0, Math.min(s.y, screen[1] - s.canvas.height));
    if (x !== s.x || y !== s.y) moved = true;
    s.x = x;
    s.y = y;
    this.place(s);
    if (moved) this.push(this.MOVED, s.id, x, y);
  },
  titleButton: function(bar, className, label, title, onClick) {
    var button = document.createElement('button');
    button.type = 'button';
    button.className = className;
    button.title = title;
    button.textContent = label;
    button.addEventListener('pointerdown', function(e) { e.stopPropagation(); });
    button.addEventListener('click', onClick);
    bar.appendChild(button);
    return button;
  },
  createSurface: function(id, title, x, y, width, height, decorated) {
    var frame = document.createElement('div');
    frame.className = decorated ? 'window decorated' : 'window';
    frame.style.display = 'none';
    var s = {id: id, x: x, y: y, decorated: decorated, frame: frame, title: null, buttons: [],
             scale: 1};
    var main = decorated && !this.captionSurface;
    if (main) this.captionSurface = id;
    var self = this;
    if (decorated) {
      var bar = document.createElement('div');
      bar.className = 'title';
      var caption = document.createElement('span');
      caption.className = 'caption';
      bar.appendChild(caption);
      this.titleButton(bar, 'esc', 'Esc', 'Esc', function() { self.pressKey(self.VK_ESCAPE); });
      if (main && document.fullscreenEnabled) {
        this.titleButton(bar, 'fullscreen', '\u5168\u5c4f', '\u5168\u5c4f \u00b7 Fullscreen', this.toggleFullscreen.bind(this));
      }
      this.titleButton(bar, 'close', '\u00d7', 'Close', function() { self.push(self.CLOSE, id); });
      bar.addEventListener('pointerdown', this.startDrag.bind(this, s));
      frame.appendChild(bar);
      s.caption = caption;
    }
    var canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    var onPointer = this.onPointer.bind(this, s);
    ['pointermove', 'pointerdown', 'pointerup', 'pointercancel'].forEach(function(type) {
      canvas.addEventListener(type, onPointer);
    });
    canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
    frame.appendChild(canvas);
    s.canvas = canvas;
    s.context = canvas.getContext('2d', {alpha: false});
    this.surfaces.set(id, s);
    this.desktop.appendChild(frame);
    if (main) this.fit();
    else this.keepOnScreen(s, false);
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
    if (id === this.captionSurface) this.place(s);
    else this.keepOnScreen(s, false);
  },
  // The caption is written only when its text changes (the status line is set on every step).
  setTitle: function(id, title) {
    var s = this.surfaces.get(id);
    if (!s || !s.caption || s.title === title) return;
    s.title = title;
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
    link.removeAttribute('type');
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
    if (!this.firstPresentAt) {
      this.firstPresentAt = performance.now();
      this.pageIcon();
      if (window.korvelRegisterWorker) korvelRegisterWorker();
    }
  },
  // index.html's icon is empty while the page loads, so that the browser fetches no icon before
  // the first pixels (nor asks for /favicon.ico); then it is the page's own, unless the program
  // has given its window one (setIcon).
  pageIcon: function() {
    var link = document.querySelector('link[rel=icon]');
    if (!link || link.getAttribute('href') !== 'data:,') return;
    link.type = 'image/svg+xml';
    link.href = 'icon.svg';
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
      s.x = from[2] + Math.round((m.clientX - from[0]) / self.scale);
      s.y = from[3] + Math.round((m.clientY - from[1]) / self.scale);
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
  toggleFullscreen: function() {
    if (document.fullscreenElement) document.exitFullscreen().catch(function() {});
    else document.documentElement.requestFullscreen().catch(this.fullscreenRefused.bind(this));
  },
  // The browser said no (the page is not focused, or it does not allow it): a line in the main
  // window's title bar, in place of the caption for a few seconds.
  FULLSCREEN_REFUSED: '\u65e0\u6cd5\u5168\u5c4f \u00b7 Fullscreen refused',
  noticeTimer: 0,
  fullscreenRefused: function() {
    var main = this.surfaces.get(this.captionSurface);
    if (!main || !main.caption) return;
    var bar = main.caption.parentNode;
    var line = bar.querySelector('.notice');
    if (!line) {
      line = document.createElement('span');
      line.className = 'notice caption';
      line.setAttribute('role', 'status');
      bar.insertBefore(line, main.caption);
    }
    line.textContent = this.FULLSCREEN_REFUSED;
    main.caption.style.display = 'none';
    clearTimeout(this.noticeTimer);
    this.noticeTimer = setTimeout(function() {
      line.remove();
      main.caption.style.display = '';
    }, 4000);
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
    if (!this.desktop) return;
    if (this.audio) {
      // A context made at a finger's touch may wait for its release to be let play.
      if (this.audio.state === 'suspended' && this.playing && this.hiddenAt < 0) this.audio.resume();
      return;
    }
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
    if (this.audio.state !== 'running' && this.hiddenAt < 0) this.audio.resume();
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

  // ---- demos --------------------------------------------------------------------------------
  // A demo named by ?demo= (same origin only) or dropped on the page is replayed: the program
  // finds it by `demoPath` among the page's files (pageFiles). Otherwise the run is recorded as
  // it goes (web_demo.cpp hands over the bytes) and the bar's button saves it as a download. A
  // dropped demo reloads the page, the program starting again from the beginning, as a replay
  // must.
  DEMO_DIR: '/demos',
  DEMO_LIMIT: 2 * 1024 * 1024,  // the largest demo taken: hours of play
  DROPPED: 'korvel-dropped-demo',
  demo: null,        // the promise of {name, bytes} to replay, or null
  demoPath: '',      // where the program finds it
  demoName: '',
  recording: [],     // the recorded run's bytes, in the pieces the program wrote
  recordingSize: 0,
  // The bar at the bottom: what a demo does, and the download.
  demoBar: function() {
    var bar = document.getElementById('demo-bar');
    if (bar) return bar;
    bar = document.createElement('div');
    bar.id = 'demo-bar';
    bar.style.cssText = 'position:fixed;left:0;bottom:0;z-index:100000;display:flex;gap:8px;' +
        'align-items:center;padding:2px 6px;background:#c0c0c0;border:1px solid #404040;' +
        'font:12px sans-serif;max-width:100%';
    var text = document.createElement('span');
    text.className = 'demo-status';
    bar.appendChild(text);
    bar.style.display = 'none';
    document.body.appendChild(bar);
    return bar;
  },
  demoStatus: function(state, text) {
    var bar = this.demoBar();
    bar.dataset.state = state;
    bar.querySelector('.demo-status').textContent = text;
    this.showBar();
  },
  // The bar shows once it has something to say or a run to download (never over a failure
  // page: those hide it). It takes its own place on the page, never over a window: a strip along
  // the bottom (below the pad, on a phone held upright), or on a phone turned sideways the foot
  // of the pad's column beside the game.
  showBar: function() {
    var bar = document.getElementById('demo-bar');
    if (!bar || window.KorvelFailure) return;
    var text = bar.querySelector('.demo-status').textContent;
    var shown = !!text || (this.recordingSize > 0 && !!bar.querySelector('button'));
    if ((bar.style.display !== 'none') === shown) return;
    bar.style.display = shown ? 'flex' : 'none';
    this.fit();
  },
  barShown: function() {
    var bar = document.getElementById('demo-bar');
    return bar && bar.style.display !== 'none' && !window.KorvelFailure ? bar : null;
  },
  // The page pixels the bar takes off the bottom of the desktop (0 when it stands beside it).
  barBelow: function(w, h) {
    var bar = this.barShown();
    if (!bar) return 0;
    if (this.touch && w >= h) return 0;
    bar.style.left = '0';
    bar.style.width = '';
    bar.style.boxSizing = '';
    return bar.offsetHeight;
  },
  // The bar at the foot of the pad's column (`column` page pixels wide, at the right): the
  // height it takes there.
  barBeside: function(w, h, column) {
    var bar = this.barShown();
    if (!bar) return 0;
    bar.style.left = (w - column) + 'px';
    bar.style.width = column + 'px';
    bar.style.boxSizing = 'border-box';
    bar.style.flexWrap = 'wrap';
    return bar.offsetHeight;
  },
  demoName_: function(name) {
    var base = String(name).split(/[\/\\?#]/).filter(Boolean).pop() || 'demo';
    return base.replace(/[^A-Za-z0-9._-]/g, '_').slice(0, 64);
  },
  // ?demo=NAME: fetched from this page's own origin over http(s), or refused with a line.
  demoFromAddress: function() {
    var named = new URLSearchParams(location.search).get('demo');
    if (named === null) return null;
    var url;
    try {
      url = new URL(named, location.href);
    } catch (e) {
      url = null;
    }
    var ownScheme = location.protocol === 'http:' || location.protocol === 'https:';
    if (!url || !ownScheme || url.protocol !== location.protocol || url.origin !== location.origin) {
      this.demoStatus('refused', 'Demo refused: "' + named + '" is not on this page\'s own site ' +
                      '(only demos from ' + (ownScheme ? location.origin : 'an http(s) page') +
                      ' are replayed). Playing without it.');
      return null;
    }
    var self = this;
    return fetch(url.href, {credentials: 'same-origin', redirect: 'error'}).then(function(response) {
      if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
      return response.arrayBuffer();
    }).then(function(data) {
      if (data.byteLength > self.DEMO_LIMIT) throw new Error('larger than 2 MB');
      return {name: self.demoName_(url.pathname), bytes: new Uint8Array(data)};
    });
  },
  demoFromDrop: function() {
    var kept;
    try {
      kept = sessionStorage.getItem(this.DROPPED);
      sessionStorage.removeItem(this.DROPPED);
    } catch (e) {
      kept = null;
    }
    if (!kept) return null;
    var at = kept.indexOf('\n');
    var binary = kept.slice(at + 1);
    var bytes = new Uint8Array(binary.length);
    for (var i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return Promise.resolve({name: this.demoName_(kept.slice(0, at)), bytes: bytes});
  },
  onDrop: function(e) {
    e.preventDefault();
    var file = e.dataTransfer && e.dataTransfer.files && e.dataTransfer.files[0];
    if (!file) return;
    if (file.size > this.DEMO_LIMIT) {
      this.demoStatus('refused', 'Demo refused: ' + file.name + ' is larger than 2 MB.');
      return;
    }
    var self = this;
    file.arrayBuffer().then(function(data) {
      var bytes = new Uint8Array(data);
      var binary = '';
      for (var i = 0; i < bytes.length; i += 0x8000) {
        binary += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      }
      sessionStorage.setItem(self.DROPPED, file.name + '\n' + binary);
      location.reload();
    }).catch(function(error) {
      self.demoStatus('refused', 'Demo refused: ' + file.name + ' cannot be read (' + error.message + ').');
    });
  },
  startDemos: function() {
    var self = this;
    document.addEventListener('dragover', function(e) { e.preventDefault(); });
    document.addEventListener('drop', this.onDrop.bind(this));
    this.demo = this.demoFromDrop() || this.demoFromAddress();
    if (!this.demo) {
      this.demoOffer();
      return;
    }
    this.demoStatus('loading', 'Loading the demo…');
    this.demo.then(function(demo) {
      self.demoName = demo.name;
      self.demoPath = self.DEMO_DIR + '/' + demo.name;
      self.demoStatus('replaying', 'Replaying the demo ' + demo.name +
                      ' (Space pauses, - and + change the speed, . steps while paused)');
      self.demoControls();
    }, function(error) {
      self.demoStatus('refused', 'Demo not loaded: ' + error.message + '. Playing without it.');
      self.demoOffer();
    });
  },
  // A replay's controls, the same as its keys: Space, -, +, and . while paused. The program
  // answers each with the state (replayState), shown beside the buttons.
  VK_SPACE: 0x20,
  VK_SLOWER: 0xBD,
  VK_FASTER: 0xBB,
  VK_STEP: 0xBE,
  demoControls: function() {
    var bar = this.demoBar();
    var self = this;
    var controls = document.createElement('span');
    controls.className = 'demo-controls';
    controls.style.cssText = 'display:flex;gap:2px;align-items:center';
    // Words and ASCII: the page's fonts are cut to the characters the page needs.
    [['pause', 'Pause', 'Pause or go on (Space)', this.VK_SPACE],
     ['slower', '-', 'Slower, down to 1/4x (-)', this.VK_SLOWER],
     ['faster', '+', 'Faster, up to 8x (+)', this.VK_FASTER],
     ['step', 'Step', 'One game step, while paused (.)', this.VK_STEP]].forEach(function(c) {
      var button = document.createElement('button');
      button.type = 'button';
      button.className = 'demo-' + c[0];
      button.textContent = c[1];
      button.title = c[2];
      button.setAttribute('aria-label', c[2]);
      button.addEventListener('click', function() {
        button.blur();  // the keys go on to the replay, not to the button
        self.pressKey(c[3]);
      });
      controls.appendChild(button);
    });
    var speed = document.createElement('span');
    speed.className = 'demo-speed';
    speed.textContent = '1x';
    controls.appendChild(speed);
    bar.appendChild(controls);
  },
  replayState: function(state) {
    var bar = this.demoBar();
    bar.dataset.replay = state;
    var speed = bar.querySelector('.demo-speed');
    if (speed) speed.textContent = state;
    var pause = bar.querySelector('.demo-pause');
    if (pause) pause.textContent = /^paused/.test(state) ? 'Play' : 'Pause';
  },
  demoControlsOff: function() {
    var buttons = this.demoBar().querySelectorAll('.demo-controls button');
    for (var i = 0; i < buttons.length; i++) buttons[i].disabled = true;
  },
  // The run is recorded: the button saves what the program has written so far (flushed at
  // least once a second; a run that has ended is complete).
  demoOffer: function() {
    var bar = this.demoBar();
    if (bar.querySelector('button')) return;
    var button = document.createElement('button');
    button.type = 'button';
    button.textContent = 'Download this run';
    button.title = 'Save a demo of this run (replay it here, or with korvel --replay)';
    var self = this;
    button.addEventListener('click', function() { self.download(); });
    bar.appendChild(button);
  },
  download: function() {
    var blob = new Blob(this.recording, {type: 'application/octet-stream'});
    var link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    var stamp = new Date().toISOString().replace(/[:.]/g, '-').slice(0, 19);
    link.download = 'korvel-' + stamp + '.kdemo';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function() { URL.revokeObjectURL(link.href); }, 60000);
  },
  recorded: function(bytes) {
    this.recording.push(bytes);
    this.recordingSize += bytes.length;
    this.showBar();
  },
  replayed: function(exitCode, pixelChecks) {
    this.demoStatus('matched', 'The demo ' + this.demoName + ' replayed to its end: every check ' +
                    'matched, ' + pixelChecks + ' of them pixel checks (exit code ' + exitCode +
                    ').');
    this.demoPixelChecks = pixelChecks;
    this.demoControlsOff();
  },
  // The program's lines while a demo replays (a drift, damage, a cut-short end) go on the bar.
  demoLine: function(text) {
    if (this.demoPath && /^korvel: /.test(text)) {
      this.demoStatus('stopped', text);
      this.demoControlsOff();
    }
  },

  // ---- loading ------------------------------------------------------------------------------
  // The files the program reads (page_files.cpp), by name: the fonts and a demo to replay. The
  // program copies each once and the page forgets it then.
  pageFiles: {},
  pageFileSize: function(name) {
    var file = this.pageFiles[name];
    return file ? file.length : -1;
  },
  readPageFile: function(name, heap, at) {
    heap.set(this.pageFiles[name], at);
    delete this.pageFiles[name];
  },
  // The wasm and the sans are fetched from the start (index.html preloads them), their bytes
  // counted into the progress bar (index.html's data-bytes), and the program starts once both are
  // here; korvel.js takes the wasm from here. The song face draws only the game-over banner: it
  // is asked for once the wasm has arrived, off the first pixels' way, and handed over when it
  // comes; a font made for it before then waits for it (waitForSongFace). A file that cannot be
  // loaded shows the failure page, even when the program has started.
  FILES: ['korvel.wasm', 'fonts/korvel-sans.ttf'],
  SONG_FACE: 'fonts/korvel-song.ttf',
  loaded: {},
  expected: 0,
  files: null,
  songFace: null,  // the promise of the song face's bytes
  fetchFile: function(name, counted) {
    var self = this;
    // Asked for with the page's build, as index.html preloads them: the service worker answers
    // from that build's files even after a newer build's worker has taken over.
    var build = document.documentElement.dataset.version;
    return fetch(build ? name + '?v=' + build : name).then(function(response) {
      if (!response.ok) throw new Error(name + ' (' + response.status + ')');
      if (!response.body || !response.body.getReader) return response.arrayBuffer();
      var reader = response.body.getReader();
      var parts = [];
      var size = 0;
      function read() {
        return reader.read().then(function(r) {
          if (r.done) return;
          parts.push(r.value);
          size += r.value.length;
          if (counted) self.progress(name, size);
          return read();
        });
      }
      return read().then(function() {
        var all = new Uint8Array(size);
        var at = 0;
        parts.forEach(function(p) { all.set(p, at); at += p.length; });
        return all.buffer;
      });
    }, function() { throw new Error(name); }).then(function(data) {
      if (counted) self.progress(name, data.byteLength);
      return new Uint8Array(data);
    });
  },
  progress: function(name, bytes) {
    this.loaded[name] = bytes;
    var sum = 0;
    for (var k in this.loaded) sum += this.loaded[k];
    var page = document.getElementById('loading');
    if (!page || page.hidden) return;
    var bar = page.querySelector('progress');
    if (this.expected) bar.value = Math.min(1, sum / this.expected);
    page.querySelector('.bytes').textContent = Math.round(sum / 1024) + ' KB' +
        (this.expected ? ' / ' + Math.round(this.expected / 1024) + ' KB' : '');
  },
  load: function() {
    this.expected = +(document.documentElement.dataset.bytes || 0);
    var self = this;
    this.files = this.FILES.map(function(name) { return self.fetchFile(name, true); });
    this.songFace = this.files[0].then(function() { return self.fetchFile(self.SONG_FACE, false); });
    this.files.concat(this.songFace).forEach(function(file) {
      file.catch(function(error) { korvelFailed('load', error.message); });
    });
  },
  // The program's wait for the song face (korvel_wait_song_face): the layer's clock stands
  // meanwhile, as the face's file on the desktop is there at once, so the program goes on from
  // the moment it stopped (a demo replays and records the same).
  songFaceHere: false,
  songFaceWait: null,  // {wake, at: the clock when the program stopped}
  waitForSongFace: function(wake) {
    if (this.songFaceHere) return wake();
    this.songFaceWait = {wake: wake, at: this.now()};
  },
  songFaceArrived: function() {
    this.songFaceHere = true;
    var wait = this.songFaceWait;
    if (!wait || window.KorvelFailure) return;
    this.songFaceWait = null;
    this.hiddenFor = (this.hiddenAt >= 0 ? this.hiddenAt : performance.now()) - wait.at;
    wait.wake();
  },

  // ---- start and end ------------------------------------------------------------------------
  start: function() {
    if (window.KorvelFailure) return;
    this.desktop = document.getElementById('desktop');
    var onKey = this.onKey.bind(this);
    document.addEventListener('keydown', onKey);
    document.addEventListener('keyup', onKey);
    var unlock = this.unlock.bind(this);
    ['pointerdown', 'pointerup', 'keydown'].forEach(function(type) {
      document.addEventListener(type, unlock, true);
    });
    document.addEventListener('visibilitychange', this.onVisibility.bind(this));
    window.addEventListener('resize', this.fit.bind(this));
    document.addEventListener('fullscreenchange', this.fit.bind(this));
    window.addEventListener('gamepadconnected', this.onGamepad.bind(this));
    // Touch screens show the pad from the start; a first touch anywhere shows it too.
    var coarse = window.matchMedia && matchMedia('(pointer: coarse)').matches;
    if (coarse || navigator.maxTouchPoints > 0) this.setTouch(true);
    document.addEventListener('pointerdown', this.firstTouch.bind(this), true);
    this.desktop.addEventListener('pointerdown', this.onDesktopTouch.bind(this));
    this.startPad();
    this.startDemos();
    this.load();
  },
  shown: function() {
    var page = document.getElementById('loading');
    if (page) page.hidden = true;
  },
  // The program stopped for good (an error): nothing more reaches it.
  halt: function() {
    this.stopSound();
    if (this.audio) this.audio.close();
    this.audio = null;
    this.waker = null;
    clearTimeout(this.wakeTimer);
    if (this.desktop) this.desktop.remove();
    this.desktop = null;
  },
  ended: function(message, exitCode) {
    if (exitCode) console.log('korvel: exit code ' + exitCode);
    if (!this.desktop || window.KorvelFailure) return;
    this.halt();
    document.getElementById('pad').style.display = 'none';
    document.title = 'Korvel';
    var page = document.getElementById('ended');
    if (message) page.querySelector('.reason').textContent = message;
    page.hidden = false;
    page.querySelector('button').focus();
  },
};

var Module = {
  // korvel.js is minified: what it offers the page is reached by quoted names.
  preRun: [function() {
    if (!Korvel.files) return;
    Module['addRunDependency']('fonts');
    Korvel.files[1].then(function(sans) {
      Korvel.pageFiles['/fonts/korvel-sans.ttf'] = sans;
      Module['removeRunDependency']('fonts');
    }, function() {});  // load() shows the failure
    Korvel.songFace.then(function(song) {
      Korvel.pageFiles['/fonts/korvel-song.ttf'] = song;
      Korvel.songFaceArrived();
    }, function() {});
    if (!Korvel.demo) return;
    Module['addRunDependency']('demo');
    Korvel.demo.then(function(demo) {
      Korvel.pageFiles[Korvel.DEMO_DIR + '/' + demo.name] = demo.bytes;
    }, function() {}).then(function() { Module['removeRunDependency']('demo'); });
  }],
  instantiateWasm: function(imports, receive) {
    if (!Korvel.files) return {};
    Korvel.files[0].then(function(bytes) {
      return WebAssembly.instantiate(bytes, imports);
    }).then(function(result) {
      receive(result.instance, result.module);
    }, function(error) {
      if (!window.KorvelFailure) korvelFailed('error', 'korvel.wasm: ' + error.message);
    });
    return {};
  },
  onRuntimeInitialized: function() { Korvel.shown(); },
  // The program ends by exit() (a demo's replay that stops): the runtime throws this to unwind,
  // and the page knows it by its identity when it comes out as an uncaught error.
  quit: function(status, toThrow) {
    Korvel.exitThrown = toThrow;
    throw toThrow;
  },
  onAbort: function(what) { korvelFailed(typeof WebAssembly === 'object' ? 'error' : 'browser', what); },
  print: function(text) { console.log(text); },
  printErr: function(text) {
    console.warn(text);
    Korvel.demoLine(text);
  },
};

Korvel.start();
