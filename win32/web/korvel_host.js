// The calls of the web host (web_host.cpp) into the page. The desktop itself (window frames,
// input, sound, the end page) is page.js's `Korvel`; these only pass the arguments on. The
// program is minified and the page is not: the page's names are quoted.
mergeInto(LibraryManager.library, {
  korvel_wait_input__deps: ['$Asyncify'],
  korvel_wait_input: function(timeoutMs) {
    return Asyncify.handleSleep(function(wakeUp) {
      window['Korvel']['waitForInput'](timeoutMs, function() { wakeUp(0); });
    });
  },
  // The song face (font_files_web.cpp): returns once page.js holds it for the program.
  korvel_wait_song_face__deps: ['$Asyncify'],
  korvel_wait_song_face: function() {
    return Asyncify.handleSleep(function(wakeUp) {
      window['Korvel']['waitForSongFace'](function() { wakeUp(0); });
    });
  },
  korvel_now: function() { return window['Korvel']['now'](); },
  korvel_take_input: function(fields) {
    var event = window['Korvel']['takeInput']();
    if (!event) return 0;
    for (var i = 0; i < 6; i++) HEAP32[(fields >> 2) + i] = event[i] | 0;
    return 1;
  },
  korvel_screen_size: function(size) {
    var screen = window['Korvel']['screenSize']();
    HEAP32[size >> 2] = screen[0];
    HEAP32[(size >> 2) + 1] = screen[1];
  },
  korvel_pointer: function(point) {
    HEAP32[point >> 2] = window['Korvel']['pointerX'];
    HEAP32[(point >> 2) + 1] = window['Korvel']['pointerY'];
  },
  korvel_surface_create: function(title, x, y, width, height, decorated, id) {
    window['Korvel']['createSurface'](id, UTF8ToString(title), x, y, width, height, decorated != 0);
    return id;
  },
  korvel_surface_destroy: function(id) { window['Korvel']['destroySurface'](id); },
  korvel_surface_show: function(id, visible) { window['Korvel']['showSurface'](id, visible != 0); },
  korvel_surface_move: function(id, x, y) { window['Korvel']['moveSurface'](id, x, y); },
  korvel_surface_title: function(id, title) { window['Korvel']['setTitle'](id, UTF8ToString(title)); },
  korvel_surface_icon: function(id, width, height, rgba) {
    window['Korvel']['setIcon'](id, width, height, HEAPU8.slice(rgba, rgba + width * height * 4));
  },
  korvel_surface_raise: function(id) { window['Korvel']['raiseSurface'](id); },
  korvel_surface_buttons: function(id, count, rects) {
    window['Korvel']['setButtons'](id, Array.from(HEAP32.subarray(rects >> 2, (rects >> 2) + count * 4)));
  },
  korvel_surface_present: function(id, x, y, width, height, rgba) {
    window['Korvel']['present'](id, x, y, width, height, HEAPU8.subarray(rgba, rgba + width * height * 4));
  },
  korvel_sound_stop: function() { window['Korvel']['stopSound'](); },
  korvel_sound_play: function(key, mode, channels, rate, bits, frames, samples) {
    var bytes = HEAPU8.subarray(samples, samples + frames * channels * (bits / 8));
    return window['Korvel']['playSound'](key, mode, channels, rate, bits, frames, bytes) ? 1 : 0;
  },
  korvel_open_url: function(url) { window['Korvel']['openUrl'](UTF8ToString(url)); },
  // The page's files (page_files.cpp): the fonts and a demo to replay.
  korvel_page_file_size: function(name) { return window['Korvel']['pageFileSize'](UTF8ToString(name)); },
  korvel_page_file_read: function(name, bytes) {
    window['Korvel']['readPageFile'](UTF8ToString(name), HEAPU8, bytes);
  },
  korvel_program_ended: function(exitCode) { window['Korvel']['ended']('', exitCode); },
  // Demos (web_demo.cpp): the page's demo to replay, the recording's bytes, a replay's end.
  korvel_demo_to_replay: function(path, capacity) {
    var name = window['Korvel']['demoPath'];
    if (!name) return 0;
    stringToUTF8(name, path, capacity);
    return lengthBytesUTF8(name);
  },
  korvel_demo_write: function(bytes, size) {
    window['Korvel']['recorded'](HEAPU8.slice(bytes, bytes + size));
  },
  korvel_demo_replayed: function(exitCode, pixelChecks) { window['Korvel']['replayed'](exitCode, pixelChecks); },
  korvel_replay_state: function(state) { window['Korvel']['replayState'](UTF8ToString(state)); },
});
