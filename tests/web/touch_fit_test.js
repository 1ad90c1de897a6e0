// The page on small touch screens (320x568, 393x851 and 851x393, touch, DPR 2): every window
// inside the viewport and nothing of the page over one, the main window's frame as wide as its
// window whatever its caption; a tap 12 CSS px beside each button of the Esc box and of the
// game-over dialog presses that button; a touch laptop (the page loaded in its mouse layout)
// whose first touch starts the game; a fullscreen request the browser refuses says so; a replay
// cut short ends on the bar with no uncaught error.
// usage: node touch_fit_test.js BUILD_DIR SCREENSHOT_DIR CHROMIUM DEMO
'use strict';
const fs = require('fs');
const path = require('path');
const {waitFor, pagePoint, check, withBrowser} = require('./page_driver');

const [buildDir, shotDir, chromium, demo] = process.argv.slice(2);
const START = [395, 267];  // client points inside the entries' labels
const HELP = [395, 317];
const OFF = 12;  // CSS px beside a button
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const firstPaint = () => window.Korvel && Korvel.firstPresentAt > 0;
const playing = () => /第 1 关/.test(document.title);

// The visible windows' frames and the page's own elements that show (pad, bar), page px.
function layout() {
  const box = (e) => {
    const r = e.getBoundingClientRect();
    return {left: r.left, top: r.top, right: r.right, bottom: r.bottom};
  };
  const windows = [...Korvel.surfaces.values()].filter((s) => s.frame.style.display !== 'none')
      .map((s) => Object.assign(box(s.frame), {id: s.id, canvas: box(s.canvas)}));
  const others = ['pad', 'demo-bar'].map((id) => document.getElementById(id))
      .filter((e) => e && getComputedStyle(e).display !== 'none')
      .map((e) => Object.assign(box(e), {id: e.id}));
  return {windows, others, width: innerWidth, height: innerHeight};
}
function layoutFaults(l) {
  const faults = [];
  const overlap = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 &&
                            a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;
  for (const w of l.windows) {
    if (w.left < -0.5 || w.top < -0.5 || w.right > l.width + 0.5 || w.bottom > l.height + 0.5) {
      faults.push(`window ${w.id} past the viewport (${w.left.toFixed(1)},${w.top.toFixed(1)}-` +
                  `${w.right.toFixed(1)},${w.bottom.toFixed(1)})`);
    }
    if (w.right - w.left > w.canvas.right - w.canvas.left + 2.5) {
      faults.push(`window ${w.id}'s frame wider than its window`);
    }
    for (const o of l.others) if (overlap(w, o)) faults.push(`#${o.id} over window ${w.id}`);
  }
  return faults;
}

// The front window's push buttons in page px, left to right: {left, top, right, bottom}.
const frontButtons = (page) => page.evaluate(() => {
  const s = Korvel.surfaces.get(Korvel.focused);
  const box = s.canvas.getBoundingClientRect();
  const kx = box.width / s.canvas.width, ky = box.height / s.canvas.height;
  const out = [];
  for (let i = 0; i + 3 < s.buttons.length; i += 4) {
    const b = s.buttons.slice(i, i + 4);
    out.push({left: box.left + b[0] * kx, top: box.top + b[1] * ky, right: box.left + b[2] * kx,
              bottom: box.top + b[3] * ky});
  }
  return out.sort((a, b) => a.left - b.left);
});
const frontScale = (page) => page.evaluate(() => Korvel.surfaces.get(Korvel.focused).scale.toFixed(3));
const size = (b) => `${(b.right - b.left).toFixed(1)}x${(b.bottom - b.top).toFixed(1)}`;
// A tap OFF px below the button's bottom edge, at its middle.
async function tapBeside(page, b) {
  await page.touchscreen.tap((b.left + b.right) / 2, b.bottom + OFF);
}

async function escapeBox(page, what) {
  const esc = await page.evaluate(() => {
    const r = Korvel.surfaces.get(Korvel.captionSurface).frame.querySelector('.esc').getBoundingClientRect();
    return {x: r.left + r.width / 2, y: r.top + r.height / 2};
  });
  await page.touchscreen.tap(esc.x, esc.y);
  await waitFor(page, () => [...Korvel.surfaces.values()].some((s) => s.decorated &&
      s.id !== Korvel.captionSurface && s.frame.style.display !== 'none' && Korvel.focused === s.id &&
      s.buttons.length === 8), `${what}: the Esc box with its two buttons`);
  const faults = layoutFaults(await page.evaluate(layout));
  check(faults.length === 0, `${what}: the Esc box inside the viewport, nothing over it${
        faults.length ? ` (${faults.join('; ')})` : ''}`);
  return frontButtons(page);
}

// Crashes the serpent: up, then waits for the game-over dialog (up to the board's height).
async function crash(page, what) {
  await sleep(3200);  // past "ready" and "go"
  await page.keyboard.press('ArrowUp');
  await waitFor(page, () => [...Korvel.surfaces.values()].some((s) => !s.decorated &&
      s.frame.style.display !== 'none' && Korvel.focused === s.id && s.buttons.length === 12),
  `${what}: the game-over dialog`, 30000);
  await sleep(200);
}

async function phone(browser, url, width, height, exit) {
  const what = `${width}x${height}`;
  const page = await browser.newPage();
  page.on('pageerror', (e) => check(false, `${what}: no script error in the page (${e.message})`));
  await page.setViewport({width, height, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
                          isLandscape: width > height});
  await page.goto(url);
  await waitFor(page, firstPaint, `${what}: the first paint`);
  await waitFor(page, () => Korvel.recordingSize > 0, `${what}: the run's first bytes`);
  await sleep(300);
  let faults = layoutFaults(await page.evaluate(layout));
  const scale = await page.evaluate(() => Korvel.scale.toFixed(3));
  check(faults.length === 0 && await page.evaluate(() => !!Korvel.barShown()),
        `${what}: title screen (x${scale}) inside the viewport, the bar shown, nothing over it${
        faults.length ? ` (${faults.join('; ')})` : ''}`);
  await page.screenshot({path: path.join(shotDir, `touch-${what}-title.png`)});
  await page.touchscreen.tap(...Object.values(await pagePoint(page, START[0], START[1])));
  await waitFor(page, playing, `${what}: a game after a tap on the start entry`);

  // Cancel, 12 px beside it: the box goes, the game goes on.
  let buttons = await escapeBox(page, what);
  await page.screenshot({path: path.join(shotDir, `touch-${what}-escape.png`)});
  const escapeSizes = `x${await frontScale(page)}: ${buttons.map(size).join(', ')}`;
  await tapBeside(page, buttons[1]);
  await waitFor(page, () => Korvel.focused === Korvel.captionSurface &&
      [...Korvel.surfaces.values()].filter((s) => s.frame.style.display !== 'none').length === 1,
  `${what}: the box to close after a tap beside Cancel`, 5000);
  check(await page.evaluate(playing), `${what}: a tap ${OFF} px beside Cancel (${escapeSizes}) cancels: the game goes on`);
  if (exit === 'quit') {
    // Between OK and Cancel, a pixel nearer Cancel: the nearer button wins.
    buttons = await escapeBox(page, `${what}, between`);
    await page.touchscreen.tap((buttons[0].right + buttons[1].left) / 2 + 1, (buttons[1].top + buttons[1].bottom) / 2);
    await waitFor(page, () => Korvel.focused === Korvel.captionSurface &&
        [...Korvel.surfaces.values()].filter((s) => s.frame.style.display !== 'none').length === 1,
    `${what}: the box to close after a tap between its buttons, nearer Cancel`, 5000);
    check(await page.evaluate(playing), `${what}: a tap between OK and Cancel, nearer Cancel, cancels`);
  }

  await crash(page, what);
  // A caption longer than the window (a long status line) is cut inside the frame.
  await page.evaluate(() => Korvel.setTitle(Korvel.captionSurface,
                                            'Korvel  第 12 关  得分: 1234560  进度: 123455/10'));
  faults = layoutFaults(await page.evaluate(layout));
  check(faults.length === 0, `${what}: the game-over dialog and a long caption inside the viewport, ` +
        `nothing over them${faults.length ? ` (${faults.join('; ')})` : ''}`);
  await page.screenshot({path: path.join(shotDir, `touch-${what}-game-over.png`)});
  buttons = await frontButtons(page);
  const overSizes = `x${await frontScale(page)}: ${buttons.map(size).join(', ')}`;
  const choice = {again: 0, title: 1, quit: 2}[exit];
  const names = ['再来一局', '回主界面', '退出游戏'];
  await tapBeside(page, buttons[choice]);
  if (exit === 'again') {
    await waitFor(page, () => /第 1 关/.test(document.title) && Korvel.focused === Korvel.captionSurface,
                  `${what}: a new game after a tap beside ${names[choice]}`, 5000);
  } else if (exit === 'title') {
    await waitFor(page, () => document.title === 'Korvel' && Korvel.focused === Korvel.captionSurface,
                  `${what}: the title screen after a tap beside ${names[choice]}`, 5000);
  } else {
    await waitFor(page, () => !document.getElementById('ended').hidden,
                  `${what}: the end page after a tap beside ${names[choice]}`, 5000);
  }
  check(true, `${what}: a tap ${OFF} px beside ${names[choice]} (${overSizes}) presses it`);
  if (exit === 'title') {
    await helpDialog(page, what);
    await page.touchscreen.tap(...Object.values(await pagePoint(page, START[0], START[1])));
    await waitFor(page, playing, `${what}: a game again`);
  }
  if (exit !== 'quit') {
    buttons = await escapeBox(page, `${what}, again`);
    await tapBeside(page, buttons[0]);
    await waitFor(page, () => !document.getElementById('ended').hidden,
                  `${what}: the end page after a tap beside OK`, 5000);
    check(true, `${what}: a tap ${OFF} px beside OK ends the game`);
  }
  await page.close();
}

// The help dialog from the title screen: inside the viewport at its own scale, the mouse mapped
// to its pixels exactly there, and a tap beside its button closes it.
async function helpDialog(page, what) {
  await page.touchscreen.tap(...Object.values(await pagePoint(page, HELP[0], HELP[1])));
  await waitFor(page, () => Korvel.focused !== Korvel.captionSurface &&
      Korvel.surfaces.get(Korvel.focused).buttons.length === 4, `${what}: the help dialog`, 5000);
  await sleep(200);
  const faults = layoutFaults(await page.evaluate(layout));
  const id = await page.evaluate(() => Korvel.focused);
  const shown = await page.evaluate(() => {
    const s = Korvel.surfaces.get(Korvel.focused);
    return {scale: s.scale, width: s.canvas.width, height: s.canvas.height};
  });
  check(faults.length === 0, `${what}: the help dialog (x${shown.scale.toFixed(3)}) inside the ` +
        `viewport, nothing over it${faults.length ? ` (${faults.join('; ')})` : ''}`);
  await page.screenshot({path: path.join(shotDir, `touch-${what}-help.png`)});
  // The mouse over it (a touch screen with a mouse too): each pixel's corners and middle.
  const wrong = [];
  for (const pixel of [[0, 0], [7, 3], [shown.width >> 1, shown.height >> 1], [shown.width - 1, shown.height - 1]]) {
    for (const at of [0.02, 0.5, 0.98]) {
      const point = await pagePoint(page, pixel[0], pixel[1], id, at);
      await page.mouse.move(point.x, point.y);
      const got = await page.evaluate((id) => [Korvel.pointerX - Korvel.surfaces.get(id).x,
                                               Korvel.pointerY - Korvel.surfaces.get(id).y], id);
      if (got.join() !== pixel.join()) wrong.push(`${pixel}@${at}->${got}`);
    }
  }
  check(wrong.length === 0, `${what}: the pointer maps to the help dialog's pixels exactly${
        wrong.length ? ` (${wrong.join(' ')})` : ''}`);
  const buttons = await frontButtons(page);
  await tapBeside(page, buttons[0]);
  await waitFor(page, () => Korvel.focused === Korvel.captionSurface,
                `${what}: the help dialog to close after a tap beside its button`, 5000);
  check(true, `${what}: a tap ${OFF} px beside the help dialog's button (${size(buttons[0])}) closes it`);
}

// A touch laptop: the page loads in its mouse layout (no touch screen reported); the first
// touch, on the start entry, starts the game, though it turns the page to the touch layout.
async function touchLaptop(browser, url) {
  const page = await browser.newPage();
  page.on('pageerror', (e) => check(false, `touch laptop: no script error (${e.message})`));
  await page.setViewport({width: 1024, height: 768, deviceScaleFactor: 1});
  await page.goto(url);
  await waitFor(page, firstPaint, 'touch laptop: the first paint');
  await sleep(300);
  check(!(await page.evaluate(() => Korvel.touch)), 'touch laptop: the page loads in its mouse layout');
  const start = await pagePoint(page, START[0], START[1]);
  const client = await page.target().createCDPSession();
  await client.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 1});
  await page.touchscreen.tap(start.x, start.y);
  await waitFor(page, playing, 'touch laptop: a game after the first touch on the start entry', 5000)
      .then(() => check(true, 'touch laptop: the first touch, on the start entry, starts the game'),
            (e) => check(false, e.message));
  check(await page.evaluate(() => Korvel.touch), 'touch laptop: ... and the page is in its touch layout');
  await page.close();
}

// A refused fullscreen request: one line, in both languages, in the title bar.
async function fullscreenRefused(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({width: 393, height: 851, deviceScaleFactor: 2, isMobile: true, hasTouch: true});
  await page.goto(url);
  await waitFor(page, firstPaint, 'fullscreen: the first paint');
  // Headless Chromium grants every request: here the browser says no as a phone's may (the
  // promise rejected as Chromium rejects one without a user's gesture), to the box's tap.
  await page.evaluate(() => {
    document.documentElement.requestFullscreen = () => Promise.reject(new TypeError('Permissions check failed'));
  });
  const box = await page.evaluate(() => {
    const r = document.querySelector('.window.decorated .fullscreen').getBoundingClientRect();
    return {x: r.left + r.width / 2, y: r.top + r.height / 2};
  });
  await page.touchscreen.tap(box.x, box.y);
  await waitFor(page, () => !!document.querySelector('.window .notice'), 'the refusal line', 5000)
      .catch(() => {});
  const line = await page.evaluate(() => {
    const n = document.querySelector('.window .notice');
    return n ? n.textContent : '';
  });
  check(/全屏/.test(line) && /Fullscreen/.test(line) && !line.includes('\n'),
        `fullscreen refused: the title bar says so ("${line}")`);
  await page.close();
}

// A replay cut short: the program stops it (exit()), the bar says why, and the end thrown out of
// the program is no uncaught error and no failure page.
async function cutShort(browser, url) {
  const served = path.join(buildDir, 'touch-test-demos');
  fs.mkdirSync(served, {recursive: true});
  const bytes = fs.readFileSync(demo);
  fs.writeFileSync(path.join(served, 'cut.kdemo'), bytes.subarray(0, Math.floor(bytes.length / 2)));
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  try {
    await page.goto(`${url}?demo=${path.basename(served)}/cut.kdemo`);
    await waitFor(page, () => ['matched', 'stopped'].includes(
        (document.getElementById('demo-bar') || {dataset: {}}).dataset.state), 'the cut replay to stop', 60000);
  } finally {
    fs.rmSync(served, {recursive: true, force: true});
  }
  await sleep(500);
  const shown = await page.evaluate(() => ({state: document.getElementById('demo-bar').dataset.state,
                                            failed: !document.getElementById('failed').hidden}));
  check(shown.state === 'stopped' && !shown.failed && errors.length === 0,
        `a replay cut short stops on the bar, no uncaught error (${shown.state}${
        errors.length ? `; ${errors.join(' | ')}` : ''})`);
  await page.close();
}

function main() {
  return withBrowser(buildDir, chromium, 'web_touch_fit', async (browser, url) => {
    await phone(browser, url, 320, 568, 'again');
    await phone(browser, url, 393, 851, 'title');
    await phone(browser, url, 851, 393, 'quit');
    await touchLaptop(browser, url);
    await fullscreenRefused(browser, url);
    await cutShort(browser, url);
  });
}

main();
