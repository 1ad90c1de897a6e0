#!/usr/bin/env node
// The compiled resources as the page needs them: the program's icon cut to its classic images
// (16 and 32 pixels at 4 bits, 48 at 8). The larger and 32-bit images are for the desktops'
// docks and Explorer's large views; the page draws the icon only in its title bars, and the
// page's own icons (its manifest's) are files of their own. Every other resource is kept byte
// for byte, in its order.
// usage: page_resources.js RES_FILE OUTPUT
'use strict';
const fs = require('fs');
const {entries} = require('./res_file.js');

const RT_ICON = 3, RT_GROUP_ICON = 14;
const kEntrySize = 14;  // a group's directory entry

function entryBytes(header, data) {
  const head = Buffer.from(header);
  head.writeUInt32LE(data.length, 0);
  const pad = Buffer.alloc((4 - (data.length & 3)) & 3);
  return Buffer.concat([head, data, pad]);
}

// A group's directory cut to its images of at most 8 bits a pixel (all of them where it has
// none), and the ids of the images it keeps.
function classicGroup(data) {
  const count = data.readUInt16LE(4);
  if (data.length < 6 + count * kEntrySize) throw new Error('broken icon group');
  const all = [];
  for (let i = 0; i < count; ++i) all.push(data.subarray(6 + i * kEntrySize, 6 + (i + 1) * kEntrySize));
  const classic = all.filter((e) => e.readUInt16LE(6) <= 8);
  const kept = classic.length > 0 ? classic : all;
  const head = Buffer.from(data.subarray(0, 6));
  head.writeUInt16LE(kept.length, 4);
  return {data: Buffer.concat([head, ...kept]), ids: new Set(kept.map((e) => e.readUInt16LE(12)))};
}

function cut(res) {
  const list = [...entries(res)].map((e) => ({...e, data: res.subarray(e.offset, e.offset + e.size)}));
  const keptIcons = new Set();
  const groups = new Map();
  for (const entry of list) {
    if (entry.type === RT_GROUP_ICON) {
      const group = classicGroup(entry.data);
      groups.set(entry, group.data);
      group.ids.forEach((id) => keptIcons.add(id));
    }
  }
  const out = [];
  for (const entry of list) {
    if (entry.type === RT_ICON && groups.size > 0 && !keptIcons.has(entry.name)) continue;
    out.push(entryBytes(entry.header, groups.get(entry) || entry.data));
  }
  return Buffer.concat(out);
}

const [resFile, output] = process.argv.slice(2);
fs.writeFileSync(output, cut(fs.readFileSync(resFile)));
