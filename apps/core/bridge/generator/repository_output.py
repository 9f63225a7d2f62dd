"""The client repositories' forwarding, generated from the model and a table.

Most operations of the client's repositories hand their arguments to one
core call and give back its result. `client_repositories.toml` names, per
repository interface, each such operation and its call (with the order of
its parameters when it differs from the call's, and the conversions it
needs); for every interface this writes a class `<Interface>Forwarding`
that implements those operations, and the hand-written `Core…` class
derives from it and adds the operations that do more.

Writes, for one group of the table (one library of the client):
  <header stem>_forwarding.h   per repository: its forwarding class, which
                               the hand-written header includes right after
                               the interface
  <group>_forwarding.cpp       the forwarding bodies of the whole group

The table does not enter the interface content hash.
"""

from __future__ import annotations

import dataclasses
import re
import tomllib
from pathlib import Path

from bridge_model import VALUE_NAME, DescriptionError, Model, Operation, TypeRef
from client_output import CPP_KEYWORDS, CPP_PRIMITIVE, INIT_APP, SCALARS, bridge_include, ident

BANNER = ("// Generated from apps/core/bridge/interface.toml and apps/core/bridge/client_repositories.toml\n"
          "// by apps/core/bridge/generator. Do not edit.\n")
TYPE_NAME = re.compile(r"^[A-Z][A-Za-z0-9]*$")
HEADER_NAME = re.compile(r"^[a-z][a-z0-9_]*\.h$")
NAMESPACE_NAME = re.compile(r"^[a-z][a-z0-9_]*(::[a-z][a-z0-9_]*)*$")
# The one result conversion: the repository returns nothing and leaves the
# call's completion, failures included, to nobody.
DROPPED = "dropped"
ENTRY_KEYS = {"call", "args", "convert", "result"}


@dataclasses.dataclass(frozen=True)
class Argument:
    """One parameter of a forwarding operation, in the repository's order."""

    name: str  # the call's argument name
    client_name: str
    type: TypeRef
    convert_from: str | None  # the repository's C++ parameter type when converted
    via: str | None  # the hand-written function that makes the call's argument


@dataclasses.dataclass(frozen=True)
class Forwarding:
    name: str  # the repository operation
    call: Operation
    args: tuple[Argument, ...]  # in the repository's order
    drops_result: bool


# Where the groups' libraries sit, as the client includes them: a group is
# the folder of its library under it.
CLIENT_FOLDERS = "client/foundation"


@dataclasses.dataclass(frozen=True)
class Repository:
    interface: str
    group: str
    header: str
    operations: tuple[Forwarding, ...]

    @property
    def forwarding_class(self) -> str:
        return f"{self.interface}Forwarding"

    @property
    def forwarding_header(self) -> str:
        return self.header.removesuffix(".h") + "_forwarding.h"


@dataclasses.dataclass(frozen=True)
class Table:
    namespaces: dict[str, str]  # group -> C++ namespace
    repositories: tuple[Repository, ...]

    def group(self, name: str) -> list[Repository]:
        if name not in self.namespaces:
            raise DescriptionError(f"no group {name!r} (the table has {sorted(self.namespaces)})")
        return [r for r in self.repositories if r.group == name]


def _forwarding(model: Model, where: str, name: str, entry) -> Forwarding:
    if isinstance(entry, str):
        entry = {"call": entry}
    if not isinstance(entry, dict) or "call" not in entry:
        raise DescriptionError(f"{where}: an entry is a call name or a table with `call`")
    unknown = set(entry) - ENTRY_KEYS
    if unknown:
        raise DescriptionError(f"{where}: unknown keys {sorted(unknown)}")
    if not VALUE_NAME.match(name) or name in CPP_KEYWORDS:
        raise DescriptionError(f"{where}: {name!r} cannot name a C++ method")
    call = next((op for op in model.operations if op.name == entry["call"]), None)
    if call is None:
        raise DescriptionError(f"{where}: the interface has no operation {entry['call']!r}")
    if not call.client or call.name == INIT_APP:
        raise DescriptionError(f"{where}: {call.name} is not called by the user interface")
    if call.kind == "stream":
        raise DescriptionError(f"{where}: {call.name} is a stream; following a stream is written by hand")

    by_name = {a.name: a for a in call.args}
    order = entry.get("args", [a.name for a in call.args])
    if not isinstance(order, list) or sorted(order) != sorted(by_name) or len(set(order)) != len(order):
        raise DescriptionError(
            f"{where}: arguments {order!r} do not match those of {call.name}, {[a.name for a in call.args]!r}")

    convert = entry.get("convert", {})
    if not isinstance(convert, dict):
        raise DescriptionError(f"{where}: `convert` is a table by argument name")
    for arg_name, rule in convert.items():
        if arg_name not in by_name:
            raise DescriptionError(f"{where}: converts {arg_name!r}, which {call.name} does not take")
        if not (isinstance(rule, dict) and set(rule) == {"from", "via"}
                and all(isinstance(v, str) and v for v in rule.values())):
            raise DescriptionError(f"{where}: the conversion of {arg_name!r} names `from` and `via`")

    result = entry.get("result")
    if result not in (None, DROPPED):
        raise DescriptionError(f"{where}: result {result!r} (only {DROPPED!r} is known)")

    args = []
    for arg_name in order:
        arg = by_name[arg_name]
        rule = convert.get(arg_name)
        args.append(Argument(arg.name, arg.client_name, arg.type, rule["from"] if rule else None,
                             rule["via"] if rule else None))
    return Forwarding(name, call, tuple(args), result == DROPPED)


def parse_table(model: Model, document: dict) -> Table:
    namespaces = {}
    for group, body in document.get("group", {}).items():
        namespace = body.get("namespace") if isinstance(body, dict) else None
        if not (isinstance(namespace, str) and NAMESPACE_NAME.match(namespace)):
            raise DescriptionError(f"group {group}: namespace {namespace!r}")
        namespaces[group] = namespace

    repositories = []
    headers = set()
    for interface, body in document.get("repository", {}).items():
        if not TYPE_NAME.match(interface):
            raise DescriptionError(f"repository name {interface!r}")
        group, header = body.get("group"), body.get("header")
        if group not in namespaces:
            raise DescriptionError(f"{interface}: group {group!r} is not one of {sorted(namespaces)}")
        if not (isinstance(header, str) and HEADER_NAME.match(header)) or header in headers:
            raise DescriptionError(f"{interface}: header {header!r}")
        headers.add(header)
        unknown = set(body) - {"group", "header", "calls"}
        if unknown:
            raise DescriptionError(f"{interface}: unknown keys {sorted(unknown)}")
        calls = body.get("calls", {})
        if not calls:
            raise DescriptionError(f"{interface}: no operation forwards to a call")
        operations = tuple(_forwarding(model, f"{interface}.{name}", name, entry) for name, entry in calls.items())
        repositories.append(Repository(interface, group, header, operations))
    return Table(namespaces, tuple(repositories))


def load_table(model: Model, path: Path) -> Table:
    with open(path, "rb") as handle:
        return parse_table(model, tomllib.load(handle))


class RepositoryOutput:
    """The forwarding classes of one group, in the bridge client's types."""

    def __init__(self, model: Model, table: Table, group: str):
        self.model = model
        self.namespace = table.namespaces.get(group)
        self.repositories = table.group(group)
        self.group = group

    def cpp_type(self, t: TypeRef) -> str:
        if t.wrapper == "optional":
            return f"std::optional<{self.cpp_type(t.inner)}>"
        if t.wrapper == "list":
            return f"bridge::List<{self.cpp_type(t.inner)}>"
        if t.name == "bytes":
            return "bridge::ByteList"
        return CPP_PRIMITIVE.get(t.name, f"bridge::{t.name}")

    def param(self, arg: Argument) -> str:
        if arg.convert_from:
            return f"{arg.convert_from} {ident(arg.client_name)}"
        t = arg.type
        if t.wrapper is None and (t.name in SCALARS or t.name in self.model.enums):
            return f"{self.cpp_type(t)} {ident(arg.client_name)}"
        return f"const {self.cpp_type(t)}& {ident(arg.client_name)}"

    def result(self, op: Forwarding) -> str:
        if op.drops_result:
            return "void"
        result = f"bridge::Result<{self.cpp_type(op.call.result) if op.call.result else 'void'}>"
        return f"QFuture<{result}>" if op.call.kind == "async" else result

    def signature(self, op: Forwarding, owner: str = "") -> str:
        params = ", ".join(self.param(a) for a in op.args)
        return f"{self.result(op)} {owner}{ident(op.name)}({params})"

    def header(self, repository: Repository) -> str:
        out = [BANNER, "#pragma once\n", "#include <QFuture>", "#include <QString>", "#include <optional>\n",
               bridge_include("call_error.h"), bridge_include("client_records.h") + "\n",
               f"// The operations of {repository.interface} that go to one core call each,",
               "// arguments and result unchanged unless converted as noted. Included by",
               f"// {repository.header} right after the interface.",
               f"namespace {self.namespace} {{\n",
               f"class {repository.forwarding_class} : public {repository.interface} {{", " public:"]
        for op in repository.operations:
            note = f"  // {op.call.module}::{op.call.name} ({op.call.id}, {op.call.kind})"
            if op.drops_result:
                note += ", its completion dropped"
            out.append(note)
            out.append(f"  {self.signature(op)} override;")
        out += ["};\n", f"}}  // namespace {self.namespace}\n"]
        return "\n".join(out)

    def body(self, repository: Repository, op: Forwarding) -> str:
        by_call = {a.name: a for a in op.args}
        values = []
        for wire in op.call.args:
            arg = by_call[wire.name]
            values.append(f"{arg.via}({ident(arg.client_name)})" if arg.via else ident(arg.client_name))
        call = f"bridge::{op.call.client_name}({', '.join(values)})"
        statement = f"(void){call};" if op.drops_result else f"return {call};"
        return f"{self.signature(op, repository.forwarding_class + '::')} {{\n  {statement}\n}}\n"

    def source(self) -> str:
        out = [BANNER]
        out += [f'#include "{CLIENT_FOLDERS}/{r.group}/{r.header}"' for r in self.repositories]
        out += [bridge_include("client_calls.h") + "\n", f"namespace {self.namespace} {{\n"]
        for repository in self.repositories:
            out += [self.body(repository, op) for op in repository.operations]
        out.append(f"}}  // namespace {self.namespace}\n")
        return "\n".join(out)

    def files(self) -> dict[str, str]:
        files = {r.forwarding_header: self.header(r) for r in self.repositories}
        files[f"{self.group}_forwarding.cpp"] = self.source()
        return files


def write_forwarding(model: Model, table: Table, group: str, out_dir: Path) -> None:
    out_dir.mkdir(parents=True, exist_ok=True)
    for name, text in RepositoryOutput(model, table, group).files().items():
        path = out_dir / name
        # Leave an unchanged file alone so that its dependents are not rebuilt.
        if not path.exists() or path.read_text(encoding="utf-8") != text:
            path.write_text(text, encoding="utf-8")


def output_names(model: Model, table: Table, group: str) -> list[str]:
    return list(RepositoryOutput(model, table, group).files())
