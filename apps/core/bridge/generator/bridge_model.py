"""The parsed interface description and its content hash.

One model serves every output of the generator: `load_model` reads and
checks the description, `content_hash` derives the interface content hash
from its canonical form. Outputs (the core's codecs and dispatch, the user
interface's calls) only read the model.
"""

from __future__ import annotations

import dataclasses
import hashlib
import json
import re
import tomllib
from pathlib import Path

PRIMITIVES = ("bool", "u8", "u16", "u32", "i32", "i64", "f64", "text", "bytes")
KINDS = ("sync", "async", "stream")
SINK = "sink"
NAME = re.compile(r"^[a-z][a-z0-9_]*$")
TYPE_NAME = re.compile(r"^[A-Z][A-Za-z0-9]*$")
VALUE_NAME = re.compile(r"^[a-z][A-Za-z0-9]*$")


class DescriptionError(Exception):
    """The description breaks one of its own rules."""


@dataclasses.dataclass(frozen=True)
class TypeRef:
    """A bridge type: a primitive or a named type, possibly wrapped."""

    wrapper: str | None  # None, "optional" or "list"
    inner: "TypeRef | None"
    name: str | None  # primitive or record/enumeration name when unwrapped

    @property
    def base(self) -> str:
        return self.inner.base if self.inner else self.name

    def __str__(self) -> str:
        return f"{self.wrapper} {self.inner}" if self.wrapper else self.name


@dataclasses.dataclass(frozen=True)
class Field:
    name: str
    type: TypeRef
    client_name: str


@dataclasses.dataclass(frozen=True)
class Record:
    name: str
    fields: tuple[Field, ...]


@dataclasses.dataclass(frozen=True)
class Enumeration:
    name: str
    values: tuple[tuple[str, int], ...]  # in index order

    @property
    def count(self) -> int:
        return max(index for _, index in self.values) + 1

    @property
    def contiguous(self) -> bool:
        return [index for _, index in self.values] == list(range(len(self.values)))


@dataclasses.dataclass(frozen=True)
class Operation:
    id: int
    module: str
    name: str
    kind: str
    args: tuple[Field, ...]
    result: TypeRef | None
    item: TypeRef | None
    can_fail: bool
    client: bool

    @property
    def client_name(self) -> str:
        return lower_camel(self.name)


@dataclasses.dataclass(frozen=True)
class Model:
    operations: tuple[Operation, ...]  # by id
    records: dict[str, Record]
    enums: dict[str, Enumeration]
    canonical: str

    def operation(self, id_: int) -> Operation:
        return next(op for op in self.operations if op.id == id_)

    def argument_types(self) -> set[str]:
        """Names of the records and enumerations that the core reads."""
        return self._reachable(t for op in self.operations for a in op.args for t in [a.type])

    def result_types(self) -> set[str]:
        """Names of the records and enumerations that the core writes."""
        roots = [op.result for op in self.operations if op.result]
        roots += [op.item for op in self.operations if op.item]
        roots.append(parse_type("CoreError"))
        return self._reachable(roots)

    def _reachable(self, roots) -> set[str]:
        seen: set[str] = set()
        stack = [t.base for t in roots]
        while stack:
            name = stack.pop()
            if name in seen or name in PRIMITIVES or name == SINK:
                continue
            seen.add(name)
            if name in self.records:
                stack.extend(f.type.base for f in self.records[name].fields)
        return seen

    def records_in_dependency_order(self) -> list[Record]:
        """Every record after the records its fields hold."""
        done: list[Record] = []
        placed: set[str] = set()

        def place(record: Record) -> None:
            if record.name in placed:
                return
            placed.add(record.name)
            for f in record.fields:
                if f.type.base in self.records:
                    place(self.records[f.type.base])
            done.append(record)

        for record in self.records.values():
            place(record)
        return done


def lower_camel(snake: str) -> str:
    head, *rest = snake.split("_")
    return head + "".join(part[:1].upper() + part[1:] for part in rest)


def snake(camel: str) -> str:
    return re.sub(r"(?<!^)(?=[A-Z])", "_", camel).lower()


def parse_type(text: str) -> TypeRef:
    words = text.split()
    if not words:
        raise DescriptionError("an empty type")
    if words[0] in ("optional", "list"):
        return TypeRef(words[0], parse_type(" ".join(words[1:])), None)
    if len(words) != 1:
        raise DescriptionError(f"type {text!r} is not understood")
    return TypeRef(None, None, words[0])


def _fields(owner: str, rows, client_names: dict) -> tuple[Field, ...]:
    fields = []
    for row in rows:
        if not (isinstance(row, list) and len(row) == 2):
            raise DescriptionError(f"{owner}: a field is a [name, type] pair")
        name, type_text = row
        if not NAME.match(name):
            raise DescriptionError(f"{owner}: field name {name!r}")
        fields.append(Field(name, parse_type(type_text), client_names.get(name, lower_camel(name))))
    names = [f.name for f in fields]
    if len(set(names)) != len(names):
        raise DescriptionError(f"{owner}: a field name appears twice")
    unknown = set(client_names) - set(names)
    if unknown:
        raise DescriptionError(f"{owner}: client names for unknown fields {sorted(unknown)}")
    return tuple(fields)


def _canonical(operations, records, enums) -> str:
    """A text that depends on everything both sides rely on, and on nothing
    else: operations by id, records and enumerations by name, fields and
    arguments in wire order, values by index."""

    def field(f: Field):
        return [f.name, str(f.type), f.client_name]

    form = {
        "operations": [
            [op.id, op.module, op.name, op.kind, [field(a) for a in op.args],
             str(op.result) if op.result else None, str(op.item) if op.item else None,
             op.can_fail, op.client]
            for op in operations
        ],
        "records": [[r.name, [field(f) for f in r.fields]] for r in sorted(records.values(), key=lambda r: r.name)],
        "enums": [[e.name, [list(v) for v in e.values]] for e in sorted(enums.values(), key=lambda e: e.name)],
    }
    return json.dumps(form, separators=(",", ":"), ensure_ascii=False)


def content_hash(model: Model) -> int:
    """The first four bytes of SHA-256 of the canonical form, read as a
    big-endian signed 32-bit number."""
    digest = hashlib.sha256(model.canonical.encode("utf-8")).digest()
    return int.from_bytes(digest[:4], "big", signed=True)


def parse_model(document: dict) -> Model:
    enums: dict[str, Enumeration] = {}
    for name, body in document.get("enum", {}).items():
        if not TYPE_NAME.match(name):
            raise DescriptionError(f"enumeration name {name!r}")
        values = body.get("values", {})
        if not values:
            raise DescriptionError(f"enumeration {name} has no values")
        for value, index in values.items():
            if not VALUE_NAME.match(value) or not isinstance(index, int) or index < 0:
                raise DescriptionError(f"enumeration {name}: value {value!r} = {index!r}")
        indices = list(values.values())
        if len(set(indices)) != len(indices):
            raise DescriptionError(f"enumeration {name}: an index appears twice")
        enums[name] = Enumeration(name, tuple(sorted(values.items(), key=lambda v: v[1])))

    records: dict[str, Record] = {}
    for name, body in document.get("record", {}).items():
        if not TYPE_NAME.match(name) or name in enums:
            raise DescriptionError(f"record name {name!r}")
        fields = _fields(name, body.get("fields", []), body.get("client_names", {}))
        if not fields:
            raise DescriptionError(f"record {name} has no fields")
        records[name] = Record(name, fields)

    operations = []
    for body in document.get("operation", []):
        op_name = body.get("name", "?")
        kind = body.get("kind")
        if kind not in KINDS:
            raise DescriptionError(f"{op_name}: kind {kind!r}")
        error = body.get("error")
        if error not in ("CoreError", "none"):
            raise DescriptionError(f"{op_name}: error {error!r}")
        result = parse_type(body["result"]) if "result" in body else None
        item = parse_type(body["item"]) if "item" in body else None
        args = _fields(op_name, body.get("args", []), body.get("client_args", {}))
        if kind == "stream":
            if [str(a.type) for a in args] != [SINK] or item is None or result is not None:
                raise DescriptionError(f"{op_name}: a stream takes one sink and names its item")
        elif item is not None or any(str(a.type) == SINK for a in args):
            raise DescriptionError(f"{op_name}: only a stream has a sink and items")
        operations.append(Operation(
            id=body["id"], module=body["module"], name=op_name, kind=kind, args=args,
            result=result, item=item, can_fail=error != "none", client=body.get("client", True)))
    operations.sort(key=lambda op: op.id)
    ids = [op.id for op in operations]
    if len(set(ids)) != len(ids) or any(not 1 <= i <= 32767 for i in ids):
        raise DescriptionError("operation ids must be distinct and positive")
    names = [op.name for op in operations]
    if len(set(names)) != len(names):
        raise DescriptionError("operation names must be distinct")

    def check(where: str, t: TypeRef) -> None:
        base = t.base
        if base not in PRIMITIVES and base not in records and base not in enums and base != SINK:
            raise DescriptionError(f"{where}: unknown type {base!r}")

    for record in records.values():
        for f in record.fields:
            check(f"{record.name}.{f.name}", f.type)
    for op in operations:
        for a in op.args:
            check(f"{op.name}({a.name})", a.type)
        for t in (op.result, op.item):
            if t:
                check(op.name, t)
    if "CoreError" not in records:
        raise DescriptionError("the description must define the record CoreError")

    canonical = _canonical(operations, records, enums)
    return Model(tuple(operations), records, enums, canonical)


def load_model(path: Path) -> Model:
    with open(path, "rb") as handle:
        return parse_model(tomllib.load(handle))
