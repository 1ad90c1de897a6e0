// The failure pages, in the page's first script so that they show even when page.js or
// korvel.js cannot be loaded. `kind`: 'load' (which file could not be loaded), 'browser' (it
// cannot run the program), 'error' (the program stopped on an error). The first failure is the
// one shown. The page allows no inline script, so its buttons and the files' load errors are
// wired here.
'use strict';
var KorvelFailure = null;
function korvelFailed(kind, detail) {
  if (KorvelFailure) return;
  KorvelFailure = {kind: kind, detail: String(detail || '')};
  var texts = {
    load: ['Korvel 无法载入文件 · Korvel could not load a file:',
           '请检查网络连接后重试 · Check the connection and try again.', '重试 · Try again'],
    browser: ['此浏览器无法运行 Korvel · This browser cannot run Korvel.',
              '它需要 WebAssembly；请换用较新的浏览器 · It needs WebAssembly: please use a newer browser.', ''],
    error: ['Korvel 因错误而停止 · Korvel stopped on an error:',
            '重新载入页面即可再玩 · Reload the page to play again.', '重新载入 · Reload'],
  }[kind];
  function show() {
    ['desktop', 'pad', 'loading', 'ended', 'demo-bar'].forEach(function(id) {
      var e = document.getElementById(id);
      if (e) e.hidden = true, e.style.display = 'none';
    });
    var page = document.getElementById('failed');
    page.querySelector('.what').textContent = texts[0];
    page.querySelector('.detail').textContent = KorvelFailure.detail;
    page.querySelector('.hint').textContent = texts[1];
    var button = page.querySelector('button');
    if (texts[2]) button.textContent = texts[2]; else button.remove();
    page.hidden = false;
    document.title = 'Korvel';
    if (window.Korvel && Korvel.halt) Korvel.halt();
  }
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', show); else show();
}
if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
  korvelFailed('browser', 'WebAssembly');
}
// A script that cannot be loaded fires its error on the element, seen here while it goes down
// (error events do not bubble); the page names the file without the build's query.
window.addEventListener('error', function(e) {
  var target = e.target;
  if (target && target !== window) {
    if (target.tagName === 'SCRIPT' && target.src) {
      korvelFailed('load', new URL(target.src).pathname.split('/').pop());
    }
    return;
  }
  // The program's own end (a demo's replay stopped, on purpose) is thrown past the page: what
  // it throws is the very object Module.quit saw (page.js), whatever the build names its class.
  if (window.Korvel && e.error && e.error === Korvel.exitThrown) return e.preventDefault();
  korvelFailed('error', e.message || e.error);
}, true);
window.addEventListener('unhandledrejection', function(e) {
  if (window.Korvel && e.reason && e.reason === Korvel.exitThrown) return e.preventDefault();
  korvelFailed('error', e.reason && e.reason.message || e.reason);
});
document.addEventListener('DOMContentLoaded', function() {
  ['ended', 'failed'].forEach(function(id) {
    document.querySelector('#' + id + ' button').addEventListener('click', function() {
      location.reload();
    });
  });
});
// The service worker (offline play) is registered once the title is on the screen (page.js
// calls this at its first pixels): its install fetches what the page itself has not (the icons,
// the manifest, the song face), which on a first visit would share the line with the wasm.
function korvelRegisterWorker() {
  if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
  navigator.serviceWorker.register('sw.js').catch(function() {});
}
