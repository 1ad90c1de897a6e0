#!/usr/bin/env python3
"""The resources of the Windows build that only Windows reads, from the built korvel.exe: the
application manifest (RT_MANIFEST 1) and the program icon's group (RT_GROUP_ICON IDI_APP) with
its images.

    windows_resources_test.py KORVEL_EXE RESOURCE_H

Prints what it found (the manifest's entries, the group's entries); exit code 0 when every
check passed, 1 when one failed.
"""

import re
import struct
import sys
import xml.etree.ElementTree as ElementTree
import zlib
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import pe_resources  # noqa: E402

RT_ICON, RT_GROUP_ICON, RT_MANIFEST = 3, 14, 24
ASM_V1 = "urn:schemas-microsoft-com:asm.v1"
ASM_V3 = "urn:schemas-microsoft-com:asm.v3"
COMPATIBILITY = "urn:schemas-microsoft-com:compatibility.v1"
SETTINGS_2016 = "http://schemas.microsoft.com/SMI/2016/WindowsSettings"
SETTINGS_2017 = "http://schemas.microsoft.com/SMI/2017/WindowsSettings"
SUPPORTED_OS = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}": "Windows 7",
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}": "Windows 8",
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}": "Windows 8.1",
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}": "Windows 10 and 11",
}
# (size, bits, PNG) of every image the group must name: the old three, then today's.
ICON_IMAGES = sorted([(32, 4, False), (16, 4, False), (48, 8, False)] +
                     [(size, 32, False) for size in (16, 20, 24, 32, 40, 48, 64)] +
                     [(256, 32, True)])

failures = 0


def check(ok, what):
    global failures
    print(("ok: " if ok else "FAIL: ") + what)
    if not ok:
        failures += 1


def check_manifest(found):
    manifests = {key: data for key, data in found.items() if key[0] == RT_MANIFEST}
    check(list(k[1] for k in manifests) == [1], f"one manifest, id 1 (found: {sorted(manifests)})")
    if 1 not in [k[1] for k in manifests]:
        return
    text = next(data for key, data in manifests.items() if key[1] == 1)
    try:
        root = ElementTree.fromstring(text)
    except ElementTree.ParseError as error:
        check(False, f"the manifest is well-formed XML: {error}")
        return
    check(root.tag == f"{{{ASM_V1}}}assembly" and root.get("manifestVersion") == "1.0",
          f"the manifest is an assembly, version 1.0 ({root.tag})")
    ids = [e.get("Id") for e in root.findall(
        f"{{{COMPATIBILITY}}}compatibility/{{{COMPATIBILITY}}}application/"
        f"{{{COMPATIBILITY}}}supportedOS")]
    names = [SUPPORTED_OS.get(i, i) for i in ids]
    check(sorted(ids) == sorted(SUPPORTED_OS), f"supportedOS: {', '.join(names)}")
    scaling = [(e.text or "").strip() for e in root.findall(
        f"{{{ASM_V3}}}application/{{{ASM_V3}}}windowsSettings/{{{SETTINGS_2017}}}gdiScaling")]
    check(scaling == ["true"], f"application/windowsSettings/gdiScaling: {scaling}")
    stray = [e for e in root.iter(f"{{{SETTINGS_2017}}}gdiScaling")]
    check(len(stray) == 1, "gdiScaling only there")
    aware = [e.tag for e in root.iter() if e.tag.split("}")[-1] in ("dpiAware", "dpiAwareness")]
    check(not aware, f"no DPI awareness declared ({aware})")
    names = [e.get("name") for e in root.iter(f"{{{ASM_V1}}}assemblyIdentity")]
    check("Microsoft.Windows.Common-Controls" not in names,
          f"no dependency on common controls 6 (assemblies named: {names})")
    check(root.find(f".//{{{SETTINGS_2016}}}dpiAwareness") is None, "no per-monitor awareness")


def png_size(image):
    """(width, height) of a PNG whose pixel data inflates to its full size, else None."""
    width, height, depth, colour = struct.unpack_from(">IIBB", image, 16)
    at, data = 8, b""
    while at + 8 <= len(image):
        (length,) = struct.unpack_from(">I", image, at)
        kind = image[at + 4:at + 8]
        if kind == b"IDAT":
            data += image[at + 8:at + 8 + length]
        at += 12 + length
    try:
        raw = zlib.decompress(data)
    except zlib.error:
        return None
    if depth != 8 or colour != 6 or len(raw) != height * (1 + 4 * width):
        return None
    return width, height


def check_icon(found, icon_id):
    group = found.get((RT_GROUP_ICON, icon_id, 0x0804))
    check(group is not None, f"the program icon's group (id {icon_id}, language 0x0804)")
    if group is None:
        return
    reserved, kind, count = struct.unpack_from("<HHH", group, 0)
    check(reserved == 0 and kind == 1 and len(group) == 6 + 14 * count,
          f"the group is an icon directory of {count} entries")
    seen = []
    print("the icon group's entries (width x height, colours, bits, bytes, image id, stored as):")
    for index in range(count):
        width, height, colours, _, planes, bits, size, image_id = struct.unpack_from(
            "<BBBBHHIH", group, 6 + 14 * index)
        width, height = width or 256, height or 256
        image = found.get((RT_ICON, image_id, 0x0804))
        if image is None:
            check(False, f"entry {index}: image {image_id} is missing")
            continue
        is_png = image[:8] == b"\x89PNG\r\n\x1a\n"
        print(f"  {width} x {height}, {colours}, {bits} bits, {size} bytes, #{image_id}, "
              f"{'PNG' if is_png else 'DIB'}")
        check(size == len(image), f"entry {index}: the group gives the image's length")
        check(planes == 1, f"entry {index}: one plane")
        if is_png:
            check(png_size(image) == (width, height),
                  f"entry {index}: a {width} px PNG whose pixels inflate whole")
        else:
            header, dib_width, dib_height, _, dib_bits = struct.unpack_from("<IiiHH", image, 0)
            check(header == 40 and (dib_width, dib_height, dib_bits) == (width, 2 * height, bits),
                  f"entry {index}: a {width} px DIB of {bits} bits")
            if bits == 32:
                alpha = image[40 + 3:40 + 4 * width * height:4]
                check(0 in alpha and 255 in alpha,
                      f"entry {index}: its alpha has transparent and opaque pixels")
                if width > 16:
                    check(any(0 < a < 255 for a in alpha), f"entry {index}: soft edges")
        seen.append((width, bits, is_png))
    check(sorted(seen) == ICON_IMAGES, f"the group names each image once: {sorted(seen)}")


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[3].strip(), file=sys.stderr)
        return 2
    exe, resource_h = sys.argv[1:]
    ids = dict(re.findall(r"#define\s+(\w+)\s+(\d+)", Path(resource_h).read_text()))
    try:
        found = pe_resources.resources(exe)
    except (OSError, pe_resources.PeError) as error:
        print(f"FAIL: the resources of {exe} could not be read: {error}")
        return 1
    check_manifest(found)
    manifest = next((d for k, d in found.items() if k[0] == RT_MANIFEST), b"")
    print("the manifest:\n" + manifest.decode("utf-8", "replace"))
    check_icon(found, int(ids["IDI_APP"]))
    print(f"{failures} check(s) failed" if failures else "all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
