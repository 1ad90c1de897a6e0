#!/usr/bin/env python3
"""The page's resources (cmake/web/page_resources.js) against the desktop's: the icon group
keeps only its images of at most 8 bits a pixel, each kept image is the desktop's byte for
byte, no image is left that the group does not name, and every other resource is the
desktop's, in the same order.

    page_resources_test.py NODE SCRIPT KORVEL_RES
"""
import os
import struct
import subprocess
import sys
import tempfile

RT_ICON, RT_GROUP_ICON = 3, 14


def entries(data):
    at, out = 0, []
    while len(data) - at >= 8:
        size, header = struct.unpack_from("<II", data, at)
        kind = struct.unpack_from("<HH", data, at + 8)
        name = struct.unpack_from("<HH", data, at + 12)
        out.append((kind[1] if kind[0] == 0xFFFF else None, name[1] if name[0] == 0xFFFF else None,
                    data[at + 8:at + header], data[at + header:at + header + size]))
        at = (at + header + size + 3) & ~3
    assert at == len(data), "the entries do not fill the file"
    return out


def group_entries(data):
    count = struct.unpack_from("<H", data, 4)[0]
    return [struct.unpack_from("<BBBBHHIH", data, 6 + 14 * i) for i in range(count)]


def main():
    node, script, res = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as folder:
        cut_file = os.path.join(folder, "page.res")
        subprocess.run([node, script, res, cut_file], check=True)
        desktop = entries(open(res, "rb").read())
        page = entries(open(cut_file, "rb").read())
    failures = []
    groups = [e for e in page if e[0] == RT_GROUP_ICON]
    if len(groups) != 1:
        failures.append("%d icon groups on the page" % len(groups))
    kept = group_entries(groups[0][3]) if groups else []
    if not kept or any(e[5] > 8 for e in kept):
        failures.append("the page's icon group: %r" % kept)
    full = group_entries(next(e for e in desktop if e[0] == RT_GROUP_ICON)[3])
    if kept != [e for e in full if e[5] <= 8]:
        failures.append("the kept entries are not the desktop's classic ones")
    desktop_icons = {e[1]: e for e in desktop if e[0] == RT_ICON}
    page_icons = {e[1]: e for e in page if e[0] == RT_ICON}
    if set(page_icons) != {e[7] for e in kept}:
        failures.append("images %s on the page, the group names %s" %
                        (sorted(page_icons), sorted(e[7] for e in kept)))
    for icon_id, entry in page_icons.items():
        if entry != desktop_icons.get(icon_id):
            failures.append("image %d differs from the desktop's" % icon_id)
    others = lambda es: [e for e in es if e[0] not in (RT_ICON, RT_GROUP_ICON)]
    if others(page) != others(desktop):
        failures.append("a resource other than the icon's differs or moved")
    for failure in failures:
        print("FAIL: " + failure)
    if failures:
        sys.exit(1)
    print("ok: the page keeps %d of the icon's %d images, everything else as on the desktop" %
          (len(kept), len(full)))


if __name__ == "__main__":
    main()
