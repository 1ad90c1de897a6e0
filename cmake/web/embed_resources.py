#!/usr/bin/env python3
"""Writes the packed resource file as a C++ array behind EmbeddedResources().

The desktop build embeds the compiled resource file with an assembler .incbin, which
WebAssembly's assembler lacks. The browser build embeds it packed (cmake/web/pack_resources.js)
and unpacks it once, on the first look at a resource.
usage: embed_resources.py PACKED_FILE OUTPUT_CPP
"""
import sys

packed_file, output = sys.argv[1:3]
with open(packed_file, "rb") as f:
    data = f.read()
rows = []
for i in range(0, len(data), 24):
    rows.append("".join(f"{b},".rjust(4) for b in data[i:i + 24]))
with open(output, "w") as f:
    f.write("// Generated from the packed resource file; do not edit.\n")
    f.write("#include <utility>\n\n")
    f.write('#include "win32/web/packed_resources.h"\n')
    f.write('#include "win32/kernel/embedded_resources.h"\n')
    f.write('#include "win32/report.h"\n\n')
    f.write("namespace {\n")
    f.write(f"const unsigned char kPacked[{max(len(data), 1)}] = {{\n")
    f.write("\n".join(rows))
    f.write("\n};\n}  // namespace\n\n")
    f.write("namespace win32 {\n\n")
    f.write("std::span<const std::uint8_t> EmbeddedResources() {\n")
    f.write("    static const std::vector<std::uint8_t> resources = [] {\n")
    f.write(f"        auto unpacked = host::UnpackResources({{kPacked, {len(data)}}});\n")
    f.write("        if (!unpacked) {\n")
    f.write('            EndProgram("the program\'s resources are damaged");\n')
    f.write("        }\n")
    f.write("        return std::move(*unpacked);\n")
    f.write("    }();\n")
    f.write("    return resources;\n")
    f.write("}\n\n}  // namespace win32\n")
