// Serving the built page on a free localhost port and driving it in the machine's Chromium
// (headless), for the web test and the web benchmark.
'use strict';
const {spawn} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

// cmake/web/serve.py (as `make serve`: the compressed copies where the browser takes them) on a
// port the system picks; resolves with {url, stop}.
function serve(directory) {
  return new Promise((resolve, reject) => {
    const script = path.join(__dirname, '..', '..', 'cmake', 'web', 'serve.py');
    const server = spawn('python3', ['-u', script, '0', directory],
                         {stdio: ['ignore', 'pipe', 'pipe']});
    let output = '';
    const timer = setTimeout(() => fail(new Error('http.server did not start: ' + output)), 10000);
    function fail(error) {
      clearTimeout(timer);
      server.kill('SIGTERM');
      reject(error);
    }
    server.on('error', fail);
    server.stdout.on('data', (data) => {
      output += data;
      const m = /port (\d+)/.exec(output);
      if (m) {
        clearTimeout(timer);
        resolve({url: `http://127.0.0.1:${m[1]}/`, stop: () => server.kill('SIGTERM')});
      }
    });
    server.stderr.on('data', () => {});  // the request log
  });
}

async function launch(chromium) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'korvel-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--autoplay-policy=user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // root only
  // headless: false only keeps puppeteer from adding its own headless flags: ours are above.
  const browser = await puppeteer.launch({
    executablePath: chromium, headless: false, args, userDataDir: profile,
    defaultViewport: {width: 1024, height: 768}, protocolTimeout: 60000,
  });
  const close = async () => {
    await browser.close().catch(() => {});
    fs.rmSync(profile, {recursive: true, force: true});
  };
  return {browser, close};
}

async function waitFor(page, fn, what, timeout = 10000, ...args) {
  try {
    await page.waitForFunction(fn, {timeout, polling: 20}, ...args);
  } catch (e) {
    throw new Error(`timed out waiting for ${what}`);
  }
}

// The main window's canvas pixels, or with `focused` those of the window that has the focus:
// {width, height, data (RGBA Buffer)}.
async function mainPixels(page, focused = false) {
  const got = await page.evaluate((focused) => {
    const s = Korvel.surfaces.get(focused ? Korvel.focused : Korvel.captionSurface);
    const c = s.canvas;
    const data = s.context.getImageData(0, 0, c.width, c.height).data;
    let binary = '';
    for (let i = 0; i < data.length; i += 0x8000) {
      binary += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    }
    return {width: c.width, height: c.height, data: btoa(binary)};
  }, focused);
  return {width: got.width, height: got.height, data: Buffer.from(got.data, 'base64')};
}

// The page point (CSS pixels) at the middle of a window's client pixel (the main window's, or
// that of the surface `id`), as the page scales it; `at` 0.5 is the middle, 0 its left top.
async function pagePoint(page, clientX, clientY, id = 0, at = 0.5) {
  return page.evaluate((x, y, id, at) => {
    const c = Korvel.surfaces.get(id || Korvel.captionSurface).canvas;
    const box = c.getBoundingClientRect();
    return {x: box.left + (x + at) * box.width / c.width, y: box.top + (y + at) * box.height / c.height};
  }, clientX, clientY, id, at);
}

// The tally every browser test keeps: one line a check, and at the end exit code 1 when any
// failed.
const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
}
function finish(name) {
  if (failures.length) {
    console.log(`${name}: ${failures.length} check(s) failed`);
    process.exit(1);
  }
  console.log(`${name}: all checks passed`);
}

// Serves the build, starts the browser, runs `body(browser, url)`; a throw is a failed check.
// Then closes both and ends with the tally of checks named `name`.
async function withBrowser(buildDir, chromium, name, body) {
  const server = await serve(buildDir);
  const {browser, close} = await launch(chromium);
  try {
    await body(browser, server.url);
  } catch (e) {
    check(false, e.message);
  } finally {
    await close();
    server.stop();
  }
  finish(name);
}

module.exports = {serve, launch, waitFor, mainPixels, pagePoint, check, finish, withBrowser};
