#!/usr/bin/env python3
"""Packs a shapefile (FILE.shp with its .shx and .dbf) into one input of urbix-fuzz-shapefile:
the lengths of the .shp and .shx as 24-bit little-endian numbers, then the three files."""
import pathlib
import sys

if len(sys.argv) != 3:
    sys.exit("usage: pack-seed.py FILE.shp OUT")
shp = pathlib.Path(sys.argv[1])
parts = [shp.read_bytes(), shp.with_suffix(".shx").read_bytes(), shp.with_suffix(".dbf").read_bytes()]
head = b"".join(len(p).to_bytes(3, "little") for p in parts[:2])
pathlib.Path(sys.argv[2]).write_bytes(head + b"".join(parts))
