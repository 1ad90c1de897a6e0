// Serving the built page on a free localhost port and driving it in the machine's Chromium
// (headless), for the web test and the web benchmark.
'use strict';
const {spawn} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

// cmake/web/serve.py (as `make serve`: the compressed copies where the browser takes them, the
// page's Content-Security-Policy as a header) on a port the system picks; resolves with {url,
// requests, reports, stop}. requests(): the answers so far, {status, bytes (headers and body),
// path}; reports(): what the policy blocked, as the browser reported it. stop() fails the test
// on any such report (unless told one was made on purpose): the page must run with its policy
// in force.
function serve(directory) {
  return new Promise((resolve, reject) => {
    const script = path.join(__dirname, '..', '..', 'cmake', 'web', 'serve.py');
    const reportFile = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'korvel-policy-')), 'reports');
    fs.writeFileSync(reportFile, '');
    const server = spawn('python3', ['-u', script, '0', directory, '--report', reportFile],
                         {stdio: ['ignore', 'pipe', 'pipe']});
    let output = '';
    let log = '';
    const timer = setTimeout(() => fail(new Error('http.server did not start: ' + output)), 10000);
    function fail(error) {
      clearTimeout(timer);
      server.kill('SIGTERM');
      reject(error);
    }
    const requests = () => log.split('\n').map((line) => /^(\d{3}) (\d+) (\S+)$/.exec(line))
        .filter(Boolean).map((m) => ({status: +m[1], bytes: +m[2], path: m[3]}));
    const reports = () => fs.readFileSync(reportFile, 'utf8').split('\n').filter(Boolean);
    const stop = (blockedOnPurpose = false) => {
      const blocked = blockedOnPurpose ? [] : reports();
      check(blocked.length === 0, `the page's Content-Security-Policy blocked nothing${
            blocked.length ? ` (blocked: ${blocked.join(' | ').slice(0, 600)})` : ''}`);
      server.kill('SIGTERM');
      fs.rmSync(path.dirname(reportFile), {recursive: true, force: true});
    };
    server.on('error', fail);
    server.stdout.on('data', (data) => {
      output += data;
      const m = /port (\d+)/.exec(output);
      if (m) {
        clearTimeout(timer);
        resolve({url: `http://127.0.0.1:${m[1]}/`, requests, reports, stop});
      }
    });
    server.stderr.on('data', (data) => { log += data; });
  });
}

// The files the build's service worker keeps, as the page asks for them (`NAME?v=BUILD` for
// most): the build's own list, read from its sw.js.
function builtFiles(dir) {
  // (minified: `FILES=[[...],...]`, maybe broken over lines)
  const m = /\bFILES\s*=\s*(\[\[[\s\S]*?\]\])/.exec(fs.readFileSync(path.join(dir, 'sw.js'), 'utf8'));
  return JSON.parse(m[1]).map((entry) => entry[0]);
}

// A copy of the built page in a new temporary folder: every file of the build's list and
// sw.js, each with its .br and .gz.
function copyPage(from) {
  const to = fs.mkdtempSync(path.join(os.tmpdir(), 'korvel-page-'));
  const names = builtFiles(from).map((f) => f.replace(/\?.*/, '').replace(/^\.\/$/, 'index.html'));
  for (const name of new Set([...names, 'sw.js'])) {
    for (const suffix of ['', '.br', '.gz']) {
      const file = path.join(from, name + suffix);
      if (!fs.existsSync(file)) continue;
      fs.mkdirSync(path.dirname(path.join(to, name)), {recursive: true});
      fs.copyFileSync(file, path.join(to, name + suffix));
    }
  }
  return to;
}

// A free port on localhost, for a server that cannot be told to pick one.
function freePort() {
  return new Promise((resolve, reject) => {
    const probe = require('net').createServer();
    probe.on('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const port = probe.address().port;
      probe.close(() => resolve(port));
    });
  });
}

// The configuration README.md shows for a server: its first ```LANGUAGE block, as it stands.
function readmeBlock(language) {
  const readme = fs.readFileSync(path.join(__dirname, '..', '..', 'README.md'), 'utf8');
  const m = new RegExp('```' + language + '\\n([\\s\\S]*?)```').exec(readme);
  if (!m) throw new Error(`README.md shows no ${language} configuration`);
  return m[1];
}

// A web server started as `command args` in the folder `prefix` (its configuration, logs and
// pid there), answering on `port`: resolves, once it answers, as serve() does, its requests()
// read from prefix/access.log written as `STATUS BYTES PATH` (reports(): none, the README's
// policy asks for none).
async function startServer(name, command, args, prefix, port) {
  const server = spawn(command, args, {stdio: ['ignore', 'ignore', 'pipe']});
  let errors = '';
  server.stderr.on('data', (data) => { errors += data; });
  const url = `http://127.0.0.1:${port}/`;
  const up = await new Promise((resolve) => {
    const started = Date.now();
    const poll = () => require('http').get(url, (res) => { res.resume(); resolve(true); })
        .on('error', () => {
          if (server.exitCode !== null || Date.now() - started > 10000) resolve(false);
          else setTimeout(poll, 50);
        });
    poll();
  });
  const read = (file) => {
    try { return fs.readFileSync(path.join(prefix, file), 'utf8'); } catch (e) { return ''; }
  };
  const remove = () => fs.rmSync(prefix, {recursive: true, force: true});
  if (!up) {
    server.kill('SIGTERM');
    const log = read('error.log');
    remove();
    throw new Error(`${name} did not start: ${errors} ${log}`);
  }
  const requests = () => read('access.log').split('\n').map((line) => /^(\d{3}) (\d+) (\S+)$/.exec(line))
      .filter(Boolean).map((m) => ({status: +m[1], bytes: +m[2], path: m[3]}));
  return {url, requests, reports: () => [], stop: () => {
    server.on('exit', remove);
    server.kill('SIGTERM');
  }};
}

// Debian's nginx serving `directory` with the README's server block, only its port and folder
// replaced, in an http block that includes Debian's mime.types as nginx's own does; resolves as
// startServer() does.
async function serveNginx(directory, nginx = '/usr/sbin/nginx') {
  const port = await freePort();
  const prefix = fs.mkdtempSync(path.join(os.tmpdir(), 'korvel-nginx-'));
  const block = readmeBlock('nginx').replace(/listen \S+;/, `listen 127.0.0.1:${port};`)
      .replace(/root \S+;/, `root ${path.resolve(directory)};`);
  const modules = '/usr/lib/nginx/modules/ngx_http_brotli_static_module.so';
  const conf = `${fs.existsSync(modules) ? `load_module ${modules};` : ''}
daemon off;
worker_processes 1;
pid ${prefix}/nginx.pid;
error_log ${prefix}/error.log;
${process.getuid && process.getuid() === 0 ? 'user root;' : ''}
events { worker_connections 64; }
http {
  include /etc/nginx/mime.types;
  default_type application/octet-stream;
  log_format korvel '$status $bytes_sent $request_uri';
  access_log ${prefix}/access.log korvel;
  client_body_temp_path ${prefix}/body;
  proxy_temp_path ${prefix}/proxy;
  fastcgi_temp_path ${prefix}/fastcgi;
  uwsgi_temp_path ${prefix}/uwsgi;
  scgi_temp_path ${prefix}/scgi;
${block}
}
`;
  fs.writeFileSync(path.join(prefix, 'nginx.conf'), conf);
  return startServer('nginx', nginx, ['-p', prefix, '-c', path.join(prefix, 'nginx.conf'), '-e',
                                      `${prefix}/error.log`], prefix, port);
}

// Debian's Apache serving `directory` with the README's lines, only the folder replaced, in a
// VirtualHost of a configuration of its own (the modules it names, Debian's mime.types);
// resolves as startServer() does.
async function serveApache(directory, apache = '/usr/sbin/apache2') {
  const port = await freePort();
  const prefix = fs.mkdtempSync(path.join(os.tmpdir(), 'korvel-apache-'));
  fs.chmodSync(prefix, 0o755);
  const root = path.resolve(directory);
  const site = readmeBlock('apache').replace(/\/var\/www\/korvel/g, root);
  const modules = '/usr/lib/apache2/modules';
  const conf = `ServerRoot ${prefix}
${['mpm_event', 'authz_core', 'dir', 'mime', 'rewrite', 'headers']
    .map((m) => `LoadModule ${m}_module ${modules}/mod_${m}.so`).join('\n')}
${process.getuid && process.getuid() === 0 ? 'User www-data\nGroup www-data' : ''}
PidFile ${prefix}/apache.pid
ErrorLog ${prefix}/error.log
Mutex file:${prefix} default
ServerName 127.0.0.1
Listen 127.0.0.1:${port}
TypesConfig /etc/mime.types
LogFormat "%>s %O %U%q" korvel
CustomLog ${prefix}/access.log korvel
<VirtualHost 127.0.0.1:${port}>
${site}
</VirtualHost>
`;
  fs.writeFileSync(path.join(prefix, 'apache.conf'), conf);
  return startServer('Apache', apache, ['-f', path.join(prefix, 'apache.conf'), '-DFOREGROUND'],
                     prefix, port);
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

module.exports = {serve, serveNginx, serveApache, freePort, builtFiles, copyPage, launch, waitFor,
                  mainPixels, pagePoint, check, finish, withBrowser};
