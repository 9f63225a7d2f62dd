"""The core's side of the bridge, generated from the model.

Writes, into one output folder:
  bridge_types.h      the C++ type of every record and enumeration (or an
                      alias of the core's own type, from the mapping table)
  bridge_codecs.h/.cpp  a reader per argument type, a writer per type
  bridge_serve.h      the operation functions the served list promises
  bridge_dispatch.h/.cpp  the wire functions, the synchronous cases, the
                      dispatch table by id and the interface content hash
"""

from __future__ import annotations

import tomllib
from pathlib import Path

from bridge_model import (
    Enumeration, Model, Operation, Record, TypeRef, content_hash, snake, PRIMITIVES, SINK)

NAMESPACE = "tavrel::core::bridge"
BANNER = "// Generated from apps/core/bridge/interface.toml by apps/core/bridge/generator. Do not edit.\n"

CPP_PRIMITIVE = {
    "bool": "bool", "u8": "std::uint8_t", "u16": "std::uint16_t", "u32": "std::uint32_t",
    "i32": "std::int32_t", "i64": "std::int64_t", "f64": "double", "text": "std::string",
    "bytes": "Bytes",
}
READ_PRIMITIVE = {
    "bool": "read_bool", "u8": "read_u8", "u16": "read_u16", "u32": "read_u32", "i32": "read_i32",
    "i64": "read_i64", "f64": "read_f64", "text": "read_text", "bytes": "read_bytes",
}
SCALARS = {"bool", "u8", "u16", "u32", "i32", "i64", "f64"}
CPP_KEYWORDS = {
    "alignas", "alignof", "and", "asm", "auto", "bitand", "bitor", "bool", "break", "case", "catch",
    "char", "class", "compl", "concept", "const", "consteval", "constexpr", "continue", "default",
    "delete", "do", "double", "else", "enum", "explicit", "export", "extern", "false", "float",
    "for", "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace", "new",
    "noexcept", "not", "nullptr", "operator", "or", "private", "protected", "public", "register",
    "requires", "return", "short", "signed", "sizeof", "static", "struct", "switch", "template",
    "this", "throw", "true", "try", "typedef", "typeid", "typename", "union", "unsigned", "using",
    "virtual", "void", "volatile", "while", "xor",
}


def ident(name: str) -> str:
    return name + "_" if name in CPP_KEYWORDS else name


class Mapping:
    """The core's own types for some records and enumerations."""

    def __init__(self, path: Path | None, model: Model):
        table = {}
        if path is not None:
            with open(path, "rb") as handle:
                table = tomllib.load(handle)
        self.records = table.get("record", {})
        self.enums = table.get("enum", {})
        for name in self.records:
            if name not in model.records:
                raise SystemExit(f"mapping: {name} is not a record of the interface")
            members = self.records[name].get("fields", {})
            fields = {f.name for f in model.records[name].fields}
            if set(members) - fields:
                raise SystemExit(f"mapping: {name} has no fields {sorted(set(members) - fields)}")
        for name in self.enums:
            if name not in model.enums:
                raise SystemExit(f"mapping: {name} is not an enumeration of the interface")

    def member(self, record: str, field: str) -> str:
        return self.records.get(record, {}).get("fields", {}).get(field, ident(field))

    def headers(self) -> list[str]:
        found = {entry["header"] for entry in list(self.records.values()) + list(self.enums.values())}
        return sorted(found)


def read_served(path: Path, model: Model) -> set[int]:
    by_name = {f"{op.module}::{op.name}": op.id for op in model.operations}
    served = set()
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        text = line.split("#", 1)[0].strip()
        if not text:
            continue
        if text not in by_name:
            raise SystemExit(f"{path}:{number}: {text!r} is not an operation of the interface")
        served.add(by_name[text])
    return served


class CoreOutput:
    def __init__(self, model: Model, mapping: Mapping, served: set[int]):
        self.model = model
        self.mapping = mapping
        self.served = served
        self.decoded = model.argument_types()

    # ---- types -------------------------------------------------------------

    def cpp_type(self, t: TypeRef) -> str:
        if t.wrapper == "optional":
            return f"std::optional<{self.cpp_type(t.inner)}>"
        if t.wrapper == "list":
            return f"std::vector<{self.cpp_type(t.inner)}>"
        if t.name in CPP_PRIMITIVE:
            return CPP_PRIMITIVE[t.name]
        if t.name == SINK:
            return "EventSink"
        return t.name

    def types_header(self) -> str:
        out = [BANNER, "#pragma once\n",
               "#include <cstdint>\n#include <optional>\n#include <string>\n#include <vector>\n",
               '#include "foundation/bytes.h"']
        out += [f'#include "{h}"' for h in self.mapping.headers()]
        out.append(f"\nnamespace {NAMESPACE} {{\n")
        out.append("using ::tavrel::core::Bytes;\n")
        for enum in self.model.enums.values():
            out.append(self.enum_declaration(enum))
        for record in self.model.records_in_dependency_order():
            out.append(self.record_declaration(record))
        out.append(f"}}  // namespace {NAMESPACE}\n")
        return "\n".join(out)

    def enum_declaration(self, enum: Enumeration) -> str:
        mapped = self.mapping.enums.get(enum.name)
        if mapped:
            lines = [f"using {enum.name} = ::{mapped['type']};"]
            for value, index in enum.values:
                lines.append(f"static_assert(static_cast<std::uint32_t>({enum.name}::{ident(value)}) == {index},"
                             f' "{enum.name}::{value} must have the index {index}");')
            return "\n".join(lines) + "\n"
        values = ", ".join(f"{ident(v)} = {i}" for v, i in enum.values)
        return f"enum class {enum.name} : std::uint32_t {{ {values} }};\n"

    def record_declaration(self, record: Record) -> str:
        mapped = self.mapping.records.get(record.name)
        if mapped:
            return f"using {record.name} = ::{mapped['type']};\n"
        lines = [f"struct {record.name} {{"]
        for f in record.fields:
            lines.append(f"  {self.cpp_type(f.type)} {ident(f.name)}{{}};")
        lines.append(f"\n  friend bool operator==(const {record.name}&, const {record.name}&) = default;")
        lines.append("};\n")
        return "\n".join(lines)

    # ---- codecs ------------------------------------------------------------

    def read_expr(self, t: TypeRef) -> str:
        if t.wrapper == "optional":
            return f"read_optional(reader, [&] {{ return {self.read_expr(t.inner)}; }})"
        if t.wrapper == "list":
            return f"read_list(reader, [&] {{ return {self.read_expr(t.inner)}; }})"
        if t.name in READ_PRIMITIVE:
            return f"reader.{READ_PRIMITIVE[t.name]}()"
        if t.name == SINK:
            return "decode_event_sink(reader)"
        return f"decode_{snake(t.name)}(reader)"

    def write_stmt(self, t: TypeRef, value: str, depth: int = 0) -> str:
        item = f"item{depth}"
        if t.wrapper == "optional":
            return (f"writer.write_optional({value}, [&](const auto& {item}) {{ "
                    f"{self.write_stmt(t.inner, item, depth + 1)} }});")
        if t.wrapper == "list":
            return (f"writer.write_list({value}, [&](const auto& {item}) {{ "
                    f"{self.write_stmt(t.inner, item, depth + 1)} }});")
        if t.name in CPP_PRIMITIVE:
            return f"writer.write_{t.name}({value});"
        return f"encode_{snake(t.name)}(writer, {value});"

    def codecs_header(self) -> str:
        out = [BANNER, "#pragma once\n", '#include "bridge/reply_writer.h"',
               '#include "bridge/request_reader.h"', '#include "bridge_types.h"\n',
               f"namespace {NAMESPACE} {{\n",
               "// Readers raise a BridgeFailure on malformed input; writers raise one only",
               "// for a value too large for the wire.\n"]
        for enum in self.model.enums.values():
            if enum.name in self.decoded:
                out.append(f"// Whether `index` names a value of {enum.name}.")
                out.append(f"bool is_{snake(enum.name)}_index(std::int32_t index);")
                out.append(f"{enum.name} decode_{snake(enum.name)}(RequestReader& reader);")
            out.append(f"void encode_{snake(enum.name)}(ReplyWriter& writer, {enum.name} value);\n")
        for record in self.model.records_in_dependency_order():
            if record.name in self.decoded:
                out.append(f"{record.name} decode_{snake(record.name)}(RequestReader& reader);")
            out.append(f"void encode_{snake(record.name)}(ReplyWriter& writer, const {record.name}& value);\n")
        out.append(f"}}  // namespace {NAMESPACE}\n")
        return "\n".join(out)

    def codecs_source(self) -> str:
        out = [BANNER, '#include "bridge_codecs.h"\n', "#include <array>\n",
               '#include "bridge/bridge_failure.h"\n', f"namespace {NAMESPACE} {{\n"]
        for enum in self.model.enums.values():
            out.append(self.enum_codecs(enum))
        for record in self.model.records_in_dependency_order():
            out.append(self.record_codecs(record))
        out.append(f"}}  // namespace {NAMESPACE}\n")
        return "\n".join(out)

    def enum_codecs(self, enum: Enumeration) -> str:
        s = snake(enum.name)
        lines = []
        if enum.name in self.decoded:
            lines.append(f"bool is_{s}_index(std::int32_t index) {{")
            if enum.contiguous:
                lines.append(f"  return static_cast<std::uint32_t>(index) < {enum.count}u;")
            else:
                present = {i for _, i in enum.values}
                table = ", ".join("true" if i in present else "false" for i in range(enum.count))
                lines.append(f"  static constexpr std::array<bool, {enum.count}> kIndices = {{{table}}};")
                lines.append(f"  return static_cast<std::uint32_t>(index) < {enum.count}u &&"
                             f" kIndices[static_cast<std::size_t>(index)];")
            lines.append("}\n")
            lines.append(f"{enum.name} decode_{s}(RequestReader& reader) {{")
            lines.append("  const std::int32_t index = reader.read_enum_index();")
            lines.append(f'  if (!is_{s}_index(index)) raise_invalid_variant("{enum.name}", index);')
            lines.append(f"  return static_cast<{enum.name}>(index);")
            lines.append("}\n")
        lines.append(f"void encode_{s}(ReplyWriter& writer, {enum.name} value) {{")
        lines.append("  writer.write_u32(static_cast<std::uint32_t>(value));")
        lines.append("}\n")
        return "\n".join(lines)

    def record_codecs(self, record: Record) -> str:
        s = snake(record.name)
        lines = []
        if record.name in self.decoded:
            lines.append(f"{record.name} decode_{s}(RequestReader& reader) {{")
            lines.append(f"  {record.name} value;")
            for f in record.fields:
                lines.append(f"  value.{self.mapping.member(record.name, f.name)} = {self.read_expr(f.type)};")
            lines.append("  return value;")
            lines.append("}\n")
        lines.append(f"void encode_{s}(ReplyWriter& writer, const {record.name}& value) {{")
        for f in record.fields:
            lines.append("  " + self.write_stmt(f.type, f"value.{self.mapping.member(record.name, f.name)}"))
        lines.append("}\n")
        return "\n".join(lines)

    # ---- operations --------------------------------------------------------

    def param_type(self, t: TypeRef) -> str:
        if t.name == SINK:
            return "EventSink"
        if t.wrapper is None and (t.name in SCALARS or t.name in self.model.enums):
            return self.cpp_type(t)
        return f"{self.cpp_type(t)}&&"

    def outcome_type(self, op: Operation) -> str:
        value = self.cpp_type(op.result) if op.result else "void"
        return f"Expected<{value}, CoreError>" if op.can_fail else value

    def serve_header(self) -> str:
        out = [BANNER, "#pragma once\n", '#include "bridge/event_sink.h"', '#include "bridge_types.h"',
               '#include "expected/expected.h"', '#include "foundation/errors/core_error.h"\n',
               f"namespace {NAMESPACE}::serve {{\n",
               "// The operations this build serves, one function each, defined by hand",
               "// beside the bridge. Each runs on a worker of the pool (asynchronous and",
               "// stream operations) or on the calling thread (synchronous ones); text",
               "// and byte arguments are handed over and zeroed by the bridge afterwards.\n"]
        for op in self.model.operations:
            if op.id not in self.served:
                continue
            params = ", ".join(f"{self.param_type(a.type)} {ident(a.name)}" for a in op.args)
            out.append(f"// {op.module}::{op.name} ({op.id}, {op.kind})")
            out.append(f"{self.outcome_type(op)} {op.name}({params});\n")
        out.append(f"}}  // namespace {NAMESPACE}::serve\n")
        return "\n".join(out)

    def wipe_result(self, op: Operation, value: str) -> list[str]:
        """Zeroes the texts and byte lists of a result once it is written."""
        t = op.result
        if t is None:
            return []
        if t.wrapper is None and t.name in self.model.records:
            record = self.model.records[t.name]
            return [f"wipe_value({value}.{self.mapping.member(record.name, f.name)});"
                    for f in record.fields if f.type.base in ("text", "bytes") and f.type.wrapper != "list"]
        if t.base in ("text", "bytes") and t.wrapper != "list":
            return [f"wipe_value({value});"]
        return []

    def body_lines(self, op: Operation, call: str) -> list[str]:
        """Runs the operation and returns its reply."""
        lines = []
        if op.can_fail:
            lines.append(f"auto outcome = {call};")
            lines.append("if (!outcome) return encode_error_reply(outcome.error());")
            if op.result is None:
                lines.append("return encode_action_only(ReplyAction::success);")
                return lines
            lines.append("ReplyWriter writer;")
            lines.append("writer.write_action(ReplyAction::success);")
            lines.append(self.write_stmt(op.result, "*outcome"))
            lines += self.wipe_result(op, "(*outcome)")
            lines.append("return writer.take();")
        elif op.result is None:
            lines.append(f"{call};")
            lines.append("return encode_action_only(ReplyAction::success);")
        else:
            lines.append(f"auto result = {call};")
            lines.append("ReplyWriter writer;")
            lines.append("writer.write_action(ReplyAction::success);")
            lines.append(self.write_stmt(op.result, "result"))
            lines += self.wipe_result(op, "result")
            lines.append("return writer.take();")
        return lines

    def decode_lines(self, op: Operation) -> tuple[list[str], str, str]:
        """Reads the arguments in wire order; gives the lines, the lambda
        captures and the call of the operation."""
        lines, captures, args = [], [], []
        for a in op.args:
            name = ident(a.name)
            # An argument must not shadow the wire function's own names (an
            # argument "port" would hide the reply port).
            if name in ("port", "data", "allocation_length", "data_length", "reader"):
                name = "arg_" + name
            if a.type.name == SINK:
                lines.append(f"EventSink {name} = {self.read_expr(a.type)};")
                args.append(f"std::move({name})")
            else:
                lines.append(f"Wiped {name}({self.read_expr(a.type)});")
                args.append(f"{name}.take()")
            captures.append(f"{name} = std::move({name})")
        lines.append("reader.finish();")
        return lines, ", ".join(captures), f"serve::{op.name}({', '.join(args)})"

    def wire_function(self, op: Operation) -> str:
        head = (f"void {op.name}_wire(std::int64_t port, std::uint8_t* data, std::int32_t allocation_length,"
                f" std::int32_t data_length) {{")
        if op.id not in self.served:
            return "\n".join([head, "  bridge_handler();",
                              f"  reply_not_served(port, {op.id}, {'true' if op.kind == 'stream' else 'false'},"
                              " data, allocation_length, data_length);", "}\n"])
        decode, captures, call = self.decode_lines(op)
        lines = [head, "  bridge_handler();",
                 "  guard_wire(port, data, allocation_length, data_length, [port](RequestReader& reader) {"]
        lines += ["    " + line for line in decode]
        lines.append(f"    return make_job(port, [{captures}]() mutable -> ReplyBuffer {{")
        lines += ["      " + line for line in self.body_lines(op, call)]
        lines += ["    });", "  });", "}\n"]
        return "\n".join(lines)

    def sync_case(self, op: Operation) -> str:
        head = (f"ReplyBuffer {op.name}_sync(std::uint8_t* data, std::int32_t allocation_length,"
                f" std::int32_t data_length) {{")
        if op.id not in self.served:
            return "\n".join([head, "  bridge_handler();",
                              f"  return sync_not_served({op.id}, data, allocation_length, data_length);", "}\n"])
        decode, captures, call = self.decode_lines(op)
        lines = [head, "  bridge_handler();",
                 "  return guard_sync(data, allocation_length, data_length, [](RequestReader& reader) {"]
        lines += ["    " + line for line in decode]
        lines.append(f"    return [{captures}]() mutable -> ReplyBuffer {{")
        lines += ["      " + line for line in self.body_lines(op, call)]
        lines += ["    };", "  });", "}\n"]
        return "\n".join(lines)

    def dispatch_header(self) -> str:
        largest = max(op.id for op in self.model.operations)
        return "\n".join([
            BANNER, "#pragma once\n", "#include <cstdint>", "#include <span>", "#include <string_view>\n",
            '#include "bridge/reply_buffer.h"\n', f"namespace {NAMESPACE} {{\n",
            "// The interface content hash: the first four bytes of SHA-256 of the",
            "// interface description's canonical form, read as a big-endian signed number.",
            f"inline constexpr std::int32_t kInterfaceContentHash = {content_hash(self.model)};",
            f"inline constexpr std::int32_t kLargestOperationId = {largest};\n",
            "enum class OperationKind : std::uint8_t { sync, async, stream };\n",
            "struct OperationInfo {",
            "  std::int32_t id;",
            "  std::string_view module;",
            "  std::string_view name;",
            "  OperationKind kind;",
            "  // Whether this build runs the operation (else it answers with a failure).",
            "  bool served;",
            "  bool can_fail;",
            "};\n",
            "// Every operation of the interface, by id.",
            "std::span<const OperationInfo> operation_table();\n",
            "// The operation `id` when it is one of the interface's, else null.",
            "const OperationInfo* find_operation(std::int32_t id);\n",
            "// Runs the wire function of `id` (an asynchronous or stream operation);",
            "// any other id ends the process.",
            "void dispatch_async(std::int32_t id, std::int64_t port, std::uint8_t* data,",
            "                    std::int32_t allocation_length, std::int32_t data_length);\n",
            "// Runs the synchronous case of `id`; any other id ends the process.",
            "ReplyBuffer dispatch_sync(std::int32_t id, std::uint8_t* data, std::int32_t allocation_length,",
            "                          std::int32_t data_length);\n",
            f"}}  // namespace {NAMESPACE}\n"])

    def dispatch_source(self) -> str:
        ops = self.model.operations
        largest = max(op.id for op in ops)
        out = [BANNER, '#include "bridge_dispatch.h"\n', "#include <array>", "#include <utility>\n",
               '#include "bridge/bridge_failure.h"', '#include "bridge/call_guard.h"',
               '#include "bridge/error_reply.h"', '#include "bridge/unserved.h"', '#include "bridge/wipe.h"',
               '#include "bridge_codecs.h"', '#include "bridge_serve.h"\n',
               f"namespace {NAMESPACE} {{", "namespace {\n",
               "using WireFunction = void (*)(std::int64_t, std::uint8_t*, std::int32_t, std::int32_t);",
               "using SyncCase = ReplyBuffer (*)(std::uint8_t*, std::int32_t, std::int32_t);\n"]
        for op in ops:
            out.append(self.sync_case(op) if op.kind == "sync" else self.wire_function(op))
        out.append("constexpr std::array<OperationInfo, %d> kOperations = {{" % len(ops))
        for op in ops:
            out.append(f'    {{{op.id}, "{op.module}", "{op.name}", OperationKind::{op.kind}, '
                       f'{"true" if op.id in self.served else "false"}, {"true" if op.can_fail else "false"}}},')
        out.append("}};\n")
        out.append(f"constexpr std::array<WireFunction, {largest + 1}> kWireFunctions = [] {{")
        out.append(f"  std::array<WireFunction, {largest + 1}> table{{}};")
        out += [f"  table[{op.id}] = &{op.name}_wire;" for op in ops if op.kind != "sync"]
        out += ["  return table;", "}();\n"]
        out.append(f"constexpr std::array<SyncCase, {largest + 1}> kSyncCases = [] {{")
        out.append(f"  std::array<SyncCase, {largest + 1}> table{{}};")
        out += [f"  table[{op.id}] = &{op.name}_sync;" for op in ops if op.kind == "sync"]
        out += ["  return table;", "}();\n"]
        out.append(f"constexpr std::array<std::int16_t, {largest + 1}> kPositions = [] {{")
        out.append(f"  std::array<std::int16_t, {largest + 1}> table{{}};")
        out.append("  table.fill(-1);")
        out += [f"  table[{op.id}] = {i};" for i, op in enumerate(ops)]
        out += ["  return table;", "}();\n"]
        out.append("}  // namespace\n")
        out.append("""std::span<const OperationInfo> operation_table() { return kOperations; }

const OperationInfo* find_operation(std::int32_t id) {
  if (id < 0 || id > kLargestOperationId) return nullptr;
  const std::int16_t position = kPositions[static_cast<std::size_t>(id)];
  return position < 0 ? nullptr : &kOperations[static_cast<std::size_t>(position)];
}

void dispatch_async(std::int32_t id, std::int64_t port, std::uint8_t* data,
                    std::int32_t allocation_length, std::int32_t data_length) {
  if (id < 0 || id > kLargestOperationId || kWireFunctions[static_cast<std::size_t>(id)] == nullptr) {
    stop_process(kUnreachableText);
  }
  kWireFunctions[static_cast<std::size_t>(id)](port, data, allocation_length, data_length);
}

ReplyBuffer dispatch_sync(std::int32_t id, std::uint8_t* data, std::int32_t allocation_length,
                          std::int32_t data_length) {
  if (id < 0 || id > kLargestOperationId || kSyncCases[static_cast<std::size_t>(id)] == nullptr) {
    stop_process(kUnreachableText);
  }
  return kSyncCases[static_cast<std::size_t>(id)](data, allocation_length, data_length);
}
""")
        out.append(f"}}  // namespace {NAMESPACE}\n")
        return "\n".join(out)

    # ---- codec catalog (tests and fuzzers) ---------------------------------

    RANDOM_PRIMITIVE = {
        "bool": "writer.write_bool((rng() & 1) != 0);",
        "u8": "writer.write_u8(static_cast<std::uint8_t>(rng()));",
        "u16": "writer.write_u16(static_cast<std::uint16_t>(rng()));",
        "u32": "writer.write_u32(static_cast<std::uint32_t>(rng()));",
        "i32": "writer.write_i32(static_cast<std::int32_t>(rng()));",
        "i64": "writer.write_i64(static_cast<std::int64_t>(rng()));",
        "f64": "writer.write_f64(static_cast<double>(static_cast<std::int64_t>(rng())) / 7.0);",
        "text": "write_random_text(rng, writer);",
        "bytes": "write_random_bytes(rng, writer);",
    }

    def random_stmt(self, t: TypeRef) -> str:
        if t.wrapper == "optional":
            return f"if ((rng() & 1) != 0) {{ writer.write_u8(1); {self.random_stmt(t.inner)} }} else {{ writer.write_u8(0); }}"
        if t.wrapper == "list":
            return (f"{{ const std::uint32_t count = static_cast<std::uint32_t>(rng() % 3); writer.write_u32(count);"
                    f" for (std::uint32_t i = 0; i < count; ++i) {{ {self.random_stmt(t.inner)} }} }}")
        if t.name in self.RANDOM_PRIMITIVE:
            return self.RANDOM_PRIMITIVE[t.name]
        if t.name == SINK:
            return "write_random_sink(rng, writer);"
        return f"random_{snake(t.name)}(rng, writer);"

    def catalog_header(self) -> str:
        return "\n".join([
            BANNER, "#pragma once\n", "#include <cstdint>", "#include <random>", "#include <span>",
            "#include <string_view>\n", '#include "bridge/reply_writer.h"', '#include "bridge/request_reader.h"\n',
            f"namespace {NAMESPACE}::catalog {{\n",
            "// Every type the core reads, and every operation's argument list, with a",
            "// writer of random valid encodings and a round trip through the core's",
            "// reader and writer. For tests and fuzzers; the shared library does not",
            "// link it, since nothing it exports refers to it.",
            "struct ArgumentCodec {",
            "  std::string_view name;",
            "  // Appends one random valid encoding of the type.",
            "  void (*random)(std::mt19937_64& rng, ReplyWriter& writer);",
            "  // Reads one value and writes it back.",
            "  void (*round_trip)(RequestReader& reader, ReplyWriter& writer);",
            "};\n",
            "std::span<const ArgumentCodec> argument_codecs();\n",
            "struct ArgumentList {",
            "  std::int32_t id;",
            "  std::string_view name;",
            "  // Reads every argument of the operation and runs the end check.",
            "  void (*decode)(RequestReader& reader);",
            "};\n",
            "std::span<const ArgumentList> argument_lists();\n",
            f"}}  // namespace {NAMESPACE}::catalog\n"])

    def catalog_source(self) -> str:
        out = [BANNER, '#include "bridge_codec_catalog.h"\n', "#include <array>\n",
               '#include "bridge/event_sink.h"', '#include "bridge_codecs.h"\n',
               f"namespace {NAMESPACE}::catalog {{", "namespace {\n",
               "using Rng = std::mt19937_64;\n",
               """// Short texts over one-, two-, three- and four-byte characters.
void write_random_text(Rng& rng, ReplyWriter& writer) {
  static constexpr std::string_view kPieces[] = {"a", "Z", "7", " ", "\\xc3\\xa9", "\\xe2\\x82\\xac",
                                                 "\\xf0\\x9d\\x84\\x9e"};
  std::string text;
  for (std::uint64_t n = rng() % 5; n > 0; --n) text += kPieces[rng() % std::size(kPieces)];
  writer.write_text(text);
}

[[maybe_unused]] void write_random_bytes(Rng& rng, ReplyWriter& writer) {
  Bytes bytes(static_cast<std::size_t>(rng() % 6));
  for (auto& byte : bytes) byte = static_cast<std::uint8_t>(rng());
  writer.write_bytes(bytes);
}

[[maybe_unused]] void write_random_sink(Rng& rng, ReplyWriter& writer) {
  writer.write_text(std::to_string(static_cast<std::int64_t>(rng())));
}
"""]
        decoded = [n for n in list(self.model.enums) + [r.name for r in self.model.records_in_dependency_order()]
                   if n in self.decoded]
        for name in decoded:
            out.append(f"void random_{snake(name)}(Rng& rng, ReplyWriter& writer);")
        out.append("")
        for name in decoded:
            out.append(f"void random_{snake(name)}(Rng& rng, ReplyWriter& writer) {{")
            if name in self.model.enums:
                indices = ", ".join(str(i) for _, i in self.model.enums[name].values)
                out.append(f"  static constexpr std::array<std::uint32_t, {len(self.model.enums[name].values)}> kIndices = {{{indices}}};")
                out.append("  writer.write_u32(kIndices[rng() % kIndices.size()]);")
            else:
                for f in self.model.records[name].fields:
                    out.append("  " + self.random_stmt(f.type))
            out.append("}\n")
            out.append(f"void round_trip_{snake(name)}(RequestReader& reader, ReplyWriter& writer) {{")
            out.append(f"  encode_{snake(name)}(writer, decode_{snake(name)}(reader));")
            out.append("}\n")
        for op in self.model.operations:
            out.append(f"void decode_{op.name}_arguments(RequestReader& reader) {{")
            for a in op.args:
                out.append(f"  [[maybe_unused]] auto {ident(a.name)} = {self.read_expr(a.type)};")
            out.append("  reader.finish();")
            out.append("}\n")
        out.append("}  // namespace\n")
        out.append(f"constexpr std::array<ArgumentCodec, {len(decoded)}> kCodecs = {{{{")
        out += [f'    {{"{n}", &random_{snake(n)}, &round_trip_{snake(n)}}},' for n in decoded]
        out.append("}};\n")
        out.append(f"constexpr std::array<ArgumentList, {len(self.model.operations)}> kArgumentLists = {{{{")
        out += [f'    {{{op.id}, "{op.name}", &decode_{op.name}_arguments}},' for op in self.model.operations]
        out.append("}};\n")
        out.append("std::span<const ArgumentCodec> argument_codecs() { return kCodecs; }")
        out.append("std::span<const ArgumentList> argument_lists() { return kArgumentLists; }\n")
        out.append(f"}}  // namespace {NAMESPACE}::catalog\n")
        return "\n".join(out)

    def files(self) -> dict[str, str]:
        return {
            "bridge_types.h": self.types_header(),
            "bridge_codecs.h": self.codecs_header(),
            "bridge_codecs.cpp": self.codecs_source(),
            "bridge_serve.h": self.serve_header(),
            "bridge_dispatch.h": self.dispatch_header(),
            "bridge_dispatch.cpp": self.dispatch_source(),
            "bridge_codec_catalog.h": self.catalog_header(),
            "bridge_codec_catalog.cpp": self.catalog_source(),
        }


def write_core(model: Model, mapping_path: Path, served_path: Path, out_dir: Path) -> None:
    output = CoreOutput(model, Mapping(mapping_path, model), read_served(served_path, model))
    out_dir.mkdir(parents=True, exist_ok=True)
    for name, text in output.files().items():
        path = out_dir / name
        # Leave an unchanged file alone so that its dependents are not rebuilt.
        if not path.exists() or path.read_text(encoding="utf-8") != text:
            path.write_text(text, encoding="utf-8")
