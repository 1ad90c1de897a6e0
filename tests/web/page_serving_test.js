// The page as a server gives it out, in Chromium: a first visit downloads each file once (the
// service worker's install included) within the page's byte budget; a compressed file asked for
// again with its validators answers 304; the page's policy blocks an inline script (so that the
// tests' "blocked nothing" can fail); and two builds: a page of the first build, taken over by
// the second build's worker, still gets its own build's files, and the next visit the new ones.
// Then the same answers, first visit and a game from Debian's nginx and Apache with the
// configurations README.md shows.
// usage: node page_serving_test.js BUILD_DIR CHROMIUM
'use strict';
const {execFileSync} = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const {serve, serveNginx, serveApache, builtFiles, copyPage, launch, waitFor, pagePoint, check, finish} =
    require('./page_driver');

const [buildDir, chromium] = process.argv.slice(2);
const root = path.join(__dirname, '..', '..');
const BUDGET = 250 * 1024;  // bytes, headers included, for the whole first visit: the page's goal
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const firstPaint = () => window.Korvel && Korvel.firstPresentAt > 0;
const playing = () => /第 1 关/.test(document.title);
const START = [395, 267];  // the title menu's first entry, in the main window's client pixels

function get(url, headers) {
  return new Promise((resolve, reject) => {
    http.get(url, {headers}, (res) => {
      let size = 0;
      res.on('data', (data) => { size += data.length; });
      res.on('end', () => resolve({status: res.statusCode, headers: res.headers, size}));
    }).on('error', reject);
  });
}

function pagePolicy(dir) {
  return /http-equiv="Content-Security-Policy" content="([^"]*)"/.exec(
      fs.readFileSync(path.join(dir, 'index.html'), 'utf8'))[1];
}

// Every file of the build as the server answers it: brotli to a browser that takes it, gzip to
// one that takes only that, the file itself otherwise; each with its type, the compressed ones
// with a validator and Vary, all with the page's policy and nosniff.
async function answers(url, name) {
  const types = {html: /^text\/html/, js: /^(text|application)\/javascript/, wasm: /^application\/wasm$/,
                 ttf: /^(font\/ttf|application\/octet-stream)$/, svg: /^image\/svg\+xml/, png: /^image\/png$/,
                 webmanifest: /^application\/manifest\+json/};
  const policy = pagePolicy(buildDir);
  const wrong = [];
  for (const file of builtFiles(buildDir)) {
    const plainName = file.replace(/\?.*/, '').replace(/^\.\/$/, 'index.html');
    const type = types[plainName.split('.').pop()];
    for (const [accept, encoding] of [['gzip, deflate, br', 'br'], ['gzip', 'gzip'], ['', undefined]]) {
      const r = await get(url + file, accept ? {'Accept-Encoding': accept} : {});
      const h = r.headers;
      const faults = [];
      if (r.status !== 200) faults.push(`status ${r.status}`);
      if (h['content-encoding'] !== encoding) faults.push(`encoding ${h['content-encoding']}`);
      if (!type.test(h['content-type'] || '')) faults.push(`type ${h['content-type']}`);
      if (encoding && !(h.etag || h['last-modified'])) faults.push('no validator');
      if (encoding && !/accept-encoding/i.test(h.vary || '')) faults.push(`vary ${h.vary}`);
      // (serve.py, for the tests, also asks for reports of what the policy blocks)
      if ((h['content-security-policy'] || '').replace(/; report-uri \S+$/, '') !== policy) faults.push(`policy ${h['content-security-policy']}`);
      if (h['x-content-type-options'] !== 'nosniff') faults.push('no nosniff');
      if (faults.length) wrong.push(`${file} (${encoding || 'plain'}): ${faults.join(', ')}`);
    }
  }
  check(wrong.length === 0, `${name}: every file answered with its encoding, type, validator and policy${
        wrong.length ? ` (not: ${wrong.join('; ').slice(0, 800)})` : ''}`);
  const shown = await get(url + builtFiles(buildDir).find((f) => /^korvel\.wasm/.test(f)),
                          {'Accept-Encoding': 'gzip, deflate, br'});
  console.log(`${name}: korvel.wasm's answer: ${shown.status}\n  ${Object.entries(shown.headers)
              .map(([k, v]) => `${k}: ${v}`).join('\n  ')}`);
}

async function plays(browser, url, name) {
  const page = await browser.newPage();
  await page.goto(url);
  await waitFor(page, firstPaint, `${name}: the first paint`, 20000);
  const start = await pagePoint(page, START[0], START[1]);
  await page.mouse.click(start.x, start.y);
  await waitFor(page, playing, `${name}: play`, 10000);
  check(true, `${name}: the page loads and the game plays`);
  await page.close();
}

async function firstVisit(browser, server, name) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  const before = server.requests().length;
  await page.goto(server.url);
  await waitFor(page, firstPaint, 'the first paint', 20000);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await waitFor(page, () => !!navigator.serviceWorker.controller, 'the service worker to take the page', 15000);
  await sleep(500);  // anything the browser asks for late (the manifest, the icon)
  const requests = server.requests().slice(before);
  const total = requests.reduce((sum, r) => sum + r.bytes, 0);
  console.log(`${name}: first visit: ${requests.length} requests, ${total} bytes:\n  ${
              requests.map((r) => `${r.status} ${r.bytes} ${r.path}`).join('\n  ')}`);
  const whole = {};
  for (const r of requests) if (r.status === 200) whole[r.path] = (whole[r.path] || 0) + 1;
  const twice = Object.keys(whole).filter((p) => whole[p] > 1);
  check(twice.length === 0, `${name}: first visit: each file downloaded once${twice.length ? ` (not: ${twice})` : ''}`);
  check(total <= BUDGET, `${name}: first visit: ${total} bytes in all, within ${BUDGET}`);
  // (Apache logs the page by the file its index gives: /index.html)
  const asked = new Set(requests.map((r) => r.path.replace(/^\/(index\.html)?$/, '/./')));
  const missed = builtFiles(buildDir).filter((f) => !asked.has('/' + f));
  check(missed.length === 0, `${name}: first visit: the worker asked for every file of the build${
        missed.length ? ` (not: ${missed})` : ''}`);
  check(requests.every((r) => r.status === 200 || r.status === 304),
        `${name}: first visit: every answer a 200 or a 304`);
  await context.close();
}

async function conditional(url, name) {
  const br = {'Accept-Encoding': 'gzip, deflate, br'};
  for (const file of ['korvel.wasm', 'page.js']) {
    const first = await get(url + file, br);
    const tag = await get(url + file, {...br, 'If-None-Match': first.headers.etag});
    const date = await get(url + file, {...br, 'If-Modified-Since': first.headers['last-modified']});
    check(first.status === 200 && first.headers['content-encoding'] === 'br' && tag.status === 304 &&
          date.status === 304, `${name}: ${file} as brotli (ETag ${first.headers.etag}): asked again with ` +
          `its ETag ${tag.status}, with its date ${date.status}`);
  }
}

async function policyBlocks(browser, server) {
  const page = await browser.newPage();
  await page.goto(server.url);
  await waitFor(page, firstPaint, 'the first paint', 20000);
  const ran = await page.evaluate(() => {
    const s = document.createElement('script');
    s.textContent = 'window.inlineRan = true;';
    document.body.appendChild(s);
    return !!window.inlineRan;
  });
  let reported = false;
  for (let i = 0; i < 50 && !reported; i++, await sleep(100)) reported = server.reports().length > 0;
  check(!ran && reported, `the policy: an inline script does not run (ran: ${ran}) and is reported (${reported})`);
  await page.close();
  return reported;
}

// The page's scripts as the build ships them: minified (no line of a comment left) and still in
// strict mode, never the sources copied as they are.
function minified() {
  const faults = ['page.js', 'failure.js', 'sw.js'].filter((f) => {
    const built = fs.readFileSync(path.join(buildDir, f), 'utf8');
    return !built.startsWith("'use strict';") || /^\s*\/\//m.test(built);
  });
  check(faults.length === 0, `the page's scripts minified and strict${faults.length ? ` (not: ${faults})` : ''}`);
}

// The build in `dir` made anew with one changed file, as a rebuild does: finish_page.js over a
// copy of the page's sources.
function rebuild(dir) {
  const sources = fs.mkdtempSync(path.join(os.tmpdir(), 'korvel-page-src-'));
  const host = path.join(root, 'win32', 'web');
  for (const f of fs.readdirSync(host)) fs.copyFileSync(path.join(host, f), path.join(sources, f));
  fs.appendFileSync(path.join(sources, 'page.js'), '\nKorvel.secondBuild = true;\n');
  execFileSync('node', [path.join(root, 'cmake', 'web', 'finish_page.js'), sources,
                        path.join(root, 'packaging', 'icons'), dir,
                        path.join(buildDir, 'closure', 'node_modules', '.bin', 'google-closure-compiler'),
                        'pngquant']);
  fs.rmSync(sources, {recursive: true, force: true});
}

async function twoBuilds(browser) {
  const dir = copyPage(buildDir);
  const server = await serve(dir);
  const context = await browser.createBrowserContext();
  try {
    const first = await context.newPage();
    await first.goto(server.url);
    await waitFor(first, firstPaint, 'the first build\'s first paint', 20000);
    await first.evaluate(() => navigator.serviceWorker.ready);
    await waitFor(first, () => !!navigator.serviceWorker.controller, 'the first worker', 15000);
    const v1 = await first.evaluate(() => document.documentElement.dataset.version);
    rebuild(dir);
    const v2 = /data-version="(\w+)"/.exec(fs.readFileSync(path.join(dir, 'index.html'), 'utf8'))[1];
    check(v1 !== v2, `a rebuild with page.js changed is another build (${v1}, then ${v2})`);

    // A second visit: the first build's worker gives it the first build; the page's register
    // finds the new worker, which installs and takes over both pages while they run.
    const old = await context.newPage();
    await old.evaluateOnNewDocument(() => {
      window.takenOver = new Promise((resolve) => {
        navigator.serviceWorker.addEventListener('controllerchange', resolve);
      });
    });
    await old.goto(server.url);
    await waitFor(old, firstPaint, 'the second visit\'s first paint', 20000);
    await old.evaluate(() => Promise.race([window.takenOver,
                                           new Promise((_, no) => setTimeout(() => no(new Error('no takeover')), 15000))]))
        .catch((e) => check(false, `the second build's worker takes over the running page: ${e.message}`));
    const seen = await old.evaluate(async (v1) => {
      const text = async (url) => (await fetch(url)).text();
      return {version: document.documentElement.dataset.version, second: !!Korvel.secondBuild,
              caches: (await caches.keys()).join(' '),
              pageJs: /secondBuild/.test(await text('page.js?v=' + v1)),
              wasm: (await fetch('korvel.wasm?v=' + v1)).ok};
    }, v1);
    check(seen.version === v1 && !seen.second && !seen.pageJs && seen.wasm,
          `a page of the first build, taken over by the second's worker, gets its own build's files ` +
          `(${JSON.stringify(seen)})`);
    check(seen.caches.includes(v1) && seen.caches.includes(v2),
          `both builds' caches kept while a first-build page may still load (${seen.caches})`);

    // (a query of the page's own that looks like a build's name changes nothing)
    const next = await context.newPage();
    await next.goto(server.url + '?v=0123456789ab');
    await waitFor(next, firstPaint, 'the next visit\'s first paint', 20000);
    const now = await next.evaluate(() => ({version: document.documentElement.dataset.version,
                                            second: !!Korvel.secondBuild}));
    check(now.version === v2 && now.second, `the next visit: the second build, all of it (${JSON.stringify(now)})`);
  } finally {
    await context.close();
    server.stop();
    fs.rmSync(dir, {recursive: true, force: true});
  }
}

// Debian's nginx and Apache with the README's configurations (each skipped, and said so, where
// it is not installed).
async function behindServers(browser) {
  const servers = [
    ['nginx', ['/usr/sbin/nginx', '/usr/lib/nginx/modules/ngx_http_brotli_static_module.so'],
     'nginx or libnginx-mod-http-brotli-static', serveNginx],
    ['Apache', ['/usr/sbin/apache2', '/usr/lib/apache2/modules/mod_rewrite.so'], 'apache2', serveApache],
  ];
  for (const [name, files, packages, start] of servers) {
    if (!files.every((f) => fs.existsSync(f))) {
      console.log(`SKIPPED ${name}: ${packages} is not installed (tools/install-deps.sh web installs it)`);
      continue;
    }
    const server = await start(buildDir);
    try {
      await answers(server.url, name);
      await conditional(server.url, name);
      await firstVisit(browser, server, name);
      await plays(browser, server.url, name);
    } catch (e) {
      check(false, `${name}: ${e.message}`);
    } finally {
      server.stop();
    }
  }
}

async function main() {
  const server = await serve(buildDir);
  const {browser, close} = await launch(chromium);
  let probed = false;
  try {
    minified();
    await firstVisit(browser, server, 'serve.py');
    await answers(server.url, 'serve.py');
    await conditional(server.url, 'serve.py');
    await twoBuilds(browser);
    probed = await policyBlocks(browser, server);
    await behindServers(browser);
  } catch (e) {
    check(false, e.message);
  } finally {
    await close();
    server.stop(probed);  // the probe's report is the one expected
  }
  finish('web_page_serving');
}

main();
