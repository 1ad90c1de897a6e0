// The calls of the web host (web_host.cpp) into the page. The desktop itself (window frames,
// input, sound, the end page) is page.js's `Korvel`; these only pass the arguments on.
mergeInto(LibraryManager.library, {
  korvel_wait_input__deps: ['$Asyncify'],
  korvel_wait_input: function(timeoutMs) {
    return Asyncify.handleSleep(function(wakeUp) {
      Korvel.waitForInput(timeoutMs, function() { wakeUp(0); });
    });
  },
  korvel_take_input: function(fields) {
    var event = Korvel.takeInput();
    if (!event) return 0;
    for (var i = 0; i < 6; i++) HEAP32[(fields >> 2) + i] = event[i] | 0;
    return 1;
  },
  korvel_screen_size: function(size) {
    var screen = Korvel.screenSize();
    HEAP32[size >> 2] = screen[0];
    HEAP32[(size >> 2) + 1] = screen[1];
  },
  korvel_pointer: function(point) {
    HEAP32[point >> 2] = Korvel.pointerX;
    HEAP32[(point >> 2) + 1] = Korvel.pointerY;
  },
  korvel_surface_create: function(title, x, y, width, height, decorated, id) {
    Korvel.createSurface(id, UTF8ToString(title), x, y, width, height, decorated != 0);
    return id;
  },
  korvel_surface_destroy: function(id) { Korvel.destroySurface(id); },
  korvel_surface_show: function(id, visible) { Korvel.showSurface(id, visible != 0); },
  korvel_surface_move: function(id, x, y) { Korvel.moveSurface(id, x, y); },
  korvel_surface_title: function(id, title) { Korvel.setTitle(id, UTF8ToString(title)); },
  korvel_surface_icon: function(id, width, height, rgba) {
    Korvel.setIcon(id, width, height, HEAPU8.slice(rgba, rgba + width * height * 4));
  },
  korvel_surface_raise: function(id) { Korvel.raiseSurface(id); },
  korvel_surface_present: function(id, x, y, width, height, rgba) {
    Korvel.present(id, x, y, width, height, HEAPU8.subarray(rgba, rgba + width * height * 4));
  },
  korvel_sound_stop: function() { Korvel.stopSound(); },
  korvel_sound_play: function(key, mode, channels, rate, bits, frames, samples) {
    var bytes = HEAPU8.subarray(samples, samples + frames * channels * (bits / 8));
    return Korvel.playSound(key, mode, channels, rate, bits, frames, bytes) ? 1 : 0;
  },
  korvel_open_url: function(url) { Korvel.openUrl(UTF8ToString(url)); },
  korvel_program_ended: function(exitCode) { Korvel.ended('', exitCode); },
});
