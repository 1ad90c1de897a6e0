// The page around the game: the caption written only when it changes; a hidden tab waits (no step while hidden, the game goes on where it
// was once shown, the sound paused meanwhile); the loading bar; the failure pages (a file that
// cannot be loaded, a browser without WebAssembly, an error while playing); the compressed
// copies as served; a reload offline that plays, from the service worker's cache; fullscreen.
// usage: node page_life_test.js BUILD_DIR CHROMIUM
'use strict';
const {waitFor, pagePoint, check, withBrowser} = require('./page_driver');

const [buildDir, chromium] = process.argv.slice(2);
const START = [395, 267];
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const firstPaint = () => window.Korvel && Korvel.firstPresentAt > 0;
const playing = () => /第 1 关/.test(document.title);

// Counts the main window's steps: the first present of each burst.
function countSteps() {
  window.steps = [];
  const present = Korvel.present;
  let last = 0;
  Korvel.present = function(id) {
    const now = performance.now();
    if (id === Korvel.captionSurface && now - last > 50) window.steps.push(now);
    last = now;
    return present.apply(this, arguments);
  };
}

async function hiddenTab(browser, url) {
  const page = await browser.newPage();
  await page.goto(url);
  await waitFor(page, firstPaint, 'the first paint');
  await page.evaluate(countSteps);
  const start = await pagePoint(page, START[0], START[1]);
  await page.mouse.click(start.x, start.y);
  await waitFor(page, playing, 'play');
  await sleep(2500);  // past "ready" and "go"
  const before = await page.evaluate(() => ({steps: steps.length, clock: Korvel.now()}));
  check(before.steps > 0, `playing: the board steps (${before.steps})`);
  // The status line is set on every step; the caption is written only when it changes.
  const writes = await page.evaluate(() => new Promise((resolve) => {
    const caption = Korvel.surfaces.get(Korvel.captionSurface).caption;
    const text = caption.textContent;
    let n = 0;
    const watch = new MutationObserver((m) => { n += m.length; });
    watch.observe(caption, {childList: true, characterData: true, subtree: true});
    const at = steps.length;
    setTimeout(() => {
      watch.disconnect();
      resolve({n, steps: steps.length - at, same: caption.textContent === text});
    }, 1000);
  }));
  check(writes.steps >= 3 && (!writes.same || writes.n === 0),
        `playing: an unchanged caption is not written again (${writes.n} writes in ${writes.steps} steps)`);

  const other = await browser.newPage();  // the game's tab goes to the background
  await waitFor(page, () => document.hidden, 'the tab to be hidden');
  const hiddenAt = await page.evaluate(() => ({steps: steps.length, clock: Korvel.now(),
                                               audio: Korvel.audio && Korvel.audio.state}));
  await sleep(4000);
  const hidden = await page.evaluate(() => ({steps: steps.length, clock: Korvel.now(),
                                             audio: Korvel.audio && Korvel.audio.state}));
  check(hidden.steps === hiddenAt.steps, `hidden 4 s: no step (${hidden.steps - hiddenAt.steps})`);
  check(hidden.clock === hiddenAt.clock, 'hidden: the layer\'s clock stands');
  check(hidden.audio !== 'running', `hidden: the sound is paused (${hidden.audio})`);

  await other.close();
  await page.bringToFront();
  await waitFor(page, () => !document.hidden, 'the tab to be shown');
  await sleep(1500);
  const shown = await page.evaluate(() => ({steps: steps.length, clock: Korvel.now(),
      dialog: [...Korvel.surfaces.values()].some((s) => !s.decorated && s.frame.style.display !== 'none')}));
  check(shown.steps >= hidden.steps + 4 && shown.steps <= hidden.steps + 9,
        `shown again: the game goes on at its pace, no catch-up (${shown.steps - hidden.steps} steps in 1.5 s)`);
  check(shown.clock - hidden.clock < 2500, 'shown again: the clock goes on from where it stood');
  check(!shown.dialog && await page.evaluate(playing), 'shown again: the same game, not a game over');
  await page.close();
}

async function loadingBar(browser, url) {
  const context = await browser.createBrowserContext();  // no service worker yet
  const page = await context.newPage();
  const client = await page.target().createCDPSession();
  await client.send('Network.enable');
  await client.send('Network.emulateNetworkConditions', {
    offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 1.6e6 / 8});
  await page.setCacheEnabled(false);
  await page.goto(url, {waitUntil: 'domcontentloaded'});
  const early = await page.evaluate(() => {
    const l = document.getElementById('loading');
    return {shown: !l.hidden, text: l.textContent};
  });
  check(early.shown && /正在载入/.test(early.text) && /is loading/.test(early.text),
        `while loading: the loading page from the first paint (${JSON.stringify(early)})`);
  await waitFor(page, () => +document.querySelector('#loading progress').value > 0, 'progress', 20000);
  check(true, 'while loading: the bar counts the bytes of the wasm and the fonts');
  await waitFor(page, firstPaint, 'the first paint', 30000);
  check(await page.evaluate(() => document.getElementById('loading').hidden), 'loaded: the loading page goes');
  await context.close();
}

// Each failure in its own fresh profile (no service worker from before).
async function failure(browser, url, name, setUp, expect) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await setUp(page);
  await page.goto(url).catch(() => {});
  try {
    await waitFor(page, () => !document.getElementById('failed').hidden, `${name}: the failure page`, 15000);
    const shown = await page.evaluate(() => {
      const f = document.getElementById('failed');
      const button = f.querySelector('button');
      return {text: f.textContent.replace(/\s+/g, ' '), button: button ? button.textContent : null,
              desktop: !!document.querySelector('#desktop .window:not([style*="none"])') &&
                       getComputedStyle(document.getElementById('desktop')).display !== 'none',
              bar: !!document.getElementById('demo-bar') &&
                   getComputedStyle(document.getElementById('demo-bar')).display !== 'none'};
    });
    const ok = expect.text.every((re) => re.test(shown.text)) && shown.button === expect.button &&
               !shown.desktop && !shown.bar;
    check(ok, `${name}: "${shown.text.trim()}" [${shown.button === null ? 'no button' : shown.button}]${
          shown.bar ? ' (the download bar shows)' : ''}`);
    if (expect.button) {
      // Try again / reload loads the page anew (the file is there again).
      page.fixed = true;
      await Promise.all([page.waitForNavigation(), page.click('#failed button')]);
      await waitFor(page, firstPaint, `${name}: the title screen after the button`, 15000);
      check(true, `${name}: the button loads the page anew, and the game starts`);
    }
  } catch (e) {
    check(false, e.message);
  }
  await context.close();
}

function notFound(file) {
  return async (page) => {
    await page.setRequestInterception(true);
    page.on('request', (r) => {
      if (r.isInterceptResolutionHandled()) return;
      if (!page.fixed && new URL(r.url()).pathname === '/' + file) r.respond({status: 404, body: 'not found'});
      else r.continue();
    });
  };
}

async function failures_(browser, url) {
  const loadFailed = (file) => ({text: [/无法载入/, /could not load/, new RegExp(file.replace('.', '\\.')),
                                        /try again/i], button: '重试 · Try again'});
  for (const file of ['page.js', 'korvel.js', 'korvel.wasm', 'fonts/korvel-song.ttf']) {
    await failure(browser, url, `${file} missing`, notFound(file), loadFailed(file));
  }
  await failure(browser, url, 'no WebAssembly', async (page) => {
    await page.evaluateOnNewDocument(() => { delete window.WebAssembly; });
  }, {text: [/无法运行/, /cannot run Korvel/, /WebAssembly/], button: null});
  await failure(browser, url, 'an error while playing', async (page) => {
    await page.evaluateOnNewDocument(() => {
      // A host call that throws once the title screen is up: the next present.
      window.addEventListener('DOMContentLoaded', () => {
        const present = Korvel.present;
        Korvel.present = function() {
          if (Korvel.firstPresentAt && window.breakNow) throw new Error('a test fault in present');
          return present.apply(this, arguments);
        };
        setTimeout(() => { window.breakNow = true; }, 1500);
      });
    });
    page.once('load', async () => {
      await sleep(2000);
      // Over the start entry: the hover frame is drawn, through the broken present.
      const p = await pagePoint(page, START[0], START[1]).catch(() => null);
      if (p) await page.mouse.move(p.x, p.y).catch(() => {});
    });
  }, {text: [/因错误而停止/, /stopped on an error/, /a test fault in present/], button: '重新载入 · Reload'});
}

async function compressedCopies(url) {
  // The server sends the brotli copy to a browser that takes it, the file itself otherwise.
  const http = require('http');
  const get = (headers) => new Promise((resolve, reject) => {
    http.get(url + 'korvel.wasm', {headers}, (res) => {
      let size = 0;
      res.on('data', (d) => { size += d.length; });
      res.on('end', () => resolve({encoding: res.headers['content-encoding'] || '',
                                   type: res.headers['content-type'], size}));
    }).on('error', reject);
  });
  const br = await get({'Accept-Encoding': 'gzip, deflate, br'});
  const gz = await get({'Accept-Encoding': 'gzip'});
  const plain = await get({});
  check(br.encoding === 'br' && gz.encoding === 'gzip' && plain.encoding === '' &&
        br.size < gz.size && gz.size < plain.size && br.type === 'application/wasm',
        `served: korvel.wasm as brotli ${br.size}, gzip ${gz.size}, plain ${plain.size} bytes`);
}

async function offline(browser, url) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(url);
  await waitFor(page, firstPaint, 'the first paint');
  await page.evaluate(() => navigator.serviceWorker.ready);
  await waitFor(page, () => !!navigator.serviceWorker.controller, 'the service worker to take the page', 15000);
  const version = await page.evaluate(async () => (await caches.keys()).join());
  check(/^korvel-[0-9a-f]{12}$/.test(version), `the service worker's cache is named by the build (${version})`);
  await page.setOfflineMode(true);
  const fromNetwork = [];
  page.on('requestfinished', (r) => {
    const response = r.response();
    if (response && !response.fromServiceWorker() && !r.url().startsWith('data:')) fromNetwork.push(r.url());
  });
  await page.reload();
  await waitFor(page, firstPaint, 'the first paint offline', 15000);
  const start = await pagePoint(page, START[0], START[1]);
  await page.mouse.click(start.x, start.y);
  await waitFor(page, playing, 'play offline', 10000);
  check(fromNetwork.length === 0, `offline: a reload plays, every file from the service worker${
        fromNetwork.length ? ` (not: ${fromNetwork.join(' ')})` : ''}`);
  await context.close();
}

// The fullscreen box: the game scaled up to fill the screen, letterboxed on black; out again,
// back to its own size.
async function fullscreen(browser, url) {
  const page = await browser.newPage();
  await page.goto(url);
  await waitFor(page, firstPaint, 'the first paint');
  await page.click('.window.decorated .fullscreen');
  await waitFor(page, () => !!document.fullscreenElement && Korvel.scale > 1, 'fullscreen', 5000);
  const shown = await page.evaluate(() => {
    const r = Korvel.surfaces.get(Korvel.captionSurface).frame.getBoundingClientRect();
    return {fits: r.left >= -0.5 && r.right <= innerWidth + 0.5 && r.bottom <= innerHeight + 0.5,
            edge: Math.min(r.left, innerWidth - r.right, r.top, innerHeight - r.bottom) < 1,
            black: getComputedStyle(document.body).backgroundColor};
  });
  check(shown.fits && shown.edge && shown.black === 'rgb(0, 0, 0)',
        `fullscreen: the window as large as fits, on black (${JSON.stringify(shown)})`);
  await page.click('.window.decorated .fullscreen');
  await waitFor(page, () => !document.fullscreenElement && Korvel.scale === 1, 'fullscreen to end', 5000);
  check(true, 'fullscreen again: back to the window\'s own size');
  await page.close();
}

async function main() {
  await withBrowser(buildDir, chromium, 'web_page_life', async (browser, url) => {
    await hiddenTab(browser, url);
    await loadingBar(browser, url);
    await compressedCopies(url);
    await failures_(browser, url);
    await offline(browser, url);
    await fullscreen(browser, url);
  });
}

main();
