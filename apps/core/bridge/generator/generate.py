#!/usr/bin/env python3
"""Generates one side of the bridge from the interface description.

  generate.py core --interface interface.toml --mapping core_types.toml \
      --served served.txt --out DIR
  generate.py client --interface interface.toml --out DIR
  generate.py forwarding --interface interface.toml \
      --table client_repositories.toml --group GROUP (--out DIR | --list)
  generate.py hash --interface interface.toml

Standard library only (tomllib: Python 3.11 or later).
"""

import argparse
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

from bridge_model import DescriptionError, content_hash, load_model  # noqa: E402
from client_output import write_client  # noqa: E402
from core_output import write_core  # noqa: E402
from repository_output import load_table, output_names, write_forwarding  # noqa: E402


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("output", choices=["core", "client", "forwarding", "hash"])
    parser.add_argument("--interface", type=Path, required=True)
    parser.add_argument("--mapping", type=Path)
    parser.add_argument("--served", type=Path)
    parser.add_argument("--out", type=Path)
    parser.add_argument("--table", type=Path)
    parser.add_argument("--group")
    parser.add_argument("--list", action="store_true",
                        help="print the names of the files --out would get, separated by ';'")
    args = parser.parse_args()
    try:
        model = load_model(args.interface)
    except (DescriptionError, KeyError) as problem:
        print(f"{args.interface}: {problem}", file=sys.stderr)
        return 1
    if args.output == "hash":
        print(content_hash(model))
        return 0
    if args.output == "client":
        if not args.out:
            parser.error("client needs --out")
        write_client(model, args.out)
        return 0
    if args.output == "forwarding":
        if not (args.table and args.group and (args.out or args.list)):
            parser.error("forwarding needs --table, --group and --out or --list")
        try:
            table = load_table(model, args.table)
            if args.list:
                print(";".join(output_names(model, table, args.group)))
            else:
                write_forwarding(model, table, args.group, args.out)
        except (DescriptionError, KeyError) as problem:
            print(f"{args.table}: {problem}", file=sys.stderr)
            return 1
        return 0
    if not (args.served and args.out):
        parser.error("core needs --served and --out")
    write_core(model, args.mapping, args.served, args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
