#!/usr/bin/env python3
"""Writes the packed resource file as a C++ array behind EmbeddedResources().

The desktop build embeds the compiled resource file with an assembler .incbin, which
WebAssembly's assembler lacks. The browser build embeds it packed (cmake/web/pack_resources.js)
and unpacks it on the first look at a resource, all but the sounds it makes: each of those is
made when a resource that holds it is found, or in an idle moment (win32/web/web_host.cpp).
usage: embed_resources.py PACKED_FILE OUTPUT_CPP
"""
import sys

packed_file, output = sys.argv[1:3]
with open(packed_file, "rb") as f:
    data = f.read()
rows = []
for i in range(0, len(data), 24):
    rows.append("".join(f"{b},".rjust(4) for b in data[i:i + 24]))
# The bytes are unpacked on the first look; a sound comes out wrong (its size or CRC-32) only
# when it is made, and ends the program then.
CODE = """// Generated from the packed resource file; do not edit.
#include <utility>

#include "win32/web/packed_resources.h"
#include "win32/kernel/embedded_resources.h"
#include "win32/report.h"

namespace {
const unsigned char kPacked[@CAPACITY@] = {
@ROWS@
};

[[noreturn]] void Damaged() {
    win32::EndProgram("the program's resources are damaged");
}

win32::host::UnpackedResources& Resources() {
    static win32::host::UnpackedResources resources = [] {
        auto unpacked = win32::host::UnpackedResources::Unpack({kPacked, @SIZE@});
        if (!unpacked) {
            Damaged();
        }
        return std::move(*unpacked);
    }();
    return resources;
}

}  // namespace

namespace win32 {

std::span<const std::uint8_t> EmbeddedResources() {
    return Resources().Bytes();
}

void ReadyEmbeddedResources(std::span<const std::uint8_t> part) {
    if (!Resources().Ready(part)) {
        Damaged();
    }
}

bool host::MakeOneWaitingSound() {
    if (Resources().AllMade()) {
        return false;
    }
    if (!Resources().MakeNext()) {
        Damaged();
    }
    return true;
}

}  // namespace win32
"""
with open(output, "w") as f:
    f.write(CODE.replace("@CAPACITY@", str(max(len(data), 1)))
            .replace("@SIZE@", str(len(data))).replace("@ROWS@", "\n".join(rows)))
