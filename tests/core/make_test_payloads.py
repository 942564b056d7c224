#!/usr/bin/env python3
"""Writes the small archives the payload installer tests embed in place of the
real tool payload: a valid one laid out like the tool folder, and one that is
no ZIP archive at all."""

import sys
import zipfile

FIXED_TIME = (2020, 1, 1, 0, 0, 0)


def entry(name, mode):
    info = zipfile.ZipInfo(name, FIXED_TIME)
    info.create_system = 3  # Unix, so the mode bits below count
    info.external_attr = mode << 16
    return info


def main(valid_path, broken_path):
    with zipfile.ZipFile(valid_path, "w", zipfile.ZIP_DEFLATED) as archive:
        archive.writestr(entry("Data/", 0o40755), b"")
        archive.writestr(entry("Data/apktool.jar", 0o100644), b"apktool " * 4096)
        archive.writestr(entry("Data/dex2jar.sh", 0o100755), b"#!/bin/sh\nexit 0\n")
        archive.writestr(entry("Data/lib/", 0o40755), b"")
        archive.writestr(entry("Data/lib/library.jar", 0o100444), b"library")
    with open(broken_path, "wb") as broken:
        broken.write(b"This resource is not a ZIP archive.\n" * 16)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
