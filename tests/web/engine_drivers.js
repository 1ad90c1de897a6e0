// One way to drive the page in each browser engine the web test runs: Chromium and Firefox ESR
// through puppeteer-core (CDP and WebDriver BiDi), WebKitGTK through its WebDriver
// (WebKitWebDriver starting MiniBrowser in automation mode, on a virtual X display of its
// own). Each driver: open(url), evaluate(fn, ...args), waitFor(fn, what, timeout, ...args),
// move(x, y), click(x, y) (page points), key(name), reload(), close(). `preload` (a function
// run before the page's scripts) is only for the puppeteer engines: WebDriver has no way to
// run one.
'use strict';
const {spawn} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const {freePort} = require('./page_driver');

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function poll(evaluate, fn, what, timeout, args) {
  const until = Date.now() + timeout;
  for (;;) {
    let last = null;
    try {
      if (await evaluate(fn, ...args)) return;
    } catch (e) {
      last = e;  // a page between two documents
    }
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}${last ? ` (${last.message})` : ''}`);
    await sleep(50);
  }
}

// Chromium (CDP) or Firefox (WebDriver BiDi) through puppeteer.
async function puppeteerDriver(engine, executable) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), `korvel-${engine}-`));
  const options = {executablePath: executable, userDataDir: profile, protocolTimeout: 60000,
                   defaultViewport: {width: 1024, height: 768}};
  if (engine === 'firefox') {
    Object.assign(options, {browser: 'firefox', headless: true});
  } else {
    const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                  '--disable-background-networking', '--disable-component-update', '--disable-sync',
                  '--autoplay-policy=user-gesture-required'];
    if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');  // root only
    Object.assign(options, {headless: false, args});
  }
  const browser = await puppeteer.launch(options);
  let page = null;
  const errors = [];
  const keys = {Up: 'ArrowUp', Escape: 'Escape', Enter: 'Enter', Tab: 'Tab'};
  const driver = {
    engine, errors, preloads: true,
    async open(url, preload) {
      if (page) await page.close();
      page = await browser.newPage();
      page.on('pageerror', (e) => errors.push(e.message));
      if (preload) await page.evaluateOnNewDocument(preload);
      await page.goto(url);
    },
    evaluate: (fn, ...args) => page.evaluate(fn, ...args),
    waitFor: (fn, what, timeout = 10000, ...args) => poll(driver.evaluate, fn, what, timeout, args),
    move: (x, y) => page.mouse.move(x, y),
    click: (x, y) => page.mouse.click(x, y),
    key: (name) => page.keyboard.press(keys[name]),
    reload: () => page.reload(),
    async close() {
      await browser.close().catch(() => {});
      fs.rmSync(profile, {recursive: true, force: true});
    },
  };
  return driver;
}

// A virtual X display for MiniBrowser: Xvfb picks a free one and says which (-displayfd).
function startXvfb() {
  return new Promise((resolve, reject) => {
    const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
                       {stdio: ['ignore', 'ignore', 'ignore', 'pipe']});
    let said = '';
    const timer = setTimeout(() => { xvfb.kill('SIGTERM'); reject(new Error('Xvfb did not start')); }, 10000);
    xvfb.on('error', (e) => { clearTimeout(timer); reject(e); });
    xvfb.stdio[3].on('data', (data) => {
      said += data;
      if (/\n/.test(said)) {
        clearTimeout(timer);
        resolve({display: ':' + said.trim(), stop: () => xvfb.kill('SIGTERM')});
      }
    });
  });
}

// WebKitGTK: the W3C WebDriver protocol over HTTP, to WebKitWebDriver, which starts MiniBrowser.
async function webkitDriver(webdriver, minibrowser) {
  const x = await startXvfb();
  const port = await freePort();
  const server = spawn(webdriver, [`--port=${port}`, '--host=127.0.0.1'],
                       {env: {...process.env, DISPLAY: x.display}, stdio: ['ignore', 'ignore', 'pipe']});
  let log = '';
  server.stderr.on('data', (data) => { log += data; });
  const base = `http://127.0.0.1:${port}`;
  async function call(method, where, body) {
    const response = await fetch(base + where, {method, headers: {'Content-Type': 'application/json'},
                                                body: body ? JSON.stringify(body) : undefined});
    const answer = await response.json();
    if (!response.ok) throw new Error(`WebDriver ${method} ${where}: ${JSON.stringify(answer.value).slice(0, 300)}`);
    return answer.value;
  }
  let session = null;
  for (let i = 0; i < 100 && !session; i++) {
    try {
      session = await call('POST', '/session', {capabilities: {alwaysMatch: {
        'webkitgtk:browserOptions': {binary: minibrowser, args: ['--automation']}}}});
    } catch (e) {
      if (server.exitCode !== null || i === 99) {
        x.stop();
        throw new Error(`WebKitWebDriver did not start a session: ${e.message} ${log.slice(-300)}`);
      }
      await sleep(100);
    }
  }
  const S = `/session/${session.sessionId}`;
  const codes = {Up: '\uE013', Escape: '\uE00C', Enter: '\uE007', Tab: '\uE004'};
  const pointer = (actions) => call('POST', S + '/actions', {actions: [
    {type: 'pointer', id: 'mouse', parameters: {pointerType: 'mouse'}, actions}]});
  const at = (x, y) => ({type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport', duration: 0});
  const driver = {
    engine: 'webkit', errors: [], preloads: false,
    open: (url) => call('POST', S + '/url', {url}),
    // The function's result through a promise, so that one returning a promise is waited for.
    async evaluate(fn, ...args) {
      const got = await call('POST', S + '/execute/async', {
        script: `const done = arguments[arguments.length - 1];
                 Promise.resolve().then(() => (${fn}).apply(null, ${JSON.stringify(args)}))
                     .then((v) => done({value: v === undefined ? null : v}), (e) => done({error: String(e)}));`,
        args: []});
      if (got && got.error) throw new Error(got.error);
      return got.value;
    },
    waitFor: (fn, what, timeout = 10000, ...args) => poll(driver.evaluate, fn, what, timeout, args),
    move: (x, y) => pointer([at(x, y)]),
    click: (x, y) => pointer([at(x, y), {type: 'pointerDown', button: 0}, {type: 'pointerUp', button: 0}]),
    key: (name) => call('POST', S + '/actions', {actions: [{type: 'key', id: 'keys', actions: [
      {type: 'keyDown', value: codes[name]}, {type: 'keyUp', value: codes[name]}]}]}),
    reload: () => call('POST', S + '/refresh', {}),
    async close() {
      await call('DELETE', S).catch(() => {});
      server.kill('SIGTERM');
      x.stop();
    },
  };
  return driver;
}

module.exports = {puppeteerDriver, webkitDriver, sleep};
