#!/usr/bin/env node
// Packs the compiled resource file for the browser build: the samples of each WAVE resource
// are coded losslessly (linear prediction, the residuals as two byte planes that the page's
// brotli then packs), every other byte is kept as it is. The program unpacks it at its first
// look at a resource (win32/web/packed_resources.cpp; a sound it makes itself when first found
// or in an idle moment) back to the very same bytes, so the layer reads the resources exactly
// as on the desktop. PCM stored as it is is noise to brotli; its prediction
// residuals are small numbers it packs well.
//
// A sound the program can make itself (tools/make_sounds.cpp, built into the page) travels as
// its file name alone, with its size and CRC-32: each file given after SOUND_DIR is what that
// maker writes, and a WAVE resource whose bytes are one of them byte for byte is packed so.
// usage: pack_resources.js RES_FILE OUTPUT [SOUND_DIR FILE...]
'use strict';
const fs = require('fs');
const {entries} = require('./res_file.js');

const kBlockFrames = 8192;
const kOrders = [0, 8, 32, 64, 128];
const kPrecision = 14;  // bits of the largest quantised coefficient, sign included

// The format and sample bytes of a PCM WAV image, or null.
function pcmOf(wav) {
  if (wav.length < 12 || wav.toString('latin1', 0, 4) !== 'RIFF' || wav.toString('latin1', 8, 12) !== 'WAVE') return null;
  let format = null;
  for (let at = 12; wav.length - at >= 8;) {
    const tag = wav.toString('latin1', at, at + 4), size = wav.readUInt32LE(at + 4);
    if (size > wav.length - at - 8) return null;
    if (tag === 'fmt ' && size >= 16 && wav.readUInt16LE(at + 8) === 1) {
      format = {channels: wav.readUInt16LE(at + 10), bits: wav.readUInt16LE(at + 22)};
    } else if (tag === 'data') {
      if (!format || (format.bits !== 8 && format.bits !== 16) || format.channels < 1 || format.channels > 2) return null;
      const frames = Math.floor(size / (format.channels * format.bits / 8));
      return frames > 0 ? {...format, frames, offset: at + 8} : null;
    }
    at += 8 + size + (size & 1);
  }
  return null;
}

// Quantised predictor of the given order for x[start, end) (Levinson-Durbin on the
// autocorrelation), as {shift, coefficients}; order 0 predicts nothing.
function predictor(x, start, end, order) {
  if (order === 0) return {shift: 0, coefficients: []};
  const ac = new Float64Array(order + 1);
  for (let lag = 0; lag <= order; ++lag) {
    let sum = 0;
    for (let i = start + lag; i < end; ++i) sum += x[i] * x[i - lag];
    ac[lag] = sum;
  }
  if (ac[0] === 0) return null;
  ac[0] *= 1 + 1e-9;
  let a = new Float64Array(order + 1), error = ac[0];
  a[0] = 1;
  for (let i = 1; i <= order; ++i) {
    let k = -ac[i];
    for (let j = 1; j < i; ++j) k -= a[j] * ac[i - j];
    k /= error;
    const next = a.slice();
    for (let j = 1; j < i; ++j) next[j] = a[j] + k * a[i - j];
    next[i] = k;
    a = next;
    error *= 1 - k * k;
  }
  let largest = 0;
  for (let i = 1; i <= order; ++i) largest = Math.max(largest, Math.abs(a[i]));
  const shift = Math.min(24, Math.max(0, kPrecision - 1 - Math.ceil(Math.log2(largest + 1e-12))));
  const coefficients = [];
  for (let i = 1; i <= order; ++i) coefficients.push(Math.round(-a[i] * 2 ** shift));
  if (coefficients.some(c => c < -32768 || c > 32767)) return null;
  return {shift, coefficients};
}

// The zigzagged residuals of x[start, end) under a predictor (as the unpacker computes the
// prediction: the sum of products, shifted right with the floor), or null if one does not fit
// 16 bits.
function residuals(x, start, end, {shift, coefficients}) {
  const out = new Uint32Array(end - start);
  for (let i = start; i < end; ++i) {
    let sum = 0;
    for (let j = 0; j < coefficients.length && i - j - 1 >= 0; ++j) sum += coefficients[j] * x[i - j - 1];
    const r = x[i] - Math.floor(sum / 2 ** shift);
    const z = r >= 0 ? 2 * r : -2 * r - 1;
    if (z > 0xFFFF) return null;
    out[i - start] = z;
  }
  return out;
}

function cost(zigzags) {
  let bits = 0;
  for (const z of zigzags) bits += Math.log2(z + 1);
  return bits;
}

// One PCM run: per channel and block the predictor, then the low and the high bytes of all
// residuals. Layout: u8 channels, u8 bits, u32 frames, u16 block frames; per channel, per block:
// u8 order, u8 shift, order x i16; then frames x channels low bytes, as many high bytes
// (channel by channel).
function packPcm(bytes, pcm) {
  const {channels, bits, frames} = pcm;
  const header = Buffer.alloc(8);
  header.writeUInt8(channels, 0);
  header.writeUInt8(bits, 1);
  header.writeUInt32LE(frames, 2);
  header.writeUInt16LE(kBlockFrames, 6);
  const parts = [header];
  const low = Buffer.alloc(frames * channels), high = Buffer.alloc(frames * channels);
  for (let c = 0; c < channels; ++c) {
    const x = new Int32Array(frames);
    for (let i = 0; i < frames; ++i) {
      const at = pcm.offset + (i * channels + c) * (bits / 8);
      x[i] = bits === 8 ? bytes[at] - 128 : bytes.readInt16LE(at);
    }
    for (let start = 0; start < frames; start += kBlockFrames) {
      const end = Math.min(frames, start + kBlockFrames);
      let best = null;
      for (const order of kOrders) {
        const p = predictor(x, start, end, order);
        const z = p && residuals(x, start, end, p);
        const total = z && cost(z) + 16 * order;
        if (z && (!best || total < best.total)) best = {p, z, total};
      }
      const head = Buffer.alloc(2 + 2 * best.p.coefficients.length);
      head.writeUInt8(best.p.coefficients.length, 0);
      head.writeUInt8(best.p.shift, 1);
      best.p.coefficients.forEach((q, j) => head.writeInt16LE(q, 2 + 2 * j));
      parts.push(head);
      best.z.forEach((z, i) => {
        low[c * frames + start + i] = z & 0xFF;
        high[c * frames + start + i] = z >> 8;
      });
    }
  }
  parts.push(low, high);
  return Buffer.concat(parts);
}

// CRC-32 (IEEE), as the demo files' syncs have it.
function crc32(bytes) {
  let crc = 0xFFFFFFFF;
  for (const b of bytes) {
    crc ^= b;
    for (let k = 0; k < 8; k++) crc = (crc >>> 1) ^ (0xEDB88320 & -(crc & 1));
  }
  return (crc ^ 0xFFFFFFFF) >>> 0;
}

// The packed file: "KRP1", u32 unpacked size, then runs until the end: u8 kind (0: u32 length and
// the bytes as they are; 1: a PCM run, which unpacks to its frames' sample bytes; 2: a sound the
// program makes, u8 length and its file name, u32 size and CRC-32 of the WAV bytes it makes).
function pack(res, madeSounds) {
  const runs = [];
  let copied = 0;
  const copy = end => {
    if (end === copied) return;
    const head = Buffer.alloc(5);
    head.writeUInt8(0, 0);
    head.writeUInt32LE(end - copied, 1);
    runs.push(head, res.subarray(copied, end));
    copied = end;
  };
  for (const entry of entries(res)) {
    if (entry.type !== 'WAVE') continue;
    const wav = res.subarray(entry.offset, entry.offset + entry.size);
    const made = madeSounds.find((sound) => sound.bytes.equals(wav));
    if (made) {
      copy(entry.offset);
      const head = Buffer.alloc(2 + made.name.length + 8);
      head.writeUInt8(2, 0);
      head.writeUInt8(made.name.length, 1);
      head.write(made.name, 2, 'latin1');
      head.writeUInt32LE(wav.length, 2 + made.name.length);
      head.writeUInt32LE(crc32(wav), 6 + made.name.length);
      runs.push(head);
      copied = entry.offset + entry.size;
      continue;
    }
    const pcm = pcmOf(wav);
    if (!pcm) continue;
    const start = entry.offset + pcm.offset;
    copy(start);
    runs.push(Buffer.from([1]), packPcm(res, {...pcm, offset: start}));
    copied = start + pcm.frames * pcm.channels * (pcm.bits / 8);
  }
  copy(res.length);
  const head = Buffer.alloc(8);
  head.write('KRP1', 0, 'latin1');
  head.writeUInt32LE(res.length, 4);
  return Buffer.concat([head, ...runs]);
}

const [resFile, output, soundDir, ...soundFiles] = process.argv.slice(2);
// A file the maker did not write (a recorded sound) is packed as samples.
const madeSounds = soundFiles.filter((name) => fs.existsSync(`${soundDir}/${name}`)).map((name) => {
  if (!/^[\w.-]{1,64}$/.test(name)) throw new Error(`pack_resources.js: a bad sound name: ${name}`);
  return {name, bytes: fs.readFileSync(`${soundDir}/${name}`)};
});
fs.writeFileSync(output, pack(fs.readFileSync(resFile), madeSounds));
