// The entries of a compiled resource file (.res), for the page's build scripts: each is
// DataSize, HeaderSize, then the header (type, name, ...) and the data, each padded to a DWORD.
// Yields {type, name, at, header, offset, size}: the type and name as their ordinal or their
// text, the entry's start and header bytes, and where its data lies.
'use strict';

function* entries(res) {
  let at = 0;
  while (res.length - at >= 8) {
    const dataSize = res.readUInt32LE(at);
    const headerSize = res.readUInt32LE(at + 4);
    if (headerSize < 24 || at + headerSize + dataSize > res.length) throw new Error('broken .res');
    // An ordinal (0xFFFF and a number) or a NUL-ended UTF-16 text; where the next field starts.
    const field = (p) => {
      if (res.readUInt16LE(p) === 0xFFFF) return {value: res.readUInt16LE(p + 2), next: p + 4};
      let text = '';
      for (; res.readUInt16LE(p) !== 0; p += 2) text += String.fromCharCode(res.readUInt16LE(p));
      return {value: text, next: p + 2};
    };
    const type = field(at + 8);
    const name = field(type.next);
    yield {type: type.value, name: name.value, at, header: res.subarray(at, at + headerSize),
           offset: at + headerSize, size: dataSize};
    at = (at + headerSize + dataSize + 3) & ~3;
  }
}

module.exports = {entries};
