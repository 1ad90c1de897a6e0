// The page's service worker: the page's files in a cache named by the build, served from there
// first, so that a reload plays offline. A new build's worker fills its own cache as it installs
// and takes over; the page uses its files from the next visit on.
//
// The page asks for its files with its build (`NAME?v=BUILD`), and each build's files are
// answered from that build's cache: a page still loading when a newer worker takes over gets
// the rest of its own build, never the newer files. The build before this one keeps its cache
// for such a page; older ones go.
'use strict';
var VERSION = '@VERSION@';
var CACHE = 'korvel-' + VERSION;
// [URL as the page asks for it, the file's SHA-256]; the first is the page itself.
var FILES = @FILES@;

function hex(buffer) {
  return Array.prototype.map.call(new Uint8Array(buffer), function(b) {
    return (b < 16 ? '0' : '') + b.toString(16);
  }).join('');
}

// One file into the cache, taken as the page just loaded it: the browser's HTTP cache answers
// or asks the server whether it changed, so the first visit downloads each file once. A file
// that is not this build's (the server already has a newer one) fails the install, and the
// cache is never filled with two builds' files.
function addFile(cache, entry) {
  return fetch(entry[0]).then(function(response) {
    if (!response.ok) throw new Error(entry[0] + ': ' + response.status);
    return response.clone().arrayBuffer().then(function(bytes) {
      return crypto.subtle.digest('SHA-256', bytes);
    }).then(function(digest) {
      if (hex(digest) !== entry[1]) throw new Error(entry[0] + ' is not of build ' + VERSION);
      var puts = [cache.put(entry[0], response.clone())];
      // The page under both of its names, from one download.
      if (entry[0] === './') puts.push(cache.put('index.html', response));
      return Promise.all(puts);
    });
  });
}

self.addEventListener('install', function(event) {
  event.waitUntil(caches.open(CACHE).then(function(cache) {
    return Promise.all(FILES.map(function(entry) { return addFile(cache, entry); }));
  }).catch(function(error) {
    return caches.delete(CACHE).then(function() { throw error; });
  }).then(function() { return self.skipWaiting(); }));
});

self.addEventListener('activate', function(event) {
  event.waitUntil(caches.keys().then(function(names) {
    var others = names.filter(function(name) {
      return name.indexOf('korvel-') === 0 && name !== CACHE;
    });
    // Cache names come in the order they were made: the last of the others is the build before.
    return Promise.all(others.slice(0, -1).map(function(name) { return caches.delete(name); }));
  }).then(function() { return self.clients.claim(); }));
});

self.addEventListener('fetch', function(event) {
  var request = event.request;
  var url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== location.origin) return;
  // The page itself is always this build's; its files are the build the page asks for.
  var build = request.mode === 'navigate' ? null : url.searchParams.get('v');
  var name = build && build !== VERSION ? 'korvel-' + build : CACHE;
  event.respondWith(caches.has(name).then(function(kept) {
    // A page of a build whose files are gone: an error (the page offers to load again), not
    // another build's file from the server.
    if (!kept) return name === CACHE ? fetch(request) : Response.error();
    return caches.open(name).then(function(cache) {
      return cache.match(request, {ignoreSearch: true});
    }).then(function(hit) {
      return hit || (name === CACHE ? fetch(request) : Response.error());
    });
  }));
});
