"""The resources of a PE file (an .exe), read from its resource section.

    resources(path) -> {(type, name, language): bytes}

Types and names are ints for numbered entries and str for named ones. Every offset is checked
against the file: a damaged file raises PeError.
"""

import struct


class PeError(Exception):
    pass


def _unpack(fmt, data, at):
    size = struct.calcsize(fmt)
    if at < 0 or at + size > len(data):
        raise PeError(f"read of {size} bytes at {at} runs past the end ({len(data)} bytes)")
    return struct.unpack_from(fmt, data, at)


def _section_of_resources(data):
    if data[:2] != b"MZ":
        raise PeError("no MZ header")
    (pe_at,) = _unpack("<I", data, 0x3C)
    if data[pe_at:pe_at + 4] != b"PE\0\0":
        raise PeError("no PE signature")
    _, sections, _, _, _, optional_size, _ = _unpack("<HHIIIHH", data, pe_at + 4)
    optional_at = pe_at + 24
    (magic,) = _unpack("<H", data, optional_at)
    directories_at = optional_at + {0x10B: 96, 0x20B: 112}.get(magic, -1)
    if directories_at < optional_at:
        raise PeError(f"unknown optional header magic {magic:#x}")
    resource_rva, _ = _unpack("<II", data, directories_at + 2 * 8)  # directory 2: resources
    table_at = optional_at + optional_size
    for index in range(sections):
        name, virtual_size, rva, raw_size, raw_at = _unpack("<8sIIII", data, table_at + 40 * index)
        if rva <= resource_rva < rva + max(virtual_size, raw_size):
            return rva, raw_at, raw_size
    raise PeError("no section holds the resource directory")


def resources(path):
    with open(path, "rb") as file:
        data = file.read()
    rva, raw_at, raw_size = _section_of_resources(data)
    if raw_at + raw_size > len(data):
        raise PeError("the resource section runs past the end of the file")
    section = data[raw_at:raw_at + raw_size]

    def name_of(entry_name):
        if entry_name & 0x80000000 == 0:
            return entry_name
        at = entry_name & 0x7FFFFFFF
        (length,) = _unpack("<H", section, at)
        if at + 2 + 2 * length > len(section):
            raise PeError("a resource name runs past the section")
        return section[at + 2:at + 2 + 2 * length].decode("utf-16-le")

    def entries(at):
        _, _, _, _, named, numbered = _unpack("<IIHHHH", section, at)
        for index in range(named + numbered):
            yield _unpack("<II", section, at + 16 + 8 * index)

    found = {}
    for type_name, type_at in entries(0):
        for name, name_at in entries(type_at & 0x7FFFFFFF):
            for language, data_at in entries(name_at & 0x7FFFFFFF):
                if data_at & 0x80000000:
                    raise PeError("a language entry is a directory")
                data_rva, size, _, _ = _unpack("<IIII", section, data_at)
                start = data_rva - rva
                if start < 0 or start + size > len(section):
                    raise PeError("a resource's data lies outside the section")
                found[(name_of(type_name), name_of(name), language)] = section[start:start + size]
    return found
