// The page in the three browser engines: Chromium, Firefox ESR (puppeteer over WebDriver BiDi)
// and WebKitGTK (WebKitWebDriver and MiniBrowser). In each: a short live game (the help dialog,
// start, Esc with Cancel, steering into the wall, the game-over dialog, play again, Esc with OK
// to quit), each screen's canvas pixels equal to Chromium's; a tap and a phone-sized window
// (synthetic, see touchAndSmallWindow); the corpus's demos (all but level_up) replayed to a
// match; and a reload with the server gone, played from the service worker's cache. The page's
// policy is in force throughout (serve.py fails the test on any report of it).
// WebDriver cannot run a script before the page's own, so in WebKit the food, seeded by the
// wall clock, lies elsewhere: its intro board is not compared.
// usage: node engine_test.js BUILD_DIR CHROMIUM FIREFOX WEBKIT_WEBDRIVER MINIBROWSER DEMO...
//   (an engine given as "-" is left out, and said so)
'use strict';
const fs = require('fs');
const path = require('path');
const {serve, copyPage, check, finish} = require('./page_driver');
const {puppeteerDriver, webkitDriver, sleep} = require('./engine_drivers');

const [buildDir, chromium, firefox, webdriver, minibrowser, ...demos] = process.argv.slice(2);
const START = [395, 267];  // client points inside the entries' labels
const HELP = [395, 317];
const AWAY = [5, 5];
const statusCaption = /^Korvel  第 1 关  得分: 0  进度: 0\/10$/;

const firstPaint = () => window.Korvel && Korvel.firstPresentAt > 0;
function visibleWindows(n) {
  return [...Korvel.surfaces.values()].filter((s) => s.frame.style.display !== 'none').length === n;
}
function playingCaption(re) {
  return new RegExp(re).test(Korvel.surfaces.get(Korvel.captionSurface).caption.textContent);
}
// The canvas of the main window, or of the focused one, as base64 RGBA.
function canvasPixels(focused) {
  const s = Korvel.surfaces.get(focused ? Korvel.focused : Korvel.captionSurface);
  const c = s.canvas;
  const data = s.context.getImageData(0, 0, c.width, c.height).data;
  let binary = '';
  for (let i = 0; i < data.length; i += 0x8000) binary += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
  return {width: c.width, height: c.height, data: btoa(binary)};
}
function pagePoint(x, y) {
  const c = Korvel.surfaces.get(Korvel.captionSurface).canvas;
  const box = c.getBoundingClientRect();
  return {x: box.left + (x + 0.5) * box.width / c.width, y: box.top + (y + 0.5) * box.height / c.height};
}
const sameClock = () => { Date.now = () => 1700000000000; };  // the food where Chromium has it

async function pointAt(d, client) {
  return d.evaluate(pagePoint, client[0], client[1]);
}
async function clickAt(d, client) {
  const p = await pointAt(d, client);
  await d.click(p.x, p.y);
}
async function moveTo(d, client) {
  const p = await pointAt(d, client);
  await d.move(p.x, p.y);
}
async function screen(d, focused = false) {
  const got = await d.evaluate(canvasPixels, focused);
  return {width: got.width, height: got.height, data: Buffer.from(got.data, 'base64')};
}

// Steers up until the head runs into the top wall; one Up only, another after the serpent has
// had time to cross the board, so that no arrow waits in the queue for the game-over dialog.
async function crash(d) {
  const dialogUp = () => d.evaluate(() => [...Korvel.surfaces.values()].some(
      (s) => !s.decorated && s.frame.style.display !== 'none'));
  let pressedAt = -Infinity;
  for (let waited = 0; waited < 40000; waited += 250) {
    if (await dialogUp()) return;
    if (waited - pressedAt >= 13000) {
      await d.key('Up');
      pressedAt = waited;
    }
    await sleep(250);
  }
  throw new Error('timed out waiting for the game-over dialog');
}

async function escapeBox(d) {
  await d.key('Escape');
  await d.waitFor(visibleWindows, 'the Esc box', 5000, 2);
  await d.waitFor(() => [...Korvel.surfaces.values()].some(
      (s) => s.decorated && s.id !== Korvel.captionSurface && s.frame.style.display !== 'none' &&
             s.caption.textContent === '确认' && Korvel.focused === s.id), 'the Esc box to take the focus');
}

// The live game; returns the screens it saw, by name.
async function liveGame(d, url) {
  const name = d.engine;
  const screens = {};
  await d.open(url, sameClock);
  await d.waitFor(firstPaint, `${name}: the first paint`, 30000);
  await moveTo(d, AWAY);
  await sleep(300);
  screens.title = await screen(d);
  await moveTo(d, START);
  await sleep(400);
  screens.hover = await screen(d);
  await clickAt(d, HELP);
  await d.waitFor(visibleWindows, `${name}: the help dialog`, 5000, 2);
  await sleep(300);
  screens.help = await screen(d, true);
  await d.key('Enter');
  await d.waitFor(visibleWindows, `${name}: the help dialog to close`, 5000, 1);

  await clickAt(d, START);
  await sleep(1000);
  if (d.preloads) screens.intro = await screen(d);
  await d.waitFor(playingCaption, `${name}: the status caption`, 10000, statusCaption.source);
  check(true, `${name}: the game starts from the title screen`);
  await escapeBox(d);
  await d.key('Escape');
  await d.waitFor(visibleWindows, `${name}: the Esc box to close`, 5000, 1);
  check(await d.evaluate(playingCaption, '^Korvel  第 1 关'), `${name}: Esc, Cancel: the game goes on`);
  await crash(d);
  await sleep(300);
  screens.game_over = await screen(d, true);
  check(true, `${name}: steering into the wall brings the game-over dialog`);
  await d.key('Enter');  // the focus is on "play again"
  await d.waitFor(visibleWindows, `${name}: the game-over dialog to close`, 5000, 1);
  await sleep(500);
  await d.waitFor(playingCaption, `${name}: a new game after "play again"`, 10000, statusCaption.source);
  check(true, `${name}: game over, play again: a new game`);
  await sleep(3000);  // past "ready" and "go"
  await escapeBox(d);
  await d.key('Enter');
  await d.waitFor(() => !document.getElementById('ended').hidden, `${name}: the end page after Esc, OK`, 10000);
  check(true, `${name}: Esc, OK: the program ends`);
  return screens;
}

function compareScreens(name, screens, reference) {
  for (const [what, pixels] of Object.entries(reference)) {
    const got = screens[what];
    if (!got) {
      console.log(`${name}: ${what}: not compared (see the head of engine_test.js)`);
      continue;
    }
    let differ = -1;
    if (got.width === pixels.width && got.height === pixels.height) {
      differ = 0;
      for (let i = 0; i < got.data.length; i += 4) {
        if (got.data[i] !== pixels.data[i] || got.data[i + 1] !== pixels.data[i + 1] ||
            got.data[i + 2] !== pixels.data[i + 2]) differ++;
      }
    }
    check(differ === 0, `${name}: ${what}: every canvas pixel equal to Chromium's (${got.width}x${got.height}` +
          `${differ ? `, ${differ < 0 ? 'another size' : `${differ} differ`}` : ''})`);
  }
}

// A finger and a phone's window, as the drivers cannot give them: neither Firefox's BiDi touch
// actions nor WebKitGTK's WebDriver reach the page as a touch pointer, and MiniBrowser's window
// does not go below a desktop's size. So the finger here is synthetic pointer events of type
// "touch" (with the mouse's pointer id, a pointer the page may capture), and the phone's window
// an iframe of a phone's size over the page.
async function touchAndSmallWindow(d, url) {
  const name = d.engine;
  await d.open(url);
  await d.waitFor(firstPaint, `${name}: the first paint`, 30000);
  await d.evaluate(() => {
    window.mouseId = null;
    document.addEventListener('pointermove', (e) => { window.mouseId = e.pointerId; }, true);
  });
  await moveTo(d, AWAY);
  await moveTo(d, [20, 20]);
  await d.waitFor(() => window.mouseId !== null, `${name}: the mouse's pointer id`, 5000);
  // The first touch turns the touch layout on, which scales the desktop anew: a tap away from
  // the entries first, then one on the start entry where it is now.
  const tap = (x, y) => {
    const canvas = Korvel.surfaces.get(Korvel.captionSurface).canvas;
    const box = canvas.getBoundingClientRect();
    const at = {clientX: box.left + (x + 0.5) * box.width / canvas.width,
                clientY: box.top + (y + 0.5) * box.height / canvas.height, pointerId: window.mouseId,
                pointerType: 'touch', isPrimary: true, bubbles: true, cancelable: true, button: 0, buttons: 1};
    canvas.dispatchEvent(new PointerEvent('pointerdown', at));
    canvas.dispatchEvent(new PointerEvent('pointerup', {...at, buttons: 0}));
  };
  // The layout changes after the event that brought the finger, not under it.
  await d.evaluate(tap, AWAY[0], AWAY[1]);
  await sleep(300);
  const layout = await d.evaluate(() => ({
    touch: document.documentElement.classList.contains('touch'),
    pad: getComputedStyle(document.getElementById('pad')).display}));
  await d.evaluate(tap, START[0], START[1]);
  check(layout.touch && layout.pad !== 'none',
        `${name} (synthetic touch): a finger turns the touch layout on, the arrow pad shown (${JSON.stringify(layout)})`);
  await d.waitFor(playingCaption, `${name} (synthetic touch): the game after a tap`, 10000, statusCaption.source);
  check(true, `${name} (synthetic touch): a tap on the start entry starts the game`);

  const fit = await d.evaluate((src) => new Promise((resolve) => {
    const frame = document.createElement('iframe');
    frame.style.cssText = 'position:fixed;left:0;top:0;width:360px;height:640px;border:0;z-index:1000000';
    frame.src = src;
    document.body.appendChild(frame);
    const until = Date.now() + 20000;
    (function wait() {
      const w = frame.contentWindow;
      if (w && w.Korvel && w.Korvel.firstPresentAt > 0) {
        const r = w.Korvel.surfaces.get(w.Korvel.captionSurface).frame.getBoundingClientRect();
        resolve({scale: +w.Korvel.scale.toFixed(3), left: r.left, top: r.top, right: r.right, bottom: r.bottom,
                 width: w.innerWidth, height: w.innerHeight});
      } else if (Date.now() > until) {
        resolve(null);
      } else {
        setTimeout(wait, 50);
      }
    })();
  }), url);
  check(fit && fit.width === 360 && fit.scale < 1 && fit.left >= -0.5 && fit.top >= -0.5 &&
        fit.right <= fit.width + 0.5 && fit.bottom <= fit.height + 0.5,
        `${name} (iframe of 360x640): the page scales the main window down to fit (${JSON.stringify(fit)})`);
}

// One replay to its end: the bar's state and text, or null with where the page stood when it
// did not end in time.
async function replayOnce(d, url, name) {
  await d.open(`${url}?demo=test-demos/${encodeURIComponent(name)}`);
  // Paced as recorded: each of these under half a minute.
  try {
    await d.waitFor(() => ['matched', 'stopped', 'refused'].includes(
        (document.getElementById('demo-bar') || {dataset: {}}).dataset.state), `${d.engine}: ${name} to end`, 120000);
  } catch (e) {
    const at = await d.evaluate(() => JSON.stringify({title: document.title, hidden: document.hidden,
        clock: window.Korvel && Korvel.now(), demo: window.Korvel && Korvel.demoName,
        firstPixels: window.Korvel && Korvel.firstPresentAt, waiting: !!(window.Korvel && Korvel.waker),
        loading: (document.getElementById('loading') || {hidden: true}).hidden ? '' :
            document.getElementById('loading').textContent.trim(),
        failure: window.KorvelFailure, controlled: !!(navigator.serviceWorker && navigator.serviceWorker.controller),
        bar: (document.getElementById('demo-bar') || {textContent: ''}).textContent})).catch((x) => x.message);
    return {stalled: `${e.message} (at ${at})`};
  }
  return {state: await d.evaluate(() => document.getElementById('demo-bar').dataset.state),
          bar: await d.evaluate(() => document.getElementById('demo-bar').textContent)};
}

// WebKitGTK under WebDriver has now and then (about one run in fifteen) left a replay standing
// at the title screen for the whole two minutes, the page's clock running; not seen in the
// other engines, and not reproduced by hand. Such a replay is said and tried once more: a
// replay that ends, but not matched, fails at once.
async function replays(d, url) {
  for (const demo of demos) {
    const name = path.basename(demo);
    let run = await replayOnce(d, url, name);
    if (run.stalled && d.engine === 'webkit') {
      console.log(`note ${d.engine}: ${name}: ${run.stalled}; replayed again`);
      run = await replayOnce(d, url, name);
    }
    if (run.stalled) throw new Error(run.stalled);
    check(run.state === 'matched', `${d.engine}: ${name} replays with every check matching (${run.bar.trim()})`);
  }
}

// With the server gone, the page loads from the service worker's cache and plays.
async function offline(d, url, server) {
  await d.open(url);
  await d.waitFor(firstPaint, `${d.engine}: the first paint`, 30000);
  await d.waitFor(() => navigator.serviceWorker.ready.then(() => !!navigator.serviceWorker.controller),
                  `${d.engine}: the service worker to take the page`, 20000);
  server.stop();
  await d.reload();
  await d.waitFor(firstPaint, `${d.engine}: the first paint offline`, 30000);
  await clickAt(d, START);
  await d.waitFor(playingCaption, `${d.engine}: play offline`, 10000, statusCaption.source);
  check(true, `${d.engine}: a reload with the server gone plays, from the service worker`);
}

// A copy of the page with the demos beside it, for this test alone.
function pageCopy() {
  const to = copyPage(buildDir);
  fs.mkdirSync(path.join(to, 'test-demos'));
  for (const demo of demos) fs.copyFileSync(demo, path.join(to, 'test-demos', path.basename(demo)));
  return to;
}

async function engine(start, reference, dir) {
  let d = null;
  const server = await serve(dir);
  let stopped = false;
  try {
    d = await start();
    const screens = await liveGame(d, server.url);
    compareScreens(d.engine, screens, reference);
    await touchAndSmallWindow(d, server.url);
    await replays(d, server.url);
    stopped = true;  // the offline part stops the server, its policy check with it
    await offline(d, server.url, server);
    check(d.errors.length === 0, `${d.engine}: no script error in the page${d.errors.length ? ` (${d.errors})` : ''}`);
  } catch (e) {
    check(false, `${d ? d.engine : 'an engine'}: ${e.message}`);
  } finally {
    if (d) await d.close();
    if (!stopped) server.stop();
  }
}

// Chromium's live game: the screens the other engines must draw (web_test.js compares Chromium's
// with the desktop build's).
async function chromiumScreens(dir) {
  const server = await serve(dir);
  const d = await puppeteerDriver('chromium', chromium);
  try {
    return await liveGame(d, server.url);
  } finally {
    await d.close();
    server.stop();
  }
}

async function main() {
  const dir = pageCopy();
  try {
    const reference = await chromiumScreens(dir);
    const runs = [];
    if (firefox !== '-') runs.push(engine(() => puppeteerDriver('firefox', firefox), reference, dir));
    else console.log('SKIPPED firefox: firefox-esr is not installed (tools/install-deps.sh web installs it)');
    if (webdriver !== '-' && minibrowser !== '-') runs.push(engine(() => webkitDriver(webdriver, minibrowser), reference, dir));
    else console.log('SKIPPED webkit: webkit2gtk-driver is not installed (tools/install-deps.sh web installs it)');
    await Promise.all(runs);
  } catch (e) {
    check(false, e.message);
  } finally {
    fs.rmSync(dir, {recursive: true, force: true});
  }
  finish('web_engines');
}

main();
