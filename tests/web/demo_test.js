// Demos in headless Chromium: the corpus (recorded on the SDL host) replays on the page, named by
// ?demo=, with every check in it matching (each caption, sound and pixel hash, the end; as many
// pixel checks as the desktop's `korvel --verify` compares) and the caption sequence the page
// showed, and one dropped on the page the same (a file over the limit refused); a demo from
// another origin or scheme is refused on the page; the bar's replay controls (and their keys)
// pause, step and speed a replay up to 8x, and it still matches;
// a run recorded on the page verifies with the desktop's `korvel --verify`.
// usage: node demo_test.js BUILD_DIR CHROMIUM KORVEL DEMO...
'use strict';
const {execFileSync, spawnSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {serve, launch, waitFor, pagePoint, check, finish} = require('./page_driver');

const [buildDir, chromium, korvel, ...demos] = process.argv.slice(2);

// Each caption the page gives a window, in order (set before page.js defines `Korvel`).
function keepCaptions() {
  window.captions = [];
  let korvel;
  Object.defineProperty(window, 'Korvel', {
    configurable: true,
    get: () => korvel,
    set: (value) => {
      korvel = value;
      const setTitle = value.setTitle;
      value.setTitle = function(id, title) {
        window.captions.push(title);
        return setTitle.apply(this, arguments);
      };
    },
  });
}

async function openPage(browser, url) {
  const page = await browser.newPage();
  page.on('pageerror', (e) => check(false, `no script error in the page (${e.message})`));
  await page.evaluateOnNewDocument(keepCaptions);
  await page.goto(url);
  return page;
}

const barState = () => {
  const bar = document.getElementById('demo-bar');
  return bar ? {state: bar.dataset.state || '', text: bar.textContent} : {state: '', text: ''};
};

// What `korvel --verify` saw in `file`: its game steps (status lines) and the pixel checks it
// compared ("verified: N steps, ...; M pixel checks matched").
function desktopVerify(file) {
  const line = execFileSync(korvel, ['--verify', file], {encoding: 'utf8'}).trim();
  const m = /verified: (\d+) steps,.* (\d+) pixel checks matched$/.exec(line);
  if (!m) throw new Error(`${path.basename(file)} does not verify on the desktop: ${line}`);
  return {steps: +m[1], pixelChecks: +m[2]};
}

async function replay(browser, url, file) {
  const name = path.basename(file);
  const page = await openPage(browser, `${url}?demo=test-demos/${encodeURIComponent(name)}`);
  const captions = await replayed(page, name, desktopVerify(file));
  await page.close();
  return captions;
}

// The replay on `page` to its end: the bar says every check matched, as many pixel checks as the
// desktop compared, and the page showed the title and then as many status lines as the desktop.
async function replayed(page, name, desktop) {
  // Paced as recorded: the longest corpus demo is under two minutes. Waited for in parts, as
  // one wait longer than the browser connection's call timeout (a minute) would fail.
  const ended = () => ['matched', 'stopped', 'refused'].includes(
      (document.getElementById('demo-bar') || {dataset: {}}).dataset.state);
  try {
    for (let waited = 0; !await page.evaluate(ended); waited += 30000) {
      if (waited >= 240000) throw new Error(`timed out waiting for ${name} to end`);
      await waitFor(page, ended, `${name} to end`, 30000).catch(() => {});
    }
  } catch (e) {
    const at = await page.evaluate(() => [document.title, Korvel.now(), window.captions.length]);
    throw new Error(`${e.message} (at ${JSON.stringify(at)})`);
  }
  const bar = await page.evaluate(barState);
  check(bar.state === 'matched', `${name} replays with every check matching (${bar.text})`);
  const compared = await page.evaluate(() => Korvel.demoPixelChecks);
  check(compared === desktop.pixelChecks && compared > 0,
        `${name}: the page compared ${compared} pixel checks, the desktop ${desktop.pixelChecks}`);
  const captions = await page.evaluate(() => window.captions);
  const steps = captions.filter((c) => /^Korvel  第 \d+ 关/.test(c)).length;
  check(captions[0] === 'Korvel' && steps === desktop.steps,
        `${name}: the title, then ${steps} status captions as on the desktop (${captions.length} ` +
        'captions)');
  return captions;
}

// A file dropped on the page: a demo reloads the page and replays; one over the size limit is
// refused where it was dropped, and the game plays on.
async function dropped(browser, url, file) {
  const page = await openPage(browser, url);
  await waitFor(page, () => window.Korvel && Korvel.firstPresentAt > 0, 'the first paint');
  const drop = (name, base64, size) => {
    const bytes = size ? new Uint8Array(size) : Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const transfer = new DataTransfer();
    transfer.items.add(new File([bytes], name));
    document.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true,
                                                  cancelable: true}));
  };
  await page.evaluate(drop, 'huge.kdemo', '', 2 * 1024 * 1024 + 1);
  const bar = await page.evaluate(barState);
  check(bar.state === 'refused' && /larger than 2 MB/.test(bar.text) &&
        await page.evaluate(() => Korvel.demoPath === '' && !!Korvel.desktop),
        `a dropped file over 2 MB is refused and the game plays on (${bar.text})`);
  const name = path.basename(file);
  await Promise.all([page.waitForNavigation(),
                     page.evaluate(drop, name, fs.readFileSync(file).toString('base64'), 0)]);
  await waitFor(page, (expected) => window.Korvel && Korvel.demoName === expected,
                `the reloaded page to take the dropped ${name}`, 10000, name);
  await replayed(page, `${name} (dropped)`, desktopVerify(file));
  await page.close();
}

// The committed level_up demo (107 s) with the replay's controls: paused, nothing moves; a step
// with the bar's button and one with '.'; 8x with the buttons and Space; it ends with every check
// matched, the page's captions the recorded ones.
async function controlled(browser, url) {
  const page = await openPage(browser, `${url}?demo=test-demos/level_up.kdemo`);
  const statusLines = () => window.captions.filter((c) => /^Korvel  第 \d+ 关/.test(c)).length;
  const replayState = () => document.getElementById('demo-bar').dataset.replay || '1x';
  await waitFor(page, (n) => window.captions &&
                window.captions.filter((c) => /^Korvel  第 \d+ 关/.test(c)).length >= n,
                'the game in the replay', 30000, 5);
  await page.click('#demo-bar .demo-pause');
  await waitFor(page, () => document.getElementById('demo-bar').dataset.replay === 'paused, 1x',
                'the pause');
  const paused = await page.evaluate(statusLines);
  await new Promise((resolve) => setTimeout(resolve, 1000));
  check(await page.evaluate(statusLines) === paused,
        `paused at step ${paused}: no step in a second`);
  await page.click('#demo-bar .demo-step');
  await waitFor(page, (n) => window.captions.filter((c) => /^Korvel  第 \d+ 关/.test(c)).length > n,
                'a step', 5000, paused);
  await page.keyboard.press('.');
  await new Promise((resolve) => setTimeout(resolve, 500));
  const stepped = await page.evaluate(statusLines);
  check(stepped === paused + 2 && await page.evaluate(replayState) === 'paused, 1x',
        `a step with the button and one with '.': step ${stepped}, still paused`);
  for (let i = 0; i < 4; i++) await page.click('#demo-bar .demo-faster');
  await waitFor(page, () => document.getElementById('demo-bar').dataset.replay === 'paused, 8x',
                'paused at 8x');
  const started = Date.now();
  await page.keyboard.press('Space');
  await waitFor(page, () => document.getElementById('demo-bar').dataset.replay === '8x', 'on at 8x');
  await waitFor(page, () => document.getElementById('demo-bar').dataset.state === 'matched' ||
                document.getElementById('demo-bar').dataset.state === 'stopped',
                'the end at 8x', 60000);
  const seconds = (Date.now() - started) / 1000;
  const bar = await page.evaluate(barState);
  const captions = await page.evaluate(() => window.captions);
  check(bar.state === 'matched' && seconds < 40,
        `at 8x the rest of level_up ends in ${seconds.toFixed(1)} s with every check matched ` +
        `(${bar.text})`);
  check(!captions.some((c) => /replay/.test(c)), 'the page\'s captions are the recorded ones');
  await page.close();
}

async function refused(browser, url, named) {
  const page = await openPage(browser, `${url}?demo=${encodeURIComponent(named)}`);
  await waitFor(page, () => window.Korvel && Korvel.firstPresentAt > 0, 'the first paint');
  const bar = await page.evaluate(barState);
  const recording = await page.evaluate(() => Korvel.demoPath === '');
  check(bar.state === 'refused' && /refused/.test(bar.text) && recording,
        `${named} is refused on the page and the game plays (${bar.text})`);
  await page.close();
}

// Plays on the page: the help dialog, left up past a pixel check's interval (5 s) before its OK
// is pressed, so that a check falls on the dialog; then the title's close box. The download's
// bytes verify on the desktop, that check with them.
async function recordAndVerify(browser, url, work) {
  const page = await openPage(browser, url);
  await waitFor(page, () => window.Korvel && Korvel.firstPresentAt > 0, 'the first paint');
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const help = await pagePoint(page, 395, 317);  // the help entry
  await page.mouse.move(help.x, help.y);
  await sleep(300);
  await page.mouse.click(help.x, help.y);
  await waitFor(page, () => Korvel.focused !== Korvel.captionSurface, 'the help dialog');
  await sleep(5500);
  const ok = await page.evaluate(() => {  // the OK button, low in the middle of the dialog
    const box = Korvel.surfaces.get(Korvel.focused).canvas.getBoundingClientRect();
    return {x: box.left + box.width * 0.53, y: box.top + box.height * 0.85};
  });
  await page.mouse.move(ok.x, ok.y);
  await page.mouse.down();
  await sleep(300);
  await page.mouse.up();
  await waitFor(page, () => Korvel.focused === Korvel.captionSurface, 'the help dialog to close');
  await sleep(500);
  await page.click('.window.decorated .close');
  await waitFor(page, () => !document.getElementById('ended').hidden, 'the end page');
  await page._client().send('Page.setDownloadBehavior', {behavior: 'allow', downloadPath: work});
  await page.click('#demo-bar button');
  let file = null;
  for (let i = 0; i < 100 && !file; i++) {
    await new Promise((resolve) => setTimeout(resolve, 100));
    file = fs.readdirSync(work).find((f) => f.endsWith('.kdemo'));
  }
  check(!!file, `the bar's button downloads the run (${file})`);
  await page.close();
  if (!file) return;
  try {
    const line = execFileSync(korvel, ['--verify', path.join(work, file)], {encoding: 'utf8'});
    check(/verified: .*closed at the close box \(exit code 0\); [1-9]\d* pixel checks matched$/
              .test(line.trim()),
          `the page's demo verifies on the desktop: ${line.trim()}`);
  } catch (e) {
    check(false, `the page's demo verifies on the desktop: ${e.stderr || e.message}`);
  }
  const listed = spawnSync('python3', [path.join(__dirname, '..', 'demos', 'pixel_checks.py'),
                                       path.join(work, file), '--expect-window', '2'],
                           {encoding: 'utf8'});
  check(listed.status === 0, "the page's demo holds a pixel check of the help dialog " +
        `(${(listed.stdout + listed.stderr).trim().replace(/\n/g, '; ')})`);
}

async function main() {
  const served = path.join(buildDir, 'test-demos');
  fs.mkdirSync(served, {recursive: true});
  for (const demo of demos) fs.copyFileSync(demo, path.join(served, path.basename(demo)));
  fs.copyFileSync(path.join(__dirname, '..', 'demos', 'level_up.kdemo'),
                  path.join(served, 'level_up.kdemo'));
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'korvel-demo-web-'));
  const server = await serve(buildDir);
  const {browser, close} = await launch(chromium);
  try {
    for (const demo of demos) await replay(browser, server.url, demo);
    await dropped(browser, server.url, demos[0]);
    await controlled(browser, server.url);
    await refused(browser, server.url, 'http://example.com/level_up.kdemo');
    await refused(browser, server.url, 'data:application/octet-stream;base64,S09SVkVM');
    await refused(browser, server.url, server.url.replace('127.0.0.1', 'localhost') + 'x.kdemo');
    await recordAndVerify(browser, server.url, work);
  } catch (e) {
    check(false, e.message);
  } finally {
    await close();
    server.stop();
    fs.rmSync(served, {recursive: true, force: true});
    fs.rmSync(work, {recursive: true, force: true});
  }
  finish('web demos');
}

main();
