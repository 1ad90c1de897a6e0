// The browser build's figures, reported and not asserted: what the page transfers (raw and
// compressed), the time from navigation to the first painted title screen, the renderer's CPU
// on the title screen and while playing, and the step period.
// usage: node bench/web_bench.js BUILD_DIR CHROMIUM      (bench/web_bench.sh sets it up)
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const {serve, launch, waitFor, pagePoint} = require('../tests/web/page_driver');

const [buildDir, chromium] = process.argv.slice(2);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (v) => { const s = [...v].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const kb = (n) => (n / 1024).toFixed(1).padStart(8) + ' KB';

function transferSizes(loaded) {
  console.log('Files the page loads (raw / gzip -9 / brotli):');
  let raw = 0, gzip = 0, brotli = 0;
  for (const name of loaded) {
    const bytes = fs.readFileSync(path.join(buildDir, name));
    const g = zlib.gzipSync(bytes, {level: 9}).length;
    const b = zlib.brotliCompressSync(bytes).length;
    raw += bytes.length; gzip += g; brotli += b;
    console.log(`  ${name.padEnd(24)}${kb(bytes.length)}${kb(g)}${kb(b)}`);
  }
  console.log(`  ${'total'.padEnd(24)}${kb(raw)}${kb(gzip)}${kb(brotli)}   (goal: under 1 MB compressed)`);
}

// CPU seconds of the renderer process that shows `page`, from the browser's process list.
async function rendererCpu(browser, page) {
  const session = await browser.target().createCDPSession();
  const {processInfo} = await session.send('SystemInfo.getProcessInfo');
  await session.detach();
  // The renderers of all open pages: the bench keeps one page open while it counts.
  return processInfo.filter((p) => p.type === 'renderer').reduce((sum, p) => sum + p.cpuTime, 0);
}

// The renderers' CPU over `seconds`, and of it the page's main thread busy in tasks (its
// script, the wasm, painting) and in script alone, from the page's own metrics.
async function cpuOver(browser, page, seconds) {
  const before = await rendererCpu(browser, page);
  const metricsBefore = await page.metrics();
  await sleep(seconds * 1000);
  const after = await rendererCpu(browser, page);
  const metricsAfter = await page.metrics();
  const share = (a, b) => (100 * (a - b) / seconds).toFixed(3) + ' %';
  return `${share(after, before)} (main thread in tasks ` +
         `${share(metricsAfter.TaskDuration, metricsBefore.TaskDuration)}, in script ` +
         `${share(metricsAfter.ScriptDuration, metricsBefore.ScriptDuration)})`;
}

async function main() {
  const server = await serve(buildDir);
  const {browser, close} = await launch(chromium);
  try {
    // What a page costs that only wakes every 60 ms (the title screen's hover timer), alone in
    // the browser, for scale.
    const bare = await browser.newPage();
    await bare.setContent('<script>setInterval(function() {}, 60);</script>');
    await sleep(1000);
    console.log(`Renderer CPU, a bare page with a 60 ms timer and nothing else (10 s): ${await cpuOver(browser, bare, 10)}`);
    await bare.close();

    const page = await browser.newPage();
    await page.setCacheEnabled(false);
    const firstPaint = [];
    let loaded = [];
    for (let i = 0; i < 5; i++) {
      await page.goto(server.url);
      await waitFor(page, () => window.Korvel && Korvel.firstPresentAt > 0, 'the title screen');
      // The first present, then the frame that shows it.
      firstPaint.push(await page.evaluate(() => new Promise((resolve) => {
        const at = Korvel.firstPresentAt;
        requestAnimationFrame(() => resolve([at, performance.now()]));
      })));
      loaded = await page.evaluate(() => ['index.html'].concat(performance.getEntriesByType('resource')
          .map((e) => new URL(e.name).pathname.slice(1)).filter((n) => n && !n.startsWith('data:'))));
    }
    transferSizes([...new Set(loaded)]);
    console.log(`Navigation to the first title-screen pixels: median ${median(firstPaint.map((p) => p[0])).toFixed(0)} ms, ` +
                `to the frame that shows them ${median(firstPaint.map((p) => p[1])).toFixed(0)} ms ` +
                `(5 loads, no cache; goal: under 300 ms)`);

    const away = await pagePoint(page, 5, 5);
    await page.mouse.move(away.x, away.y);
    await sleep(2000);
    console.log(`Renderer CPU, title screen (pointer over the window, 10 s): ${await cpuOver(browser, page, 10)}`);

    // Steps: each one presents the board's changed cells; the first present of a step is its time.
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
    await sleep(500);
    console.log(`Renderer CPU, playing (8 s): ${await cpuOver(browser, page, 8)}`);
    const times = await page.evaluate(() => window.stepTimes);
    const periods = times.slice(1).map((t, i) => t - times[i]).filter((p) => p > 150 && p < 250);
    const sorted = [...periods].sort((a, b) => a - b);
    console.log(`Step period over ${periods.length} steps: median ${median(periods).toFixed(2)} ms, ` +
                `min ${sorted[0].toFixed(2)}, max ${sorted[sorted.length - 1].toFixed(2)} ms ` +
                `(goal: median within 1 ms of 200 ms)`);

    // The game-over dialog waits for input with no timer running: the page should sleep.
    for (let i = 0; i < 80 && !(await page.evaluate(() => [...Korvel.surfaces.values()].some(
        (s) => !s.decorated && s.frame.style.display !== 'none'))); i++) {
      await page.keyboard.press('ArrowUp');
      await sleep(250);
    }
    await sleep(1000);
    console.log(`Renderer CPU, the game-over dialog (nothing changes, 8 s): ${await cpuOver(browser, page, 8)}`);
  } finally {
    await close();
    server.stop();
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
