#!/usr/bin/env python3
"""Writes seeds of fuzz_pe from real Windows programs: the installer stubs
of the Debian package nsis-common (a PE32 and a PE32+ one, each with an
icon, its group, a bitmap and dialogs in a resource tree written by a
Windows linker), cut down to their headers and resource section so that
the whole resource tree fits the target's input bound:
    fuzz/pe_seeds.py [out-folder]   (default fuzz/corpus/fuzz_pe)

The headers stay as the linker wrote them except that the section table
lists the resource section alone, now right after the headers, and the
data directories other than the resource one are emptied (they point into
the sections left out). Every RVA of the resource tree stays valid."""
import os
import struct
import sys

out = sys.argv[1] if len(sys.argv) > 1 else "fuzz/corpus/fuzz_pe"
os.makedirs(out, exist_ok=True)
STUBS = "/usr/share/nsis/Stubs/"
RESOURCE_DIRECTORY = 2


def resources_only(data):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    assert data[pe:pe + 4] == b"PE\0\0"
    sections, = struct.unpack_from("<H", data, pe + 6)
    optional_size, = struct.unpack_from("<H", data, pe + 20)
    optional = pe + 24
    magic, = struct.unpack_from("<H", data, optional)
    directories = optional + (96 if magic == 0x10B else 112)
    headers_size, = struct.unpack_from("<I", data, optional + 60)
    table = optional + optional_size
    rsrc = None
    for i in range(sections):
        entry = data[table + 40 * i:table + 40 * i + 40]
        if entry[:8].rstrip(b"\0") == b".rsrc":
            rsrc = bytearray(entry)
    assert rsrc is not None
    raw_size, raw_at = struct.unpack_from("<II", rsrc, 16)
    body = data[raw_at:raw_at + raw_size]
    head = bytearray(data[:headers_size])
    struct.pack_into("<H", head, pe + 6, 1)
    count, = struct.unpack_from("<I", head, directories - 4)
    for d in range(count):
        if d != RESOURCE_DIRECTORY:
            struct.pack_into("<II", head, directories + 8 * d, 0, 0)
    struct.pack_into("<I", rsrc, 20, headers_size)
    head[table:table + 40 * sections] = bytes(rsrc) + bytes(40 * (sections - 1))
    return bytes(head) + body


for stub, name in (("zlib-x86-unicode", "nsis_stub_pe32.exe"), ("zlib-amd64-unicode", "nsis_stub_pe32plus.exe")):
    with open(STUBS + stub, "rb") as f:
        data = f.read()
    with open(os.path.join(out, name), "wb") as f:
        f.write(resources_only(data))
