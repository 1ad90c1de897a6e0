// The browser build's figures, reported and not asserted: what a first visit transfers (each
// file raw, gzip -9 and brotli -q 11, as build-web/ holds them beside the file), the time from
// navigation to the first title-screen pixels over two throttled networks, the renderer's CPU
// on the title screen and while playing against bare pages that only wake as often, and the
// step period.
// usage: node bench/web_bench.js BUILD_DIR CHROMIUM      (bench/web_bench.sh sets it up)
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const {serve, launch, waitFor, pagePoint} = require('../tests/web/page_driver');

const [buildDir, chromium] = process.argv.slice(2);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (v) => { const s = [...v].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const kb = (n) => (n / 1024).toFixed(1);

function transferSizes(loaded) {
  console.log('\nWhat a first visit loads (KB):\n\n| file | raw | gzip -9 | brotli |\n|---|---|---|---|');
  const total = [0, 0, 0];
  for (const name of loaded) {
    const file = path.join(buildDir, name);
    const bytes = fs.readFileSync(file);
    const sized = (suffix, make) => (fs.existsSync(file + suffix) ? fs.statSync(file + suffix).size : make(bytes).length);
    const sizes = [bytes.length, sized('.gz', (b) => zlib.gzipSync(b, {level: 9})),
                   sized('.br', (b) => zlib.brotliCompressSync(b))];
    sizes.forEach((s, i) => { total[i] += s; });
    console.log(`| ${name} | ${sizes.map(kb).join(' | ')} |`);
  }
  console.log(`| **total** | ${total.map(kb).join(' | ')} |`);
}

// CPU seconds of each renderer process by its id (the bench keeps one page open while it counts).
async function rendererCpu(browser) {
  const session = await browser.target().createCDPSession();
  const {processInfo} = await session.send('SystemInfo.getProcessInfo');
  await session.detach();
  return new Map(processInfo.filter((p) => p.type === 'renderer').map((p) => [p.id, p.cpuTime]));
}
// The CPU seconds spent between two readings by the renderers alive at both: a process that
// ends meanwhile (the page closed before) takes its whole time away with it.
const cpuSpent = (before, after) =>
  [...after].reduce((sum, [id, t]) => sum + (before.has(id) ? t - before.get(id) : 0), 0);

// The renderers' CPU over `seconds` as a share of one core, and of it the page's main thread
// busy in tasks and in script.
async function cpuOver(browser, page, seconds) {
  const before = await rendererCpu(browser);
  const m0 = await page.metrics();
  await sleep(seconds * 1000);
  const after = await rendererCpu(browser);
  const m1 = await page.metrics();
  const share = (a, b) => 100 * (a - b) / seconds;
  return {renderer: 100 * cpuSpent(before, after) / seconds,
          tasks: share(m1.TaskDuration, m0.TaskDuration),
          script: share(m1.ScriptDuration, m0.ScriptDuration)};
}
const pct = (v) => v.toFixed(2) + ' %';
function cpuRow(name, c) {
  console.log(`| ${name}${c.woke ? ` (${c.woke})` : ''} | ${pct(c.renderer)} | ${pct(c.tasks)} | ${pct(c.script)} |`);
}

// Navigation to the first title pixels over a throttled network, in a fresh profile each time
// (no cache, no service worker).
async function firstPixels(browser, url, mbit, rtt, loads) {
  const times = [];
  for (let i = 0; i < loads; i++) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    const client = await page.target().createCDPSession();
    await client.send('Network.enable');
    await client.send('Network.emulateNetworkConditions', {
      offline: false, latency: rtt, downloadThroughput: mbit * 1e6 / 8, uploadThroughput: mbit * 1e6 / 8});
    await page.goto(url);
    await waitFor(page, () => window.Korvel && Korvel.firstPresentAt > 0, 'the title screen', 60000);
    times.push(await page.evaluate(() => Korvel.firstPresentAt));
    await context.close();
  }
  return times;
}

async function main() {
  const server = await serve(buildDir);
  const {browser, close} = await launch(chromium);
  try {
    // The files of a first visit, as the page asked for them.
    let context = await browser.createBrowserContext();
    let page = await context.newPage();
    await page.goto(server.url);
    await waitFor(page, () => window.Korvel && Korvel.firstPresentAt > 0, 'the title screen', 30000);
    // A page with a service worker: wait until it has filled its cache (at most 5 s).
    await page.evaluate(() => Promise.race([navigator.serviceWorker.ready,
                                            new Promise((resolve) => setTimeout(resolve, 5000))]));
    await sleep(1000);
    const loaded = await page.evaluate(() => ['index.html'].concat(performance.getEntriesByType('resource')
        .map((e) => new URL(e.name).pathname.slice(1)).filter((n) => n && !n.startsWith('data:'))));
    await context.close();
    // The service worker fills its cache with the same files, the manifest and the icons: they count.
    transferSizes([...new Set(loaded.concat(['sw.js', 'manifest.webmanifest', 'icon.svg', 'icon-256.png']
        .filter((f) => fs.existsSync(path.join(buildDir, f)))))]);

    console.log('\nNavigation to the first title-screen pixels (3 loads each, fresh profile):\n');
    for (const [mbit, rtt] of [[1.6, 150], [10, 40]]) {
      const t = await firstPixels(browser, server.url, mbit, rtt, 3);
      console.log(`- ${mbit} Mbit/s, ${rtt} ms round trip: median ${median(t).toFixed(0)} ms ` +
                  `(${t.map((v) => v.toFixed(0)).join(', ')})`);
    }

    console.log('\nRenderer CPU (share of one core), one page open at a time:\n\n' +
                '| page | renderer | main thread, tasks | script |\n|---|---|---|---|');
    // A bare page counts its wakes (`wakes`) and the bench checks the count: a page whose
    // script failed would measure nothing and make any program look heavy.
    const bare = async (html, seconds, period) => {
      const p = await browser.newPage();
      await p.setContent(html);
      await sleep(1000);
      const c = await cpuOver(browser, p, seconds);
      const wakes = await p.evaluate(() => window.wakes || 0);
      await p.close();
      const expected = (seconds + 1) * 1000 / period;
      c.woke = `woke ${wakes} times in ${seconds + 1} s`;
      if (wakes < 0.8 * expected) throw new Error(`a bare page woke ${wakes} times, not about ${expected.toFixed(0)}: it did not run as it should`);
      return c;
    };
    const empty60 = await bare('<script>var wakes = 0; setInterval(function() { wakes++; }, 60);</script>', 10, 60);
    cpuRow('an empty page with a 60 ms timer', empty60);
    const rect200 = await bare('<canvas width="800" height="600"></canvas><script>var c = document.querySelector(' +
        '"canvas").getContext("2d"), wakes = 0; setInterval(function() { wakes++; c.fillStyle = wakes % 2 ? "#0f0" : "#000"; ' +
        'c.fillRect(wakes % 40 * 20, 300, 20, 20); document.title = "n" + wakes; }, 200);</script>', 8, 200);
    cpuRow('a page whose 200 ms timer draws one rectangle and sets its title', rect200);

    page = await browser.newPage();
    await page.goto(server.url);
    await waitFor(page, () => window.Korvel && Korvel.firstPresentAt > 0, 'the title screen', 30000);
    const away = await pagePoint(page, 5, 5);
    await page.mouse.move(away.x, away.y);
    await sleep(2000);
    const title = await cpuOver(browser, page, 10);
    cpuRow('title screen (pointer over the window: the 60 ms hover timer)', title);

    await page.evaluate(() => {
      window.stepTimes = [];
      const present = Korvel.present;
      let last = 0;
      Korvel.present = function(id, ...rest) {
        const now = performance.now();
        if (id === Korvel.captionSurface && now - last > 50) window.stepTimes.push(now);
        last = now;
        return present.call(this, id, ...rest);
      };
    });
    const start = await pagePoint(page, 395, 267);
    await page.mouse.click(start.x, start.y);
    await waitFor(page, () => /得分/.test(document.title), 'play', 10000);
    await sleep(2500);
    const playing = await cpuOver(browser, page, 8);
    cpuRow('playing', playing);
    console.log(`\nTitle screen / empty 60 ms page: ${(title.renderer / empty60.renderer).toFixed(2)}x ` +
                `(goal at most 1.5x); playing / 200 ms rectangle page: ` +
                `${(playing.renderer / rect200.renderer).toFixed(2)}x (goal at most 1.5x)`);
    const times = await page.evaluate(() => window.stepTimes);
    const periods = times.slice(1).map((t, i) => t - times[i]).filter((p) => p > 150 && p < 250);
    const sorted = [...periods].sort((a, b) => a - b);
    console.log(`Step period over ${periods.length} steps: median ${median(periods).toFixed(2)} ms, ` +
                `min ${sorted[0].toFixed(2)}, max ${sorted[sorted.length - 1].toFixed(2)} ms`);
  } finally {
    await close();
    server.stop();
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
