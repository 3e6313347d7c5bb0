#!/usr/bin/env python3
"""Packs a folder into a zip that depends on nothing but the files' bytes.

    make_zip.py <folder> <out.zip> <epoch>

Entries come in sorted order (folders before what they hold), every entry
carries the same time stamp (epoch, seconds since 1970, as UTC; the zip
format holds no time zone), and no owner, permissions or extra fields are
stored: the same files give the same zip on any machine.
"""
import os
import sys
import time
import zipfile


def entries(root):
    """Every folder and file under root, relative, with / between parts."""
    found = []
    for folder, dirs, files in os.walk(root):
        rel = os.path.relpath(folder, root)
        prefix = "" if rel == "." else rel.replace(os.sep, "/") + "/"
        for d in dirs:
            found.append(prefix + d + "/")
        for f in files:
            found.append(prefix + f)
    return sorted(found)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    root, out, epoch = sys.argv[1], sys.argv[2], int(sys.argv[3])
    # The zip format starts in 1980.
    stamp = time.gmtime(max(epoch, 315532800))[:6]
    tmp = out + ".part"
    with zipfile.ZipFile(tmp, "w") as z:
        for name in entries(root):
            info = zipfile.ZipInfo(name, date_time=stamp)
            info.create_system = 0  # MS-DOS: attributes only, no Unix owner or mode
            if name.endswith("/"):
                info.external_attr = 0x10  # the MS-DOS folder attribute
                z.writestr(info, b"")
                continue
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(os.path.join(root, name), "rb") as f:
                z.writestr(info, f.read(), compresslevel=9)
    os.replace(tmp, out)


if __name__ == "__main__":
    main()
