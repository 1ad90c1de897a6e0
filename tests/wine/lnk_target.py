#!/usr/bin/env python3
"""Prints what a Windows shortcut (.lnk, the Shell Link binary format) points at:

    lnk_target.py FILE.lnk

one "name=value" line each for target (the local base path, with its common suffix),
workdir, arguments and icon, as far as the link holds them. Exit code 1 on a file that is not
a shell link or is cut short.
"""
import struct
import sys

HEADER_SIZE = 0x4C
HAS_ID_LIST, HAS_LINK_INFO, IS_UNICODE = 0x1, 0x2, 0x80
# The optional strings that follow LinkInfo, in this order, each with its flag.
STRINGS = [(0x4, None), (0x8, None), (0x10, "workdir"), (0x20, "arguments"), (0x40, "icon")]
VOLUME_AND_LOCAL_PATH = 0x1


class Truncated(Exception):
    pass


def unpack(fmt, data, offset):
    size = struct.calcsize(fmt)
    if offset < 0 or offset + size > len(data):
        raise Truncated()
    return struct.unpack_from(fmt, data, offset)


def c_string(data, offset, wide):
    if wide:
        end = offset
        while True:
            (unit,) = unpack("<H", data, end)
            if unit == 0:
                return data[offset:end].decode("utf-16-le")
            end += 2
    end = data.find(b"\0", offset)
    if offset >= len(data) or end < 0:
        raise Truncated()
    return data[offset:end].decode("cp1252", errors="replace")


def link_info(data, start):
    size, header_size, flags = unpack("<III", data, start)
    if start + size > len(data):
        raise Truncated()
    if not flags & VOLUME_AND_LOCAL_PATH:
        return None, start + size
    _, local, _, suffix = unpack("<IIII", data, start + 12)
    if header_size >= 0x24:
        local_wide, suffix_wide = unpack("<II", data, start + 28)
        path = c_string(data, start + local_wide, True) + c_string(data, start + suffix_wide, True)
    else:
        path = c_string(data, start + local, False) + c_string(data, start + suffix, False)
    return path, start + size


def parse(data):
    (header_size,) = unpack("<I", data, 0)
    if header_size != HEADER_SIZE or data[4:20] != bytes.fromhex("0114020000000000c000000000000046"):
        raise ValueError("not a shell link")
    (flags,) = unpack("<I", data, 20)
    offset = HEADER_SIZE
    if flags & HAS_ID_LIST:
        (id_list_size,) = unpack("<H", data, offset)
        offset += 2 + id_list_size
    fields = {}
    if flags & HAS_LINK_INFO:
        target, offset = link_info(data, offset)
        if target is not None:
            fields["target"] = target
    wide = bool(flags & IS_UNICODE)
    for bit, name in STRINGS:
        if not flags & bit:
            continue
        (count,) = unpack("<H", data, offset)
        offset += 2
        length = count * (2 if wide else 1)
        if offset + length > len(data):
            raise Truncated()
        text = data[offset:offset + length].decode("utf-16-le" if wide else "cp1252", errors="replace")
        offset += length
        if name:
            # Some writers count the terminating null in the length.
            fields[name] = text.rstrip("\0")
    return fields


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: lnk_target.py FILE.lnk")
    try:
        with open(sys.argv[1], "rb") as link:
            fields = parse(link.read())
    except (OSError, ValueError) as error:
        sys.exit(f"lnk_target.py: {sys.argv[1]}: {error}")
    except Truncated:
        sys.exit(f"lnk_target.py: {sys.argv[1]}: cut short")
    for name, value in fields.items():
        print(f"{name}={value}")


if __name__ == "__main__":
    main()
