// The browser build in headless Chromium: the title screen's pixels (equal to the desktop
// build's), the hover frame, the start entry, the intro board, the help and game-over dialogs
// (all equal to the desktop's), the status caption, Esc with Cancel and with OK, crashes into the wall, the game-over dialog's
// three choices, the sounds' samples, the help dialog by keyboard, the web-page entry and the page after quitting.
// usage: node web_test.js BUILD_DIR REFERENCE_DIR CHROMIUM
'use strict';
const fs = require('fs');
const path = require('path');
const {waitFor, mainPixels, pagePoint, check, withBrowser} = require('./page_driver');

const [buildDir, referenceDir, chromium] = process.argv.slice(2);
const START = [395, 267];  // client points inside the entries' labels
const HELP = [395, 317];
const WEB_PAGE = [395, 367];
const AWAY = [5, 5];
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

function readPpm(name) {
  const bytes = fs.readFileSync(path.join(referenceDir, name));
  const header = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(bytes.toString('latin1', 0, 32));
  if (!header) throw new Error(`${name}: not a PPM file`);
  return {width: +header[1], height: +header[2], rgb: bytes.subarray(header[0].length)};
}

// Pixels of the page's frame that differ from the desktop build's, and the box round them. The
// page draws its text with the desktop's FreeType arithmetic (cmake/web/FreeType.cmake), so
// every pixel must be equal.
function differences(pixels, reference) {
  if (pixels.width !== reference.width || pixels.height !== reference.height) {
    return {count: -1, box: `size ${pixels.width}x${pixels.height} vs ${reference.width}x${reference.height}`};
  }
  let count = 0;
  let box = null;
  for (let i = 0; i < pixels.width * pixels.height; i++) {
    if ([0, 1, 2].every((c) => pixels.data[i * 4 + c] === reference.rgb[i * 3 + c])) continue;
    count++;
    const x = i % pixels.width;
    const y = Math.floor(i / pixels.width);
    box = box ? [Math.min(box[0], x), Math.min(box[1], y), Math.max(box[2], x), Math.max(box[3], y)]
              : [x, y, x, y];
  }
  return {count, box: box ? box.join(',') : ''};
}

// The samples of each sound in res/, as the page's audio buffers hold them: per channel, in
// units of 1/32768 (an 8-bit sample v is (v - 128) * 256).
function resourceSounds() {
  const dir = path.join(__dirname, '..', '..', 'res');
  return fs.readdirSync(dir).filter((f) => f.endsWith('.wav')).map((name) => {
    const wav = fs.readFileSync(path.join(dir, name));
    let at = 12;
    let format = null;
    while (at + 8 <= wav.length) {
      const tag = wav.toString('latin1', at, at + 4);
      const size = wav.readUInt32LE(at + 4);
      if (tag === 'fmt ') {
        format = {channels: wav.readUInt16LE(at + 10), rate: wav.readUInt32LE(at + 12),
                  bits: wav.readUInt16LE(at + 22)};
      } else if (tag === 'data') {
        const step = format.channels * format.bits / 8;
        const frames = Math.floor(size / step);
        const channels = [];
        for (let c = 0; c < format.channels; c++) {
          const out = new Array(frames);
          for (let i = 0; i < frames; i++) {
            const p = at + 8 + i * step + c * format.bits / 8;
            out[i] = format.bits === 8 ? (wav[p] - 128) * 256 : wav.readInt16LE(p);
          }
          channels.push(out);
        }
        return {name, rate: format.rate, channels};
      }
      at += 8 + size + (size & 1);
    }
    throw new Error(`${name}: no data chunk`);
  });
}

// Every sound the page has turned into an audio buffer holds a WAV file's very samples.
async function checkSoundSamples(page) {
  const buffers = await page.evaluate(() => [...Korvel.buffers.values()].map((b) => ({
    rate: b.sampleRate,
    channels: [...Array(b.numberOfChannels).keys()].map(
        (c) => Array.from(b.getChannelData(c), (x) => x * 32768)),
  })));
  const sounds = resourceSounds();
  const same = (a, b) => a.length === b.length && a.every((v, i) => v === b[i]);
  const heard = buffers.map((buffer) => sounds.find(
      (s) => s.rate === buffer.rate && s.channels.length === buffer.channels.length &&
             s.channels.every((c, i) => same(c, buffer.channels[i]))));
  check(buffers.length >= 4 && heard.every((s) => s),
        `each of the ${buffers.length} sounds played holds a WAV file's samples exactly ` +
        `(${heard.map((s) => s ? s.name : 'none').join(' ')})`);
}

function countPixels(pixels, rect, test) {
  let n = 0;
  for (let y = rect[1]; y < rect[3]; y++) {
    for (let x = rect[0]; x < rect[2]; x++) {
      const i = (y * pixels.width + x) * 4;
      if (test(pixels.data[i], pixels.data[i + 1], pixels.data[i + 2])) n++;
    }
  }
  return n;
}

function writePpm(file, pixels) {
  const rgb = Buffer.alloc(pixels.width * pixels.height * 3);
  for (let i = 0; i < pixels.width * pixels.height; i++) pixels.data.copy(rgb, i * 3, i * 4, i * 4 + 3);
  fs.writeFileSync(file, Buffer.concat([Buffer.from(`P6\n${pixels.width} ${pixels.height}\n255\n`), rgb]));
}

function matchesReference(pixels, name) {
  const d = differences(pixels, readPpm(name));
  if (d.count) writePpm(path.join(referenceDir, 'page-' + name), pixels);  // for a look
  check(d.count === 0, `${name}: the page's pixels equal the desktop build's` +
        (d.count ? ` (${d.count} differ, in ${d.box})` : ''));
}

async function moveTo(page, client) {
  const p = await pagePoint(page, client[0], client[1]);
  await page.mouse.move(p.x, p.y);
}
async function clickAt(page, client) {
  const p = await pagePoint(page, client[0], client[1]);
  await page.mouse.click(p.x, p.y);
}
// How many windows the page shows (run in the page).
function visibleWindows(n) {
  return [...Korvel.surfaces.values()].filter((s) => s.frame.style.display !== 'none').length === n;
}
// The caption as the title bar shows it; document.title has its runs of spaces collapsed.
const statusCaption = /^Korvel  第 1 关  得分: 0  进度: 0\/10$/;
const mainCaption = () => Korvel.surfaces.get(Korvel.captionSurface).caption.textContent;

async function openPage(browser, url) {
  const page = await browser.newPage();
  page.on('pageerror', (e) => check(false, `no script error in the page (${e.message})`));
  // The page loads only its own files (the web-page entry's tab is another page).
  page.on('request', (r) => {
    if (!r.url().startsWith(url) && !r.url().startsWith('data:')) {
      check(false, `the page fetches nothing from elsewhere (${r.url()})`);
    }
  });
  // The wall clock seeds the food: the same second as the desktop reference's headless host.
  await page.evaluateOnNewDocument(() => { Date.now = () => 1700000000000; });
  await page.goto(url);
  await waitFor(page, () => window.Korvel && Korvel.firstPresentAt > 0, 'the first paint');
  return page;
}

async function waitForPlay(page, what) {
  await waitFor(page, (re) => new RegExp(re).test(
      Korvel.surfaces.get(Korvel.captionSurface).caption.textContent), what, 10000,
                statusCaption.source);
}
// Steers up until the head runs into a wall (the first presses may come before play starts).
// Once the game-over cue plays, the presses stop: keys pressed while it plays wait in the queue
// and reach the dialog, where the arrows move the focus between its buttons.
async function crash(page) {
  const dialogUp = () => page.evaluate(() => [...Korvel.surfaces.values()].some(
      (s) => !s.decorated && s.frame.style.display !== 'none'));
  const cues = await page.evaluate(() => Korvel.soundLog.length);
  const gameOverCue = () => page.evaluate(
      (before) => Korvel.soundLog.slice(before).some((s) => s[0] === 'sync'), cues);
  // One Up turns the serpent into the top wall within the board's height in steps (60 at
  // 200 ms); another goes only after that. An arrow that arrives after the crash waits in the
  // queue and moves the dialog's focus when it opens, so none is pressed on a guess.
  let pressedAt = -Infinity;
  for (let waited = 0; waited < 30000; waited += 250) {
    if (await dialogUp()) return;
    if (!(await gameOverCue()) && waited - pressedAt >= 13000) {
      await page.keyboard.press('ArrowUp');
      pressedAt = waited;
    }
    await sleep(250);
  }
  throw new Error('timed out waiting for the game-over dialog');
}

async function titleAndGame(page) {
  await moveTo(page, AWAY);
  await sleep(300);
  const title = await mainPixels(page);
  check(countPixels(title, [200, 50, 730, 160], (r, g, b) => g > 150 && r < 60 && b < 60) > 2000,
        'title screen: the green title');
  check(countPixels(title, [330, 240, 470, 430], (r, g, b) => r > 240 && g > 240 && b > 240) > 500,
        'title screen: the white labels');
  check(await page.title() === 'Korvel', 'title screen: the caption is "Korvel" (page title)');
  matchesReference(title, 'title.ppm');

  await moveTo(page, START);
  await sleep(400);
  const hover = await mainPixels(page);
  const frame = [330, 236, 466, 290];
  check(countPixels(hover, frame, (r, g, b) => g > 100 && r < 60 && b < 60) >
        countPixels(title, frame, (r, g, b) => g > 100 && r < 60 && b < 60) + 100,
        'title screen: a green frame round the start entry under the pointer');
  matchesReference(hover, 'hover.ppm');

  await clickAt(page, START);
  const sounds = await page.evaluate(() => Korvel.audio !== null && Korvel.soundLog.map((s) => s[0]).join(' '));
  check(/^loop/.test(sounds), `the first click lets sound start: the title music first (${sounds})`);
  await sleep(1000);
  matchesReference(await mainPixels(page), 'intro.ppm');
  await waitForPlay(page, 'the status caption after the first steps');
  const caption = await page.evaluate(mainCaption);
  check(statusCaption.test(caption), 'playing: the status line is the caption');
  check(await page.title() === caption.replace(/ +/g, ' '), 'playing: ... and the page title');
}

async function escape(page, answer) {
  await page.keyboard.press('Escape');
  await waitFor(page, visibleWindows, 'the message box', 5000, 2);
  await waitFor(page, () => [...Korvel.surfaces.values()].some(
      (s) => s.decorated && s.id !== Korvel.captionSurface && s.frame.style.display !== 'none' &&
             s.caption.textContent === '确认' && Korvel.focused === s.id), 'the focused box');
  const before = await mainPixels(page);
  await sleep(500);
  const after = await mainPixels(page);
  check(!before.data.equals(after.data), 'the game runs on while the box asks (the board moves)');
  await page.keyboard.press(answer === 'ok' ? 'Enter' : 'Escape');
}

async function main() {
  await withBrowser(buildDir, chromium, 'web_page', async (browser, url) => {
    let page = await openPage(browser, url);
    await titleAndGame(page);

    await escape(page, 'cancel');
    await waitFor(page, visibleWindows, 'the box to close', 5000, 1);
    check(/^Korvel  第 1 关/.test(await page.evaluate(mainCaption)), 'Esc, Cancel: the game goes on');

    await crash(page);
    check(true, 'a crash into the wall brings the game-over dialog');
    // The cues in order and time: the music, ready and go 1.5 s apart, the game-over cue
    // played to its end (2.87 s) before the dialog shows.
    const log = await page.evaluate(() => Korvel.soundLog.concat([['dialog',
        [...Korvel.surfaces.values()].find((s) => !s.decorated).shownAt]]));
    const modes = log.map((s) => s[0]).join(' ');
    check(/^loop cue cue (cue )*sync dialog$/.test(modes), `the cues in order (${modes})`);
    const gap = (i) => log[i + 1][1] - log[i][1];
    check(Math.abs(gap(1) - 1500) < 100, `ready to go: 1.5 s (${gap(1).toFixed(0)} ms)`);
    check(gap(log.length - 2) >= 2850, `the game-over cue ends before the dialog (${gap(log.length - 2).toFixed(0)} ms)`);
    await checkSoundSamples(page);
    await sleep(200);
    matchesReference(await mainPixels(page, true), 'game_over.ppm');
    await page.keyboard.press('Enter');  // the focus is on "play again"
    await waitForPlay(page, 'a new game after "play again"');
    check(true, 'game over, play again: a new game starts');

    await crash(page);
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    await waitFor(page, () => document.title === 'Korvel', 'the title screen after "main menu"');
    await moveTo(page, AWAY);
    await sleep(300);
    matchesReference(await mainPixels(page), 'title.ppm');
    check(true, 'game over, main menu: the title screen again');

    await clickAt(page, HELP);
    await waitFor(page, visibleWindows, 'the help dialog', 5000, 2);
    await sleep(200);
    matchesReference(await mainPixels(page, true), 'help.ppm');
    // The dialog is modal: a click on its owner leaves the focus and the top with the dialog.
    await clickAt(page, [100, 560]);
    await sleep(300);
    check(await page.evaluate(() => {
      const dialog = Korvel.surfaces.get(Korvel.focused);
      const main = Korvel.surfaces.get(Korvel.captionSurface);
      return dialog !== main && +dialog.frame.style.zIndex > +main.frame.style.zIndex;
    }), 'help: a click on the main window leaves the dialog focused and on top');
    await page.keyboard.press('Enter');
    await waitFor(page, visibleWindows, 'the help dialog to close by keyboard', 5000, 1);
    check(true, 'help: the dialog takes the keyboard and closes with Enter');

    const opened = browser.waitForTarget((t) => t.url().startsWith('https://korvel.example.org'),
                                         {timeout: 5000}).catch(() => null);
    await clickAt(page, WEB_PAGE);
    const tab = await opened;
    check(tab !== null, 'the web-page entry opens the address in a new tab');
    if (tab) {
      const session = await browser.target().createCDPSession();
      const {targetInfos} = await session.send('Target.getTargets');
      const info = targetInfos.find((t) => t.targetId === tab._targetId);
      check(info && info.canAccessOpener === false, 'the new tab cannot reach the game (noopener)');
      await session.detach();
      const other = await tab.page();
      if (other) await other.close();
      await page.bringToFront();  // a background page's timers run slowly
    }

    await clickAt(page, START);
    await waitForPlay(page, 'a game from the title screen');
    await crash(page);
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    await waitFor(page, () => !document.getElementById('ended').hidden, 'the end page after "quit"');
    check(true, 'game over, quit: the program ends and the page offers to start again');
    await Promise.all([page.waitForNavigation(), page.click('#ended button')]);
    await waitFor(page, () => window.Korvel && Korvel.firstPresentAt > 0, 'the title after "play again"');
    check(await page.title() === 'Korvel', 'the end page starts the game again');

    await page.close();
    page = await openPage(browser, url);
    await clickAt(page, START);
    await waitForPlay(page, 'the first steps');
    await escape(page, 'ok');
    await waitFor(page, () => !document.getElementById('ended').hidden, 'the end page after Esc, OK');
    check(true, 'Esc, OK: the program ends');

    await page.close();
    page = await openPage(browser, url);
    await page.click('.window.decorated .close');
    await waitFor(page, () => !document.getElementById('ended').hidden, 'the end page after the close box');
    check(true, "the title bar's close box ends the program");
  });
}

main();
