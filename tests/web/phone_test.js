// The page on a phone (Chromium's Pixel 5 emulation: 393x851 CSS pixels, DPR 3, touch): the
// game's window scaled to fit, a tap on the start entry, a whole game steered by swipes to a
// crash, the game-over dialog inside the viewport, play again by a tap; the on-screen pad and
// the Esc box; landscape; and the pointer's mapping to the program's pixels, exact at DPR 1,
// 1.5, 2 and 3.
// usage: node phone_test.js BUILD_DIR SCREENSHOT_DIR CHROMIUM
'use strict';
const path = require('path');
const {KnownDevices} = require('puppeteer-core');
const {waitFor, pagePoint, check, withBrowser} = require('./page_driver');

const [buildDir, shotDir, chromium] = process.argv.slice(2);
const START = [395, 267];
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const VK = {left: 0x25, up: 0x26, right: 0x27, down: 0x28, escape: 0x1B};

// Every visible window's frame inside the viewport.
function framesInside() {
  return [...Korvel.surfaces.values()].filter((s) => s.frame.style.display !== 'none').every((s) => {
    const r = s.frame.getBoundingClientRect();
    return r.left >= -0.5 && r.top >= -0.5 && r.right <= innerWidth + 0.5 && r.bottom <= innerHeight + 0.5;
  });
}
const dialogSurface = () => page.evaluate(() => {
  const s = [...Korvel.surfaces.values()].find((s) => !s.decorated && s.frame.style.display !== 'none');
  return s ? s.id : 0;
});
const playing = () => /第 1 关/.test(document.title);
let page;

async function tap(point) {
  await page.touchscreen.tap(point.x, point.y);
}
async function swipe(from, dx, dy) {
  await page.touchscreen.touchStart(from.x, from.y);
  for (let i = 1; i <= 4; i++) await page.touchscreen.touchMove(from.x + dx * i / 4, from.y + dy * i / 4);
  await page.touchscreen.touchEnd();
}
// The keys the page has handed the program since `since` (KEY_DOWN only).
const keysSince = (since) => page.evaluate((n) => Korvel.keyLog.slice(n), since);
const keyCount = () => page.evaluate(() => Korvel.keyLog.length);

async function phoneGame(browser, url) {
  page = await browser.newPage();
  page.on('pageerror', (e) => check(false, `no script error in the page (${e.message})`));
  await page.emulate(KnownDevices['Pixel 5']);
  await page.evaluateOnNewDocument(() => {
    // Every key the page hands the program, for the checks below.
    window.addEventListener('DOMContentLoaded', () => {
      Korvel.keyLog = [];
      const push = Korvel.push;
      Korvel.push = function(kind, surface, x, y, key) {
        if (kind === Korvel.KEY_DOWN) Korvel.keyLog.push(key);
        return push.apply(this, arguments);
      };
    });
  });
  await page.goto(url);
  await waitFor(page, () => window.Korvel && Korvel.firstPresentAt > 0, 'the first paint');
  await sleep(300);
  const fit = await page.evaluate(() => {
    const s = Korvel.surfaces.get(Korvel.captionSurface);
    const box = s.canvas.getBoundingClientRect();
    return {scale: Korvel.scale, width: box.width, touch: Korvel.touch,
            pad: getComputedStyle(document.getElementById('pad')).display !== 'none'};
  });
  check(fit.scale < 1 && Math.abs(fit.width - 391) < 1,
        `portrait: the window is scaled to the viewport's width (x${fit.scale.toFixed(3)}, ${fit.width.toFixed(1)} px)`);
  check(await page.evaluate(framesInside), 'portrait: the window lies inside the viewport');
  check(fit.touch && fit.pad, 'a touch screen shows the pad');
  check(await page.evaluate(() => {
    const pad = document.getElementById('pad').getBoundingClientRect();
    const win = Korvel.surfaces.get(Korvel.captionSurface).frame.getBoundingClientRect();
    return pad.top >= win.bottom && pad.bottom <= innerHeight;
  }), 'the pad lies outside the game window, inside the viewport');
  await page.screenshot({path: path.join(shotDir, 'phone-title.png')});

  await tap(await pagePoint(page, START[0], START[1]));
  await waitFor(page, playing, 'a game after a tap on the start entry');
  check(true, 'a tap on the start entry starts a game');

  // Each swipe direction is its arrow key (a table of strokes), then up until the wall.
  const middle = await pagePoint(page, 400, 300);
  const strokes = [['down', 0, 60], ['left', -60, 0], ['up', 0, -60], ['right', 60, 0]];
  for (const [name, dx, dy] of strokes) {
    const before = await keyCount();
    await swipe(middle, dx, dy);
    await sleep(250);
    const keys = await keysSince(before);
    check(keys.length === 1 && keys[0] === VK[name], `a swipe ${name} is the ${name} arrow (${keys})`);
  }
  const before = await keyCount();
  await page.touchscreen.touchStart(middle.x, middle.y);  // a bent stroke: down, then left
  for (const [x, y] of [[0, 30], [0, 60], [0, 90], [-30, 90], [-60, 90]]) {
    await page.touchscreen.touchMove(middle.x + x, middle.y + y);
  }
  await page.touchscreen.touchEnd();
  check((await keysSince(before)).join() === [VK.down, VK.left].join(),
        'a stroke that bends steers twice (down, then left)');
  let dialog = 0;
  for (let waited = 0; waited < 20000 && !dialog; waited += 300) {
    await swipe(middle, 0, -60);
    await sleep(300);
    dialog = await dialogSurface();
  }
  check(dialog !== 0, 'swiped up into the wall: the game-over dialog');
  if (!dialog) return;
  await sleep(300);
  check(await page.evaluate(framesInside), 'the game-over dialog lies inside the viewport');
  await page.screenshot({path: path.join(shotDir, 'phone-game-over.png')});
  // "Play again" (the dialog's first button: 19, 70, 37x14 of 187x97 dialog units).
  const size = await page.evaluate((id) => {
    const c = Korvel.surfaces.get(id).canvas;
    return [c.width, c.height];
  }, dialog);
  const cues = await page.evaluate(() => Korvel.soundLog.length);
  await tap(await pagePoint(page, Math.round(size[0] * 37.5 / 187), Math.round(size[1] * 77 / 97), dialog));
  await waitFor(page, () => /第 1 关/.test(document.title) &&
      ![...Korvel.surfaces.values()].some((s) => !s.decorated && s.frame.style.display !== 'none'),
  'a new game after a tap on "play again"');
  // The new game's "ready" and "go", then play.
  await waitFor(page, (n) => Korvel.soundLog.slice(n).filter((s) => s[0] === 'cue').length >= 2,
                'the new game\'s ready and go cues', 10000, cues);
  await sleep(300);
  check(true, 'a tap on "play again" starts a new game');

  // The pad's arrows and the Esc box, by touch.
  const padUp = await page.evaluate(() => {
    const r = document.querySelector('#pad .up').getBoundingClientRect();
    return {x: r.left + r.width / 2, y: r.top + r.height / 2};
  });
  let n = await keyCount();
  await tap(padUp);
  check((await keysSince(n)).join() === String(VK.up), 'the pad\'s ▲ is the up arrow');
  const esc = await page.evaluate(() => {
    const r = Korvel.surfaces.get(Korvel.captionSurface).frame.querySelector('.esc').getBoundingClientRect();
    return {x: r.left + r.width / 2, y: r.top + r.height / 2, shown: r.width > 30 && r.height > 20};
  });
  check(esc.shown, 'the Esc box shows in the title bar, large enough for a finger');
  n = await keyCount();
  await tap(esc);
  await waitFor(page, () => [...Korvel.surfaces.values()].some(
      (s) => s.decorated && s.id !== Korvel.captionSurface && s.frame.style.display !== 'none'),
  'the box Esc asks with');
  check((await keysSince(n)).join() === String(VK.escape), 'the Esc box is Esc: the game asks');
  check(await page.evaluate(framesInside), 'the box lies inside the viewport');
  await page.screenshot({path: path.join(shotDir, 'phone-escape.png')});

  // A gamepad (the page's view of one, faked): each control is the desktop's key.
  await page.evaluate(() => {
    window.fakePad = {connected: true, axes: [0, 0], buttons: Array.from({length: 16}, () => ({pressed: false}))};
    navigator.getGamepads = () => [window.fakePad];
    window.dispatchEvent(new Event('gamepadconnected'));
  });
  const controls = [['button', 12, VK.up], ['button', 15, VK.right], ['axis', [0, 0.9], VK.down],
                    ['axis', [-0.9, 0], VK.left], ['button', 0, 0x0D], ['button', 1, VK.escape],
                    ['button', 2, 0x11]];
  const wrongPad = [];
  for (const [kind, which, key] of controls) {
    n = await keyCount();
    await page.evaluate((kind, which, on) => {
      if (kind === 'button') fakePad.buttons[which].pressed = on;
      else fakePad.axes = on ? which : [0, 0];
    }, kind, which, true);
    await sleep(100);
    await page.evaluate((kind, which) => {
      if (kind === 'button') fakePad.buttons[which].pressed = false;
      else fakePad.axes = [0, 0];
    }, kind, which);
    await sleep(100);
    const keys = await keysSince(n);
    if (keys.join() !== String(key)) wrongPad.push(`${kind} ${which}: ${keys}`);
    if (key === VK.escape || key === 0x0D) await sleep(300);
  }
  check(wrongPad.length === 0, `a gamepad: D-pad and stick are the arrows, A Return, B Esc, X Ctrl${
        wrongPad.length ? ` (${wrongPad.join('; ')})` : ''}`);
  await page.evaluate(() => { fakePad.connected = false; });

  // Turned to landscape: the window is scaled again and centred, and the box stays on screen.
  await page.setViewport({width: 851, height: 393, deviceScaleFactor: 3, isMobile: true,
                          hasTouch: true, isLandscape: true});
  await sleep(400);
  check(await page.evaluate(framesInside), 'landscape: every window lies inside the viewport');
  const centre = await page.evaluate(() => {
    const r = Korvel.surfaces.get(Korvel.captionSurface).frame.getBoundingClientRect();
    const pad = document.getElementById('pad').getBoundingClientRect();
    return {left: r.left, right: pad.left - r.right, padRight: pad.left >= r.right};
  });
  check(centre.padRight && Math.abs(centre.left - centre.right) < 20,
        `landscape: the window is re-centred beside the pad (${centre.left.toFixed(0)} | ${centre.right.toFixed(0)})`);
  await page.screenshot({path: path.join(shotDir, 'phone-landscape.png')});
  await page.close();
}

// The pointer over the window at several device pixel ratios and fractional scales: each
// client pixel's left top corner, middle and far corner map back to that very pixel.
async function pointerMapping(browser, url) {
  const cases = [[1, 1024, 768], [1.5, 700, 600], [2, 393, 851], [3, 600, 500]];
  for (const [dpr, width, height] of cases) {
    const p = await browser.newPage();
    await p.setViewport({width, height, deviceScaleFactor: dpr});
    await p.goto(url);
    await waitFor(p, () => window.Korvel && Korvel.firstPresentAt > 0, 'the first paint');
    const wrong = [];
    const scale = await p.evaluate(() => Korvel.scale);
    for (const pixel of [[0, 0], [1, 1], [123, 45], [395, 267], [640, 401], [799, 599]]) {
      for (const at of [0.02, 0.5, 0.98]) {
        const point = await pagePoint(p, pixel[0], pixel[1], 0, at);
        await p.mouse.move(point.x, point.y);
        const got = await p.evaluate(() => {
          const s = Korvel.surfaces.get(Korvel.captionSurface);
          return [Korvel.pointerX - s.x, Korvel.pointerY - s.y];
        });
        if (got[0] !== pixel[0] || got[1] !== pixel[1]) wrong.push(`${pixel}@${at}->${got}`);
      }
    }
    check(wrong.length === 0, `DPR ${dpr}, ${width}x${height} (x${scale.toFixed(3)}): the pointer maps to the ` +
          `program's pixel exactly${wrong.length ? ` (${wrong.slice(0, 4).join(' ')})` : ''}`);
    await p.close();
  }
}

async function main() {
  await withBrowser(buildDir, chromium, 'web_phone', async (browser, url) => {
    await phoneGame(browser, url);
    await pointerMapping(browser, url);
  });
}

main();
