// The page's last build step: writes index.html (with the bytes the loading bar counts and the
// build's name), page.js, failure.js, the manifest, the icons (the theme's PNG filtered and
// deflated: the icon generator stores its pixels uncompressed) and the service worker (its cache
// named by a hash of every file), then a .gz and a .br beside each file for servers that send
// them as they are.
// usage: node finish_page.js HOST_DIR ICON_DIR BUILD_DIR
'use strict';
const crypto = require('crypto');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const [hostDir, iconDir, buildDir] = process.argv.slice(2);
const out = (name) => path.join(buildDir, name);

function crc32(bytes) {
  let c = ~0;
  for (const b of bytes) {
    c ^= b;
    for (let k = 0; k < 8; k++) c = (c >>> 1) ^ (0xEDB88320 & -(c & 1));
  }
  return ~c >>> 0;
}

// Each row of 8-bit RGBA pixels given the PNG filter (None, Sub, Up, Average, Paeth) that
// leaves the smallest sum of bytes taken as signed: the usual choice, which deflate then packs
// far better than the unfiltered rows the icon generator writes. Rows already filtered stay.
function filterRows(raw, width, height) {
  const stride = width * 4;
  if (raw.length !== height * (stride + 1)) return raw;
  for (let y = 0; y < height; y++) if (raw[y * (stride + 1)] !== 0) return raw;
  const paeth = (a, b, c) => {
    const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
  };
  const out = Buffer.alloc(raw.length);
  const row = (y) => raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
  const zero = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const cur = row(y), up = y ? row(y - 1) : zero;
    let best = null, bestCost = Infinity;
    for (let type = 0; type < 5; type++) {
      const f = Buffer.alloc(stride + 1);
      f[0] = type;
      let cost = 0;
      for (let i = 0; i < stride; i++) {
        const a = i >= 4 ? cur[i - 4] : 0, b = up[i], c = i >= 4 ? up[i - 4] : 0;
        const predicted = [0, a, b, (a + b) >> 1, paeth(a, b, c)][type];
        const v = (cur[i] - predicted) & 255;
        f[i + 1] = v;
        cost += v < 128 ? v : 256 - v;
      }
      if (cost < bestCost) { best = f; bestCost = cost; }
    }
    best.copy(out, y * (stride + 1));
  }
  return out;
}

// The same PNG with its pixels filtered (RGBA 8-bit) and in one IDAT chunk deflated at level 9.
function deflatePng(png) {
  const chunks = [];
  const idat = [];
  let width = 0, height = 0, rgba8 = false;
  for (let at = 8; at < png.length;) {
    const length = png.readUInt32BE(at);
    const type = png.toString('latin1', at + 4, at + 8);
    const data = png.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      rgba8 = data[8] === 8 && data[9] === 6 && data[12] === 0;
    }
    if (type === 'IDAT') {
      if (!idat.length) chunks.push(['IDAT', null]);
      idat.push(data);
    } else {
      chunks.push([type, data]);
    }
    at += 12 + length;
  }
  let raw = zlib.inflateSync(Buffer.concat(idat));
  if (rgba8) raw = filterRows(raw, width, height);
  const pixels = zlib.deflateSync(raw, {level: 9});
  const parts = [png.subarray(0, 8)];
  for (const [type, data] of chunks) {
    const body = Buffer.concat([Buffer.from(type, 'latin1'), data || pixels]);
    const head = Buffer.alloc(4);
    head.writeUInt32BE(body.length - 4);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(body));
    parts.push(head, body, crc);
  }
  return Buffer.concat(parts);
}

const fonts = ['fonts/korvel-sans.ttf', 'fonts/korvel-song.ttf'];
for (const script of ['page.js', 'failure.js']) {
  fs.writeFileSync(out(script), fs.readFileSync(path.join(hostDir, script)));
}
fs.copyFileSync(path.join(hostDir, 'manifest.webmanifest'), out('manifest.webmanifest'));
fs.copyFileSync(path.join(iconDir, 'scalable/apps/korvel.svg'), out('icon.svg'));
fs.writeFileSync(out('icon-256.png'), deflatePng(fs.readFileSync(path.join(iconDir, '256x256/apps/korvel.png'))));
const counted = ['korvel.wasm', 'fonts/korvel-sans.ttf'].reduce((sum, f) => sum + fs.statSync(out(f)).size, 0);
const page = fs.readFileSync(path.join(hostDir, 'index.html'), 'utf8');

// The build is named by a hash of every file (the page as written before the name goes in). The
// page asks for its scripts, the wasm and the fonts with the name (`?v=`), so that the service
// worker answers each page from its own build; the browser asks for the manifest and the icons
// itself, and the page itself by its address.
const asked = ['failure.js', 'page.js', 'korvel.js', 'korvel.wasm', ...fonts];
const plain = ['manifest.webmanifest', 'icon.svg', 'icon-256.png'];
const hash = crypto.createHash('sha256').update(page).update(String(counted));
for (const f of [...asked, ...plain]) hash.update(f).update(fs.readFileSync(out(f)));
const version = hash.digest('hex').slice(0, 12);
fs.writeFileSync(out('index.html'), page.replaceAll('@VERSION@', version)
    .replace('<html lang="zh-CN">', `<html lang="zh-CN" data-bytes="${counted}" data-version="${version}">`));

const files = ['index.html', ...asked, ...plain];
const sha256 = (f) => crypto.createHash('sha256').update(fs.readFileSync(out(f))).digest('hex');
const entries = [['./', sha256('index.html')],
                 ...asked.map((f) => [`${f}?v=${version}`, sha256(f)]),
                 ...plain.map((f) => [f, sha256(f)])];
fs.writeFileSync(out('sw.js'), fs.readFileSync(path.join(hostDir, 'sw.js'), 'utf8')
    .replace('@VERSION@', version).replace('@FILES@', JSON.stringify(entries)));

for (const f of [...files, 'sw.js']) {
  const bytes = fs.readFileSync(out(f));
  fs.writeFileSync(out(f + '.gz'), zlib.gzipSync(bytes, {level: 9}));
  fs.writeFileSync(out(f + '.br'), zlib.brotliCompressSync(bytes, {params: {
    [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
    [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length,
  }}));
}
fs.writeFileSync(out('page.stamp'), version + '\n');
