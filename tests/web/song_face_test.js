// The song face (the game-over banner's) comes after the program has started: the page's first
// pixels wait for the wasm and the sans alone (the loading bar counts those two; no other file,
// not even the icon, is asked for before them, and the page has its icon after); a demo that
// reaches the game-over dialog while the face is held back waits for it with the clock standing,
// and once it comes the dialog's pixel check matches the desktop's; a face that fails to load
// after the program has started shows the load failure.
// usage: node song_face_test.js BUILD_DIR CHROMIUM
'use strict';
const {execFileSync} = require('child_process');
const fs = require('fs');
const path = require('path');
const {waitFor, check, withBrowser} = require('./page_driver');

const [buildDir, chromium] = process.argv.slice(2);
const SONG = '/fonts/korvel-song.ttf';
const DEMO = path.join(__dirname, '..', 'demos', 'game_over_wait.kdemo');
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const firstPaint = () => window.Korvel && Korvel.firstPresentAt > 0;

// A fresh page (no service worker from before, none answering) whose requests for the song face
// are held until `release(response)` (a response for respond(), or none to let it through);
// `asked` lists the page's requests, each with its time (ms since 1970).
async function heldPage(browser) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.on('pageerror', (e) => check(false, `no script error in the page (${e.message})`));
  await page.setBypassServiceWorker(true);
  await page.setRequestInterception(true);
  const held = [];
  const asked = [];
  let released = null;
  page.on('request', (r) => {
    const url = new URL(r.url());
    if (url.protocol === 'data:') return r.continue();
    asked.push({path: url.pathname, at: Date.now()});
    if (url.pathname !== SONG) return r.continue();
    if (released) return released(r);
    held.push(r);
  });
  const release = (response) => {
    released = (r) => (response ? r.respond(response) : r.continue());
    held.splice(0).forEach(released);
  };
  return {context, page, asked, release};
}

async function lateFace(browser, url) {
  const {context, page, asked, release} = await heldPage(browser);
  await page.goto(`${url}?demo=song-face-demos/${path.basename(DEMO)}`);
  await waitFor(page, firstPaint, 'the first paint', 20000);
  // Before the first pixels only what they need; the song face once the wasm is here.
  const shownAt = await page.evaluate(() => performance.timeOrigin + Korvel.firstPresentAt);
  const early = asked.filter((a) => a.at < shownAt && a.path !== SONG).map((a) => a.path).sort();
  const expected = ['/', '/failure.js', '/fonts/korvel-sans.ttf', '/korvel.js', '/korvel.wasm',
                    '/page.js', `/song-face-demos/${path.basename(DEMO)}`].sort();
  check(JSON.stringify(early) === JSON.stringify(expected),
        `before the first pixels the page asks for the page, its scripts, the wasm, the sans and ` +
        `the demo only (${early.join(' ')})`);
  const bytes = await page.evaluate(() => +document.documentElement.dataset.bytes);
  const size = (f) => fs.statSync(path.join(buildDir, f)).size;
  check(bytes === size('korvel.wasm') + size('fonts/korvel-sans.ttf'),
        `the loading bar counts the wasm and the sans (${bytes} bytes)`);
  await waitFor(page, () => !!Korvel.songFaceWait, 'the program to wait for the song face', 60000);
  const stood = await page.evaluate(async () => {
    const before = Korvel.now();
    await new Promise((resolve) => setTimeout(resolve, 1500));
    return Korvel.now() - before;
  });
  check(stood === 0, `while the program waits for the song face its clock stands (${stood} ms)`);
  release(null);
  const ended = () => ['matched', 'stopped', 'refused'].includes(
      (document.getElementById('demo-bar') || {dataset: {}}).dataset.state);
  await waitFor(page, ended, 'the replay to end', 50000);
  const result = await page.evaluate(() => ({state: document.getElementById('demo-bar').dataset.state,
                                             text: document.getElementById('demo-bar').textContent,
                                             checks: Korvel.demoPixelChecks}));
  // The demo's pixel checks, the last one the game-over dialog's (pixel_checks.py lists them).
  const listed = execFileSync('python3', [path.join(__dirname, '..', 'demos', 'pixel_checks.py'), DEMO],
                              {encoding: 'utf8'}).trim().split('\n');
  check(result.state === 'matched' && result.checks === listed.length && /^window 2,/.test(listed.at(-1)),
        `the song face held back past the game-over dialog: the replay waits for it and matches ` +
        `every check, the dialog's too (${result.checks} of ${listed.length} pixel checks; ${result.text})`);
  // (resource timing, in the page's clock)
  const song = await page.evaluate((song) => {
    const entries = performance.getEntriesByType('resource');
    const wasm = entries.find((e) => new URL(e.name).pathname === '/korvel.wasm');
    const asked = entries.filter((e) => new URL(e.name).pathname === song);
    return {count: asked.length, after: asked.length > 0 && asked[0].startTime >= wasm.responseEnd};
  }, SONG);
  check(song.count === 1 && song.after,
        `the song face is asked for once, after the wasm has arrived (${JSON.stringify(song)})`);
  const icon = await page.evaluate(() => (document.querySelector('link[rel=icon]') || {}).href || '');
  check(/^data:image\/png;base64,./.test(icon) || /icon\.svg$/.test(icon),
        `after the first pixels the page has its icon (${icon.slice(0, 30)})`);
  await context.close();
}

async function failedFace(browser, url) {
  const {context, page, release} = await heldPage(browser);
  await page.goto(url);
  await waitFor(page, firstPaint, 'the first paint', 20000);
  release({status: 404, body: 'not found'});
  await waitFor(page, () => !document.getElementById('failed').hidden, 'the failure page', 15000);
  const shown = await page.evaluate(() => ({kind: KorvelFailure.kind,
      text: document.getElementById('failed').textContent.replace(/\s+/g, ' '),
      desktop: !!document.querySelector('#desktop .window')}));
  check(shown.kind === 'load' && /korvel-song\.ttf \(404\)/.test(shown.text) && !shown.desktop,
        `a song face that fails after the program has started shows the load failure (${shown.text.trim()})`);
  await context.close();
}

const served = path.join(buildDir, 'song-face-demos');
fs.mkdirSync(served, {recursive: true});
fs.copyFileSync(DEMO, path.join(served, path.basename(DEMO)));
withBrowser(buildDir, chromium, 'web song face', async (browser, url) => {
  try {
    await lateFace(browser, url);
    await failedFace(browser, url);
  } finally {
    fs.rmSync(served, {recursive: true, force: true});
  }
});
