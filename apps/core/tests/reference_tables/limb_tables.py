#!/usr/bin/env python3
"""Writes the small CCAM archive of the reference tests from a folder of CCAM
tables: the acts of the limbs (codes beginning with M or N) in their latest
version, with every row of the act tables that belongs to that version and
names only those acts; the chapter, label and rule tables and the version
text as they are.

A row of an act table belongs to the act version whose start date its version
column holds (every date column of an act version's rows carries that date).
The dBase files keep their header, column descriptors and records byte for
byte; only the record count changes.

Usage: limb_tables.py --tables DIR --out DIR
"""

import argparse
import pathlib
import struct
import sys

# The first letter of the codes kept.
KEPT_PREFIXES = (b"M", b"N")

# Of each act table: the columns whose text begins with an act code, and the
# column that holds the start date of the version of the first of them.
ACT_COLUMNS = {
    "R_ACTE": (("COD_ACTE",), "DT_EFFET"),
    "R_ACTE_IVITE": (("ACTE_COD",), "ACDT_MODIF"),
    "R_ACTE_IVITE_PHASE": (("AA_COD",), "AADT_MODIF"),
    "R_PU_BASE": (("AAP_COD",), "APDT_MODIF"),
    "R_ACTIVITE_MODIFICATEUR": (("AA_CODE",), "AADT_MODIF"),
    "R_ASSOCIATIONS": (("AA_CODE1", "AA_CODE2"), "DT_MODIF1"),
    "R_INCOMPATIBILITES": (("ACTE_COD1", "ACTE_COD2"), None),
}
CODE_LENGTH = 7


class Table:
    """The header and records of a dBase file."""

    def __init__(self, name, data):
        self.name = name
        (count,) = struct.unpack_from("<I", data, 4)
        length, width = struct.unpack_from("<HH", data, 8)
        self.header = bytearray(data[:length])
        self.records = [data[length + i * width : length + (i + 1) * width] for i in range(count)]
        self.columns = {}
        offset = 1
        for at in range(32, length - 31, 32):
            if data[at] == 0x0D:
                break
            column = data[at : at + 11].split(b"\0", 1)[0].decode("ascii")
            self.columns[column] = (offset, data[at + 16])
            offset += data[at + 16]

    def field(self, record, column):
        if column not in self.columns:
            sys.exit(f"limb_tables: {self.name} has no column {column}")
        offset, length = self.columns[column]
        return record[offset : offset + length]

    def bytes_with(self, records):
        struct.pack_into("<I", self.header, 4, len(records))
        return bytes(self.header) + b"".join(records) + b"\x1a"


def latest_versions(acts):
    """The start date of the latest version of every kept act."""
    latest = {}
    for record in acts.records:
        code = acts.field(record, "COD_ACTE")[:CODE_LENGTH]
        if code.startswith(KEPT_PREFIXES):
            latest[code] = max(latest.get(code, b""), acts.field(record, "DT_EFFET"))
    return latest


def kept(table, record, latest):
    code_columns, date_column = ACT_COLUMNS[table.name]
    codes = [table.field(record, column)[:CODE_LENGTH] for column in code_columns]
    if not all(code in latest for code in codes):
        return False
    return date_column is None or table.field(record, date_column) == latest[codes[0]]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--tables", required=True, type=pathlib.Path)
    parser.add_argument("--out", required=True, type=pathlib.Path)
    args = parser.parse_args()
    acts = args.tables / "R_ACTE.dbf"
    if not acts.is_file():
        sys.exit(f"limb_tables: no R_ACTE.dbf in {args.tables}")
    latest = latest_versions(Table("R_ACTE", acts.read_bytes()))
    args.out.mkdir(parents=True, exist_ok=True)
    for old in args.out.iterdir():
        old.unlink()
    for path in sorted(args.tables.iterdir()):
        data = path.read_bytes()
        name = path.stem.upper()
        if path.suffix.lower() == ".dbf" and name in ACT_COLUMNS:
            table = Table(name, data)
            data = table.bytes_with([r for r in table.records if kept(table, r, latest)])
        (args.out / path.name).write_bytes(data)


if __name__ == "__main__":
    main()
