#!/usr/bin/env python3
"""Writes the compiled resource file as a C++ array behind EmbeddedResources().

The desktop build embeds it with an assembler .incbin, which WebAssembly's assembler lacks.
usage: embed_resources.py RES_FILE OUTPUT_CPP
"""
import sys

res_file, output = sys.argv[1:3]
with open(res_file, "rb") as f:
    data = f.read()
rows = []
for i in range(0, len(data), 24):
    rows.append("".join(f"{b},".rjust(4) for b in data[i:i + 24]))
with open(output, "w") as f:
    f.write("// Generated from the compiled resource file; do not edit.\n")
    f.write('#include "win32/kernel/embedded_resources.h"\n\n')
    f.write("namespace {\n")
    f.write(f"alignas(16) const unsigned char kResources[{max(len(data), 1)}] = {{\n")
    f.write("\n".join(rows))
    f.write("\n};\n}  // namespace\n\n")
    f.write("namespace win32 {\n\n")
    f.write("std::span<const std::uint8_t> EmbeddedResources() {\n")
    f.write(f"    return {{kResources, {len(data)}}};\n")
    f.write("}\n\n}  // namespace win32\n")
