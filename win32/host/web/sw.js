// The page's service worker: the page's files in a cache named by the build, served from there
// first, so that a reload plays offline. A new build's worker fills its own cache as it installs
// and takes over; the page uses its files from the next visit on, and the old cache goes.
'use strict';
var CACHE = 'korvel-@VERSION@';
var FILES = @FILES@;

self.addEventListener('install', function(event) {
  event.waitUntil(caches.open(CACHE).then(function(cache) {
    // Asked again of the server, which answers "not modified" for what the page has just
    // loaded: the first visit downloads each file once, and a new build's files are never
    // taken from a stale HTTP cache.
    return cache.addAll(FILES.map(function(name) { return new Request(name, {cache: 'no-cache'}); }));
  }).then(function() { return self.skipWaiting(); }));
});

self.addEventListener('activate', function(event) {
  event.waitUntil(caches.keys().then(function(names) {
    return Promise.all(names.filter(function(name) {
      return name.indexOf('korvel-') === 0 && name !== CACHE;
    }).map(function(name) { return caches.delete(name); }));
  }).then(function() { return self.clients.claim(); }));
});

self.addEventListener('fetch', function(event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith(caches.open(CACHE).then(function(cache) {
    return cache.match(request, {ignoreSearch: true}).then(function(hit) {
      return hit || fetch(request);
    });
  }));
});
