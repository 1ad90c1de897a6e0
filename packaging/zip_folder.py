#!/usr/bin/env python3
"""Packs a folder into a zip whose bytes depend only on the files' names and contents.

    zip_folder.py FOLDER TOP OUT.zip

Every entry lies under TOP/ in the archive, in sorted order, dated SOURCE_DATE_EPOCH (UTC; the
zip format cannot hold dates before 1980), with mode 0644 (0755 for folders and programs that
are executable in FOLDER), deflated at level 9.
"""
import os
import stat
import sys
import time
import zipfile


def entry(name, date, mode):
    info = zipfile.ZipInfo(name, date_time=date)
    info.create_system = 3  # Unix, so that the mode below is read by unzip
    info.external_attr = mode << 16
    return info


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: zip_folder.py FOLDER TOP OUT.zip")
    folder, top, out = sys.argv[1:]
    if not os.path.isdir(folder):
        sys.exit(f"zip_folder.py: {folder} is not a folder")
    if not top or "/" in top or top in (".", ".."):
        sys.exit(f"zip_folder.py: the top folder name {top!r} must be one plain name")
    epoch = max(int(os.environ.get("SOURCE_DATE_EPOCH", "315532800")), 315532800)
    date = time.gmtime(epoch)[:6]
    paths = []
    for root, dirs, files in os.walk(folder):
        dirs.sort()
        for name in dirs + sorted(files):
            path = os.path.join(root, name)
            if os.path.islink(path):
                sys.exit(f"zip_folder.py: {path} is a symbolic link; only files and folders go in")
            paths.append(path)
    paths.sort(key=lambda p: os.path.relpath(p, folder).split(os.sep))
    with zipfile.ZipFile(out + ".part", "w") as archive:
        archive.writestr(entry(top + "/", date, stat.S_IFDIR | 0o755), b"")
        for path in paths:
            name = top + "/" + os.path.relpath(path, folder).replace(os.sep, "/")
            if os.path.isdir(path):
                archive.writestr(entry(name + "/", date, stat.S_IFDIR | 0o755), b"")
                continue
            executable = os.stat(path).st_mode & stat.S_IXUSR
            info = entry(name, date, stat.S_IFREG | (0o755 if executable else 0o644))
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as source:
                archive.writestr(info, source.read(), compresslevel=9)
    os.replace(out + ".part", out)


if __name__ == "__main__":
    main()
