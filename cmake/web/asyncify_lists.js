#!/usr/bin/env node
// The program's call graph, read from a link of it with function names (the same objects as
// korvel.wasm, before any optimisation of the linked whole), and what it says about Asyncify's
// only-list: which functions can be on the stack when the program waits. A direct call is an
// edge; an indirect call is an edge to every function in the table of its type (the machine
// refuses any other), narrowed only by the stated assumptions, so the set is not a guess from what
// some run did.
//
//   asyncify_lists.js check NAMED_WASM STAMP only LIST [indirect ASSUMPTIONS]
//                          [closed ARCHIVE nm LLVM_NM]
//     fails, naming the call path, if the only-list (the functions the build instruments) lacks
//     a function that can wait, or names one that cannot. The assumptions
//     (asyncify-indirect-calls.txt) say who calls some functions through pointers; the closed
//     archive (FreeType) is a library whose indirect calls stay inside it. Writes STAMP.
//   asyncify_lists.js write NAMED_WASM ONLY_LIST [the same options]
//     writes the only-list: every function that can wait, one a line.
//
// The waiting imports are those the build names in ASYNCIFY_IMPORTS.
'use strict';
const fs = require('fs');

const kWaitingImports = ['korvel_wait_input', 'korvel_wait_song_face', 'emscripten_sleep'];

// ---- reading the binary ------------------------------------------------------------------------
class Reader {
  constructor(bytes, at = 0, end = bytes.length) {
    this.bytes = bytes;
    this.at = at;
    this.end = end;
  }
  byte() {
    if (this.at >= this.end) throw new Error('wasm: read past the end of a section');
    return this.bytes[this.at++];
  }
  u32() {
    let value = 0, shift = 0, b;
    do {
      b = this.byte();
      value += (b & 0x7F) * 2 ** shift;
      shift += 7;
    } while (b & 0x80);
    return value;
  }
  skipLeb() {
    while (this.byte() & 0x80) {}
  }
  skip(n) {
    this.at += n;
  }
  name() {
    const length = this.u32();
    const text = this.bytes.toString('utf8', this.at, this.at + length);
    this.at += length;
    return text;
  }
}

// The opcodes whose immediates are one LEB number, two (memory access: align, offset), or none.
const kOneLeb = new Set([0x07, 0x08, 0x09, 0x0C, 0x0D, 0x18, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25,
  0x26, 0x41, 0x42, 0xD2]);
function isMemoryAccess(op) {
  return op >= 0x28 && op <= 0x3E;
}

// Calls in one function body: {direct: [function index], indirect: [type index]}.
function callsOf(r) {
  const direct = [], indirect = [];
  for (let groups = r.u32(); groups > 0; --groups) {
    r.u32();
    r.byte();
  }
  while (r.at < r.end) {
    const op = r.byte();
    if (op === 0x10) {
      direct.push(r.u32());
    } else if (op === 0x11) {
      indirect.push(r.u32());
      r.u32();
    } else if (op === 0x02 || op === 0x03 || op === 0x04 || op === 0x06) {
      const type = r.bytes[r.at];
      if (type === 0x40 || type >= 0x6F) r.byte();  // empty or a value type
      else r.u32();                                   // a type index (s33, positive here)
    } else if (op === 0x0E) {
      for (let n = r.u32() + 1; n > 0; --n) r.u32();
    } else if (kOneLeb.has(op)) {
      r.skipLeb();
    } else if (isMemoryAccess(op)) {
      r.u32();
      r.u32();
    } else if (op === 0x3F || op === 0x40) {
      r.byte();
    } else if (op === 0x43) {
      r.skip(4);
    } else if (op === 0x44) {
      r.skip(8);
    } else if (op === 0x1C) {
      for (let n = r.u32(); n > 0; --n) r.byte();
    } else if (op === 0xD0) {
      r.byte();
    } else if (op === 0xFC) {
      const sub = r.u32();
      if (sub === 8) { r.u32(); r.byte(); }        // memory.init
      else if (sub === 9) r.u32();                 // data.drop
      else if (sub === 10) { r.byte(); r.byte(); } // memory.copy
      else if (sub === 11) r.byte();               // memory.fill
      else if (sub >= 12 && sub <= 17) { r.u32(); if (sub === 12 || sub === 14) r.u32(); }
      // 0-7: saturating truncations, no immediates
    } else if (op === 0xFD || op === 0xFE) {
      throw new Error(`wasm: opcode prefix 0x${op.toString(16)} is not read here`);
    }
    // every other opcode has no immediates
  }
  return {direct, indirect};
}

function readModule(bytes) {
  if (bytes.readUInt32LE(0) !== 0x6D736100) throw new Error('not a wasm file');
  const module = {imports: [], functionTypes: [], bodies: [], table: [], names: new Map()};
  let at = 8;
  while (at < bytes.length) {
    const header = new Reader(bytes, at);
    const id = header.byte();
    const size = header.u32();
    const r = new Reader(bytes, header.at, header.at + size);
    at = header.at + size;
    if (id === 2) {
      for (let n = r.u32(); n > 0; --n) {
        const from = r.name(), field = r.name(), kind = r.byte();
        if (kind === 0) module.imports.push({from, field, type: r.u32()});
        else if (kind === 1) { r.byte(); const flags = r.u32(); r.u32(); if (flags & 1) r.u32(); }
        else if (kind === 2) { const flags = r.u32(); r.u32(); if (flags & 1) r.u32(); }
        else if (kind === 3) { r.byte(); r.byte(); }
        else throw new Error('wasm: an unknown import kind');
      }
    } else if (id === 3) {
      for (let n = r.u32(); n > 0; --n) module.functionTypes.push(r.u32());
    } else if (id === 9) {
      for (let n = r.u32(); n > 0; --n) {
        const flags = r.u32();
        if (flags !== 0) throw new Error(`wasm: element segment form ${flags} is not read here`);
        while (r.byte() !== 0x0B) {}  // the offset expression
        for (let count = r.u32(); count > 0; --count) module.table.push(r.u32());
      }
    } else if (id === 10) {
      for (let n = r.u32(); n > 0; --n) {
        const length = r.u32();
        module.bodies.push(callsOf(new Reader(bytes, r.at, r.at + length)));
        r.skip(length);
      }
    } else if (id === 0 && r.name() === 'name') {
      while (r.at < r.end) {
        const kind = r.byte(), length = r.u32(), next = r.at + length;
        if (kind === 1) {
          for (let n = r.u32(); n > 0; --n) {
            const index = r.u32();
            module.names.set(index, r.name());
          }
        }
        r.at = next;
      }
    }
  }
  return module;
}

// ---- the call graph ------------------------------------------------------------------------------
// For every function that can reach a waiting import: the next call on the way there.
// `keepIndirect(caller, callee)` says whether an indirect call from one to the other counts.
function waitingFunctions(module, keepIndirect = () => true) {
  const importCount = module.imports.length;
  const typeOf = index => index < importCount ? module.imports[index].type
                                              : module.functionTypes[index - importCount];
  const nameOf = index => module.names.get(index) ??
      (index < importCount ? module.imports[index].field : `function ${index}`);
  const byType = new Map();
  for (const index of module.table) {
    if (!byType.has(typeOf(index))) byType.set(typeOf(index), []);
    byType.get(typeOf(index)).push(index);
  }
  const callers = new Map();
  module.bodies.forEach(({direct, indirect}, i) => {
    const caller = importCount + i;
    const callees = new Set(direct);
    for (const type of indirect) {
      for (const f of byType.get(type) || []) {
        if (keepIndirect(nameOf(caller), nameOf(f))) callees.add(f);
      }
    }
    for (const callee of callees) {
      if (!callers.has(callee)) callers.set(callee, []);
      callers.get(callee).push(caller);
    }
  });
  const next = new Map();
  const queue = [];
  module.imports.forEach((imported, index) => {
    if (kWaitingImports.includes(imported.field)) {
      next.set(index, null);
      queue.push(index);
    }
  });
  if (queue.length === 0) throw new Error('the program imports no waiting call: nothing to check');
  while (queue.length > 0) {
    const callee = queue.shift();
    for (const caller of callers.get(callee) || []) {
      if (!next.has(caller)) {
        next.set(caller, callee);
        queue.push(caller);
      }
    }
  }
  const waiting = new Map();
  for (const [index, callee] of next) {
    if (index >= importCount) waiting.set(nameOf(index), callee === null ? null : nameOf(callee));
  }
  const all = [];
  for (let i = 0; i < module.bodies.length; ++i) all.push(nameOf(importCount + i));
  const indirectCallers = new Set(), tableFunctions = new Set();
  module.bodies.forEach(({indirect}, i) => {
    if (indirect.length > 0) indirectCallers.add(nameOf(importCount + i));
  });
  for (const index of module.table) tableFunctions.add(nameOf(index));
  return {waiting, all, indirectCallers, tableFunctions};
}

// The functions an archive defines, as llvm-nm lists them.
function libraryFunctions(nm, archive) {
  const listing = require('child_process').execFileSync(nm, ['--defined-only', archive], {encoding: 'utf8'});
  return listing.split('\n').map(l => l.trim().split(/\s+/)).filter(f => f.length === 3 && /^[tT]$/.test(f[1]))
      .map(f => f[2]);
}

// A library's functions, and every function only that library calls directly (qsort for
// FreeType), whose address is never taken: what they call through a pointer is one the library
// gave them.
function closedSet(module, names) {
  const closed = new Set(names);
  if (closed.size === 0) return closed;
  const importCount = module.imports.length;
  const nameOf = index => module.names.get(index) ?? `function ${index}`;
  const inTable = new Set(module.table);
  const callers = new Map();
  module.bodies.forEach(({direct}, i) => {
    for (const callee of direct) {
      if (!callers.has(callee)) callers.set(callee, new Set());
      callers.get(callee).add(nameOf(importCount + i));
    }
  });
  for (let grown = true; grown;) {
    grown = false;
    for (const [callee, from] of callers) {
      const name = nameOf(callee);
      if (callee < importCount || inTable.has(callee) || closed.has(name)) continue;
      if ([...from].every(c => closed.has(c))) {
        closed.add(name);
        grown = true;
      }
    }
  }
  return closed;
}

// Asyncify's patterns: '*' stands for any run of characters.
function matches(pattern, name) {
  const parts = pattern.split('*').map(p => p.replace(/[.+?^${}()|[\]\\]/g, '\\$&'));
  return new RegExp(`^${parts.join('.*')}$`, 's').test(name);
}

function readList(file) {
  return fs.readFileSync(file, 'utf8').split('\n').map(l => l.trim())
      .filter(l => l !== '' && !l.startsWith('#'));
}

function pathFrom(name, waiting) {
  const path = [name];
  for (let at = waiting.get(name); at !== null && path.length < 40; at = waiting.get(at) ?? null) {
    path.push(at);
    if (!waiting.has(at)) break;
  }
  return path.join(' -> ');
}

// The assumptions about indirect calls (cmake/web/asyncify-indirect-calls.txt): "to PATTERN",
// functions called through a pointer only by the dispatchers "by PATTERN" names.
function readAssumptions(file) {
  const to = [], by = [];
  for (const line of file ? readList(file) : []) {
    const space = line.search(/\s/);
    const kind = space < 0 ? line : line.slice(0, space);
    const pattern = space < 0 ? '' : line.slice(space).trim();
    if (kind === 'to' && pattern) to.push(pattern);
    else if (kind === 'by' && pattern) by.push(pattern);
    else throw new Error(`${file}: "${line}" is neither "to PATTERN" nor "by PATTERN"`);
  }
  return {to, by};
}

// The graph read with the assumptions and the closed library the options name.
function analyse(wasmFile, lists) {
  const assumptions = readAssumptions(lists['indirect']);
  const module = readModule(fs.readFileSync(wasmFile));
  const closed = closedSet(module, lists['closed'] ? libraryFunctions(lists['nm'], lists['closed']) : []);
  const keepIndirect = (caller, callee) => {
    if (closed.has(caller)) return closed.has(callee);
    return !assumptions.to.some(p => matches(p, callee)) || assumptions.by.some(p => matches(p, caller));
  };
  return {module, assumptions, ...waitingFunctions(module, keepIndirect)};
}

function check(wasmFile, stamp, lists) {
  const onlyFile = lists['only'];
  const {module, assumptions, waiting, all, indirectCallers, tableFunctions} = analyse(wasmFile, lists);
  const faults = [];
  const plain = waitingFunctions(module).waiting;
  for (const pattern of assumptions.by) {
    if (![...indirectCallers].some(n => matches(pattern, n))) {
      faults.push(`${lists['indirect']}: "by ${pattern}" matches no function that calls through a pointer`);
    }
  }
  for (const pattern of assumptions.to) {
    if (![...tableFunctions].some(n => plain.has(n) && matches(pattern, n))) {
      faults.push(`${lists['indirect']}: "to ${pattern}" matches no table function that waits`);
    }
  }
  const only = new Set(readList(onlyFile));
  for (const name of waiting.keys()) {
    if (!only.has(name)) faults.push(`${onlyFile} lacks ${name}, which can wait: ${pathFrom(name, waiting)}`);
  }
  for (const name of only) {
    if (!waiting.has(name)) faults.push(`${onlyFile} names ${name}, which cannot wait (or is gone)`);
  }
  if (faults.length > 0) {
    console.error(faults.join('\n'));
    console.error(`asyncify_lists: ${faults.length} faults; if the program's calls changed, ` +
                  '`cmake --build build-web --target korvel_asyncify_only` rewrites the only-list');
    process.exit(1);
  }
  fs.writeFileSync(stamp, `${waiting.size} of ${all.length} functions can wait\n`);
}

function write(wasmFile, onlyFile, lists) {
  const {waiting} = analyse(wasmFile, lists);
  fs.writeFileSync(onlyFile, [...waiting.keys()].sort().join('\n') + '\n');
}

const [command, ...args] = process.argv.slice(2);
const lists = {};
for (let i = 2; i + 1 < args.length; i += 2) lists[args[i]] = args[i + 1];
const known = ['indirect', 'closed', 'nm', 'only'];
if ((command === 'check' || command === 'write') && args.length >= 2 && args.length % 2 === 0 &&
    Object.keys(lists).every(k => known.includes(k)) && !lists['closed'] === !lists['nm'] &&
    (command === 'write' || lists['only'])) {
  (command === 'check' ? check : write)(args[0], args[1], lists);
} else {
  console.error('usage: asyncify_lists.js check WASM STAMP only LIST [indirect FILE] ' +
                '[closed ARCHIVE nm LLVM_NM]\n' +
                '       asyncify_lists.js write WASM ONLY_LIST [indirect FILE] [closed ARCHIVE nm LLVM_NM]');
  process.exit(2);
}
