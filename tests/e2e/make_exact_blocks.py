#!/usr/bin/env python3
"""Writes exact_outputs_blocks.txt from a run's outputs that match the golden
digests of test_exact_outputs.cpp: FNV-1a 64 of every 64 lines of the bench
table, and of each interface file of slots 5000 to 5999, so that a failing test
names the first file and lines that differ.
Usage: make_exact_blocks.py TABLE_DIR FILES_DIR > exact_outputs_blocks.txt"""
import sys

BLOCK = 64


def fnv(data):
    h = 0xcbf29ce484222325
    for b in data:
        h = ((h ^ b) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return "%016x" % h


def main():
    table_dir, files_dir = sys.argv[1:3]
    print("# FNV-1a 64 of each block of %d lines (line ends included) of the bench pair's" % BLOCK)
    print("# table (table FIRST_LINE DIGEST), and of each interface file of slots 5000 to 5999")
    print("# (SIDE SLOT DIGEST); made by make_exact_blocks.py from outputs with the golden digests.")
    lines = open(table_dir + "/3o21_ABC-3o21_D_interface.tsv", "rb").read().splitlines(keepends=True)
    for i in range(0, len(lines), BLOCK):
        print("table %d %s" % (i + 1, fnv(b"".join(lines[i:i + BLOCK]))))
    for n in range(5000, 6000):
        for side in ("lig", "rec"):
            name = "%s/3o21_ABC-3o21_D_%s_%d_dockinter.txt" % (files_dir, side, n)
            print("%s %d %s" % (side, n, fnv(open(name, "rb").read())))


main()
