"""The user interface's side of the bridge, generated from the model.

Writes, into one output folder:
  client_interface_hash.h   the interface content hash both sides carry
  client_records.h/.cpp     every enumeration (values, wire indices, text
                            form) and every record (immutable, compared
                            field by field, lists by identity, hashed by
                            exclusive-or)
  client_codecs.h/.cpp      an encoder per type the core reads, a decoder per
                            type the core writes
  client_calls.h/.cpp       one function per operation the user interface
                            calls, named after the core's function in lower
                            camel case
  client_codec_catalog.h/.cpp  for tests and benchmarks: random values of
                            every type, the codecs the product does not
                            need, field-by-field comparison, and per
                            operation a writer of random arguments

CoreError and CoreErrorCode are the runtime's own types (every call's
error); the generated code checks their wire indices against the
description at compile time.
"""

from __future__ import annotations

from pathlib import Path

from bridge_model import Enumeration, Model, Operation, Record, TypeRef, content_hash, SINK

NAMESPACE = "tavrel::client::bridge"
BANNER = "// Generated from apps/core/bridge/interface.toml by apps/core/bridge/generator. Do not edit.\n"
# The client's bridge folder, as the client includes it: the hand-written
# headers there and the generated ones, which the build writes under the same
# folders.
BRIDGE_FOLDER = "client/foundation/bridge"


def bridge_include(header: str) -> str:
    """The include line of `header` of the client's bridge folder."""
    return f'#include "{BRIDGE_FOLDER}/{header}"'
RUNTIME_TYPES = {"CoreError", "CoreErrorCode"}
# Called by CoreLibrary.init itself, never by the user interface.
INIT_APP = "init_app"

CPP_PRIMITIVE = {
    "bool": "bool", "u8": "quint8", "u16": "quint16", "u32": "quint32", "i32": "qint32",
    "i64": "qint64", "f64": "double", "text": "QString", "bytes": "ByteList",
}
RW_PRIMITIVE = {
    "bool": "Bool", "u8": "U8", "u16": "U16", "u32": "U32", "i32": "I32", "i64": "I64",
    "f64": "F64", "text": "Text", "bytes": "Bytes",
}
SCALARS = {"bool", "u8", "u16", "u32", "i32", "i64", "f64"}
# Bytes on the wire of each primitive (texts and byte lists: their length).
WIRE_SIZE = {"bool": 1, "u8": 1, "u16": 2, "u32": 4, "i32": 4, "i64": 8, "f64": 8, "text": 4, "bytes": 4}
CPP_KEYWORDS = {
    "and", "auto", "bool", "break", "case", "catch", "char", "class", "const", "continue",
    "default", "delete", "do", "double", "else", "enum", "explicit", "export", "extern", "false",
    "float", "for", "friend", "goto", "if", "inline", "int", "long", "mutable", "namespace", "new",
    "not", "operator", "or", "private", "protected", "public", "register", "return", "short",
    "signed", "sizeof", "static", "struct", "switch", "template", "this", "throw", "true", "try",
    "typedef", "typename", "union", "unsigned", "using", "virtual", "void", "volatile", "while",
    "xor", "emit", "signals", "slots",
}


def ident(name: str) -> str:
    return name + "_" if name in CPP_KEYWORDS else name


def upper_first(name: str) -> str:
    return name[:1].upper() + name[1:]


class ClientOutput:
    def __init__(self, model: Model):
        self.model = model
        self.encoded = model.argument_types()
        self.decoded = model.result_types()
        # Types the product needs no encoder or decoder for (tests do).
        self.records = [r for r in model.records_in_dependency_order() if r.name not in RUNTIME_TYPES]
        self.enums = [e for e in model.enums.values() if e.name not in RUNTIME_TYPES]
        self.calls = [op for op in model.operations if op.client and op.name != INIT_APP]

    # ---- types -------------------------------------------------------------

    def cpp_type(self, t: TypeRef) -> str:
        if t.wrapper == "optional":
            return f"std::optional<{self.cpp_type(t.inner)}>"
        if t.wrapper == "list":
            return f"List<{self.cpp_type(t.inner)}>"
        return CPP_PRIMITIVE.get(t.name, t.name)

    def param_type(self, t: TypeRef) -> str:
        if t.wrapper is None and (t.name in SCALARS or t.name in self.model.enums):
            return self.cpp_type(t)
        return f"const {self.cpp_type(t)}&"

    def result_type(self, t: TypeRef | None) -> str:
        return self.cpp_type(t) if t else "void"

    # ---- records and enumerations ------------------------------------------

    def enum_declaration(self, enum: Enumeration) -> str:
        values = ", ".join(f"{ident(v)} = {i}" for v, i in enum.values)
        return "\n".join([
            f"enum class {enum.name} : qint32 {{ {values} }};",
            f"// Whether `index` is the wire index of a value of {enum.name}.",
            f"bool is{enum.name}Index(qint32 index);",
            f'// "{enum.values[0][0]}".',
            f"QString nameOf({enum.name} value);",
            f'// "{enum.name}.{enum.values[0][0]}".',
            f"QString toString({enum.name} value);\n"])

    def enum_definition(self, enum: Enumeration) -> str:
        lines = [f"bool is{enum.name}Index(qint32 index) {{"]
        if enum.contiguous:
            lines.append(f"  return index >= 0 && index < {enum.count};")
        else:
            present = {i for _, i in enum.values}
            table = ", ".join("true" if i in present else "false" for i in range(enum.count))
            lines.append(f"  static constexpr std::array<bool, {enum.count}> kIndices = {{{table}}};")
            lines.append(f"  return index >= 0 && index < {enum.count} && kIndices[static_cast<std::size_t>(index)];")
        lines.append("}\n")
        lines.append(f"QString nameOf({enum.name} value) {{")
        lines.append("  switch (value) {")
        for v, _ in enum.values:
            lines.append(f'    case {enum.name}::{ident(v)}: return QStringLiteral("{v}");')
        lines.append("  }")
        lines.append("  return QString();")
        lines.append("}\n")
        lines.append(f"QString toString({enum.name} value) {{")
        lines.append(f'  return QStringLiteral("{enum.name}.") + nameOf(value);')
        lines.append("}\n")
        return "\n".join(lines)

    def record_declaration(self, record: Record) -> str:
        n = record.name
        params = ", ".join(f"{self.cpp_type(f.type)} {ident(f.client_name)}" for f in record.fields)
        inits = ", ".join(f"{f.client_name}_(std::move({ident(f.client_name)}))" for f in record.fields)
        lines = [f"class {n} {{", " public:", f"  {n}({params})", f"      : {inits} {{}}\n"]
        for f in record.fields:
            lines.append(f"  const {self.cpp_type(f.type)}& {ident(f.client_name)}() const {{ return {f.client_name}_; }}")
        lines.append(f"\n  friend bool operator==(const {n}&, const {n}&) = default;\n")
        lines.append(" private:")
        for f in record.fields:
            lines.append(f"  {self.cpp_type(f.type)} {f.client_name}_;")
        lines.append("};\n")
        lines.append(f"std::size_t qHash(const {n}& value, std::size_t seed = 0);\n")
        return "\n".join(lines)

    def record_hash(self, record: Record) -> str:
        terms = " ^\n         ".join(f"fieldHash(value.{ident(f.client_name)}(), seed)" for f in record.fields)
        return f"std::size_t qHash(const {record.name}& value, std::size_t seed) {{\n  return {terms};\n}}\n"

    def records_header(self) -> str:
        out = [BANNER, "#pragma once\n", "#include <QString>", "#include <cstddef>", "#include <optional>\n",
               bridge_include("core_error.h"),
               bridge_include("record_list.h") + "\n",
               f"namespace {NAMESPACE} {{\n",
               "// Every record is immutable: its fields are set once, in wire order, by its",
               "// constructor. Two records are equal when every field is; list fields (byte",
               "// lists too) only when both hold the same list, so two records decoded from",
               "// separate replies that carry a list are never equal. A record's hash is the",
               "// exclusive-or of its fields' hashes. Plain values: any thread.\n"]
        out += self.runtime_checks()
        for enum in self.enums:
            out.append(self.enum_declaration(enum))
        for record in self.records:
            out.append(self.record_declaration(record))
        out.append(f"}}  // namespace {NAMESPACE}\n")
        return "\n".join(out)

    def runtime_checks(self) -> list[str]:
        """The runtime's CoreErrorCode must carry the description's indices."""
        enum = self.model.enums["CoreErrorCode"]
        lines = [f"static_assert(static_cast<qint32>(CoreErrorCode::{ident(v)}) == {i});" for v, i in enum.values]
        lines.append(f"static_assert(kCoreErrorCodeCount == {enum.count});\n")
        return lines

    def records_source(self) -> str:
        out = [BANNER, bridge_include("client_records.h") + "\n", "#include <array>\n",
               bridge_include("record_hash.h") + "\n",
               f"namespace {NAMESPACE} {{\n"]
        for enum in self.enums:
            out.append(self.enum_definition(enum))
        for record in self.records:
            out.append(self.record_hash(record))
        out.append(f"}}  // namespace {NAMESPACE}\n")
        return "\n".join(out)

    # ---- codecs ------------------------------------------------------------

    def min_wire_size(self, t: TypeRef) -> int:
        """The fewest bytes a value of `t` takes on the wire."""
        if t.wrapper == "optional":
            return 1
        if t.wrapper == "list":
            return 4
        if t.name in WIRE_SIZE:
            return WIRE_SIZE[t.name]
        if t.name in self.model.enums:
            return 4
        return sum(self.min_wire_size(f.type) for f in self.model.records[t.name].fields)

    def read_expr(self, t: TypeRef) -> str:
        if t.wrapper == "optional":
            return f"readOptional(reader, [&] {{ return {self.read_expr(t.inner)}; }})"
        if t.wrapper == "list":
            return (f"readList<{self.cpp_type(t.inner)}>(reader, [&] {{ return {self.read_expr(t.inner)}; }}, "
                    f"{self.min_wire_size(t.inner)})")
        if t.name in RW_PRIMITIVE:
            return f"reader.read{RW_PRIMITIVE[t.name]}()"
        return f"decode{t.name}(reader)"

    def write_stmt(self, t: TypeRef, value: str, depth: int = 0, out: str = "request") -> str:
        item = f"item{depth}"
        if t.wrapper == "optional":
            return (f"writeOptional({out}, {value}, [&](const auto& {item}) {{ "
                    f"{self.write_stmt(t.inner, item, depth + 1, out)} }});")
        if t.wrapper == "list":
            return (f"writeList({out}, {value}, [&](const auto& {item}) {{ "
                    f"{self.write_stmt(t.inner, item, depth + 1, out)} }});")
        if t.name == SINK:
            return f"{out}.writeText({value});"
        if t.name in RW_PRIMITIVE:
            return f"{out}.write{RW_PRIMITIVE[t.name]}({value});"
        return f"encode{t.name}({out}, {value});"

    def encoder(self, name: str) -> str:
        if name in self.model.enums:
            return f"void encode{name}(RequestBuffer& request, {name} value) {{ request.writeI32(static_cast<qint32>(value)); }}\n"
        record = self.model.records[name]
        lines = [f"void encode{name}(RequestBuffer& request, const {name}& value) {{"]
        for f in record.fields:
            lines.append("  " + self.write_stmt(f.type, f"value.{ident(f.client_name)}()"))
        lines.append("}\n")
        return "\n".join(lines)

    def decoder(self, name: str) -> str:
        if name in self.model.enums:
            enum = self.model.enums[name]
            return "\n".join([
                f"{name} decode{name}(ReplyReader& reader) {{",
                "  const qint32 index = reader.readI32();",
                f"  if (is{name}Index(index)) [[likely]] return static_cast<{name}>(index);",
                f'  reader.failUnknownIndex("{name}", index);',
                f"  return {name}::{ident(enum.values[0][0])};",
                "}\n"])
        record = self.model.records[name]
        # A braced list reads the fields in wire order, each straight into
        # the constructor's parameter.
        lines = [f"{name} decode{name}(ReplyReader& reader) {{", f"  return {name}{{"]
        lines += [f"      {self.read_expr(f.type)}," for f in record.fields]
        lines += ["  };", "}\n"]
        return "\n".join(lines)

    def encoder_declaration(self, name: str) -> str:
        value = name if name in self.model.enums else f"const {name}&"
        return f"void encode{name}(RequestBuffer& request, {value} value);"

    def decoder_declaration(self, name: str) -> str:
        return f"{name} decode{name}(ReplyReader& reader);"

    def ordered(self, names: set[str]) -> list[str]:
        """Enumerations first, then records after what they hold."""
        order = [e.name for e in self.enums] + [r.name for r in self.records]
        return [n for n in order if n in names]

    def codecs_header(self) -> str:
        out = [BANNER, "#pragma once\n", bridge_include("reply_reader.h"),
               bridge_include("request_buffer.h"),
               bridge_include("client_records.h") + "\n", f"namespace {NAMESPACE} {{\n",
               "// Encoders append a value's wire form to a request; decoders read one from",
               "// a reply, recording the first malformed form in the reader and giving a",
               "// placeholder value from then on. Any thread, one buffer or reader at a time.\n"]
        out += [self.encoder_declaration(n) for n in self.ordered(self.encoded)]
        out.append("")
        out += [self.decoder_declaration(n) for n in self.ordered(self.decoded)]
        out.append(f"\n}}  // namespace {NAMESPACE}\n")
        return "\n".join(out)

    def codecs_source(self) -> str:
        out = [BANNER, bridge_include("client_codecs.h") + "\n", bridge_include("codec_forms.h") + "\n",
               f"namespace {NAMESPACE} {{\n"]
        out += [self.encoder(n) for n in self.ordered(self.encoded)]
        out += [self.decoder(n) for n in self.ordered(self.decoded)]
        out.append(f"}}  // namespace {NAMESPACE}\n")
        return "\n".join(out)

    # ---- calls -------------------------------------------------------------

    def call_signature(self, op: Operation) -> str:
        if op.kind == "stream":
            return f"CoreStream<{self.result_type(op.item)}> {op.client_name}()"
        params = ", ".join(f"{self.param_type(a.type)} {ident(a.client_name)}" for a in op.args)
        result = f"Result<{self.result_type(op.result)}>"
        if op.kind == "async":
            result = f"QFuture<{result}>"
        return f"{result} {op.client_name}({params})"

    def reply_codec(self, t: TypeRef | None, can_fail: bool) -> str:
        form = "ErrorForm::coreError" if can_fail else "ErrorForm::none"
        if t is None:
            return f"ReplyCodec<void>{{{{}}, {form}}}"
        return (f"ReplyCodec<{self.cpp_type(t)}>{{[](ReplyReader& reader) {{ return {self.read_expr(t)}; }}, {form}}}")

    def call_definition(self, op: Operation) -> str:
        lines = [self.call_signature(op) + " {"]
        if op.kind == "stream":
            lines.append(f"  return CoreLibrary::instance().callStream({op.id}, {self.reply_codec(op.item, True)});")
            lines.append("}\n")
            return "\n".join(lines)
        capture = ", ".join(f"&{ident(a.client_name)}" for a in op.args)
        compose = [f"[{capture}]([[maybe_unused]] RequestBuffer& wire) {{"]
        compose += ["    " + self.write_stmt(a.type, ident(a.client_name), 0, "wire") for a in op.args]
        compose.append("  }")
        method = "callAsync" if op.kind == "async" else "callSync"
        lines.append(f"  return CoreLibrary::instance().{method}<{self.result_type(op.result)}>(")
        lines.append(f"      {op.id}, " + "\n  ".join(compose) + ",")
        lines.append(f"      {self.reply_codec(op.result, op.can_fail)});")
        lines.append("}\n")
        return "\n".join(lines)

    def calls_header(self) -> str:
        out = [BANNER, "#pragma once\n", "#include <QFuture>\n", bridge_include("call_error.h"),
               bridge_include("core_stream.h"), bridge_include("client_records.h") + "\n",
               f"namespace {NAMESPACE} {{\n",
               "// One function per core operation, its parameters in wire order. Each checks",
               "// that CoreLibrary is initialised (else it gives the not-initialised state",
               "// error and sends nothing). Asynchronous operations give a future that",
               "// completes on the application's thread; synchronous ones return at once",
               "// on the calling thread; streams give their items as they come. Call from",
               "// the application's thread.\n"]
        for op in self.calls:
            out.append(f"// {op.module}::{op.name} ({op.id}, {op.kind})")
            out.append(self.call_signature(op) + ";\n")
        out.append(f"}}  // namespace {NAMESPACE}\n")
        return "\n".join(out)

    def calls_source(self) -> str:
        out = [BANNER, bridge_include("client_calls.h") + "\n", bridge_include("codec_forms.h"),
               bridge_include("core_library.h"), bridge_include("client_codecs.h") + "\n",
               f"namespace {NAMESPACE} {{\n"]
        out += [self.call_definition(op) for op in self.calls]
        out.append(f"}}  // namespace {NAMESPACE}\n")
        return "\n".join(out)

    def hash_header(self) -> str:
        return "\n".join([
            BANNER, "#pragma once\n", "#include <QtGlobal>\n", f"namespace {NAMESPACE} {{\n",
            "// The interface content hash: the first four bytes of SHA-256 of the",
            "// interface description's canonical form, read as a big-endian signed",
            "// number. The core library reports the one it was generated with.",
            f"inline constexpr qint32 kInterfaceContentHash = {content_hash(self.model)};\n",
            f"}}  // namespace {NAMESPACE}\n"])

    # ---- catalog (tests and benchmarks) ------------------------------------

    def random_expr(self, t: TypeRef) -> str:
        if t.wrapper == "optional":
            inner = self.cpp_type(t.inner)
            return (f"((rng() & 1) != 0 ? std::optional<{inner}>({self.random_expr(t.inner)})"
                    f" : std::optional<{inner}>())")
        if t.wrapper == "list":
            return f"randomList<{self.cpp_type(t.inner)}>(rng, [&] {{ return {self.random_expr(t.inner)}; }})"
        if t.name in RW_PRIMITIVE:
            return f"random{RW_PRIMITIVE[t.name]}(rng)"
        return f"random{t.name}(rng)"

    def empty_expr(self, t: TypeRef) -> str:
        if t.wrapper is not None or t.name in CPP_PRIMITIVE:
            return f"{self.cpp_type(t)}()"
        if t.name in self.model.enums:
            return f"{t.name}::{ident(self.model.enums[t.name].values[0][0])}"
        record = self.model.records[t.name]
        return f"{t.name}(" + ", ".join(self.empty_expr(f.type) for f in record.fields) + ")"

    def random_definition(self, name: str) -> str:
        if name in self.model.enums:
            enum = self.model.enums[name]
            values = ", ".join(f"{name}::{ident(v)}" for v, _ in enum.values)
            return "\n".join([
                f"{name} random{name}(Rng& rng) {{",
                f"  static constexpr std::array<{name}, {len(enum.values)}> kValues = {{{values}}};",
                "  return kValues[rng() % kValues.size()];", "}\n"])
        record = self.model.records[name]
        lines = [f"{name} random{name}(Rng& rng) {{"]
        for f in record.fields:
            lines.append(f"  auto {ident(f.client_name)} = {self.random_expr(f.type)};")
        args = ", ".join(f"std::move({ident(f.client_name)})" for f in record.fields)
        lines += [f"  return {name}({args});", "}\n"]
        return "\n".join(lines)

    def same_definition(self, name: str) -> str:
        if name in self.model.enums:
            return f"bool sameValues({name} a, {name} b) {{ return a == b; }}\n"
        record = self.model.records[name]
        terms = " &&\n         ".join(
            f"sameValues(a.{ident(f.client_name)}(), b.{ident(f.client_name)}())" for f in record.fields)
        return f"bool sameValues(const {name}& a, const {name}& b) {{\n  return {terms};\n}}\n"

    def catalog_header(self) -> str:
        return "\n".join([
            BANNER, "#pragma once\n", "#include <cstdint>", "#include <random>", "#include <span>",
            "#include <string_view>\n", bridge_include("reply_reader.h"),
            bridge_include("request_buffer.h") + "\n",
            f"namespace {NAMESPACE}::catalog {{\n",
            "// For tests and benchmarks, never linked into the product.",
            "using Rng = std::mt19937_64;\n",
            "// Every record and enumeration of the interface: one random value,",
            "// encoded, then decoded again and compared field by field (lists element",
            "// by element) with the value encoded; `equal` also reports what `==`",
            "// says of the two, false whenever the record holds a list.",
            "struct TypeRoundTrip {",
            "  bool same_fields;",
            "  bool equal;",
            "  bool decoded_cleanly;",
            "};",
            "struct TypeCodec {",
            "  std::string_view name;",
            "  // Whether the core writes this type.",
            "  bool decoded_by_client;",
            "  // Whether a value of this type can hold a list (byte lists included).",
            "  bool holds_list;",
            "  // Writes the empty value: zero numbers, empty texts and lists, absent",
            "  // optional values, each enumeration's first value.",
            "  void (*encode_empty)(RequestBuffer& request);",
            "  // Writes one random value into `request`.",
            "  void (*encode_random)(Rng& rng, RequestBuffer& request);",
            "  // Writes one random value into `request`, reads it back from the bytes",
            "  // written and compares.",
            "  TypeRoundTrip (*round_trip)(Rng& rng, RequestBuffer& request);",
            "  // Reads arbitrary `bytes` as this type; when they decode cleanly, the",
            "  // value is encoded into `request` and must read back to the same",
            "  // fields. False only when it does not.",
            "  bool (*decode_arbitrary)(std::span<const std::uint8_t> bytes, RequestBuffer& request);",
            "};\n",
            "std::span<const TypeCodec> type_codecs();\n",
            "// Every operation the user interface calls: its random arguments in wire",
            "// order (a stream's port as its decimal text).",
            "struct OperationArguments {",
            "  std::int32_t id;",
            "  std::string_view name;",
            "  void (*encode_random)(Rng& rng, RequestBuffer& request);",
            "};\n",
            "std::span<const OperationArguments> operation_arguments();\n",
            "// For benchmarks: a random ProcedureListing of `rows` rows, encoded.",
            "void encode_random_procedure_listing(Rng& rng, std::uint32_t rows, RequestBuffer& request);",
            "// Decodes a ProcedureListing; false when malformed.",
            "bool decode_procedure_listing(ReplyReader& reader);\n",
            f"}}  // namespace {NAMESPACE}::catalog\n"])

    def holds_list(self, name: str, seen=None) -> bool:
        if name in self.model.enums:
            return False
        seen = seen or set()
        if name in seen:
            return False
        seen.add(name)
        for f in self.model.records[name].fields:
            if f.type.wrapper == "list" or f.type.base == "bytes":
                return True
            if f.type.base in self.model.records and self.holds_list(f.type.base, seen):
                return True
        return False

    def catalog_source(self) -> str:
        names = self.ordered(set(self.model.records) | set(self.model.enums))
        out = [BANNER, bridge_include("client_codec_catalog.h") + "\n", "#include <array>\n",
               bridge_include("codec_forms.h"), bridge_include("test_values.h"),
               bridge_include("client_codecs.h") + "\n",
               f"namespace {NAMESPACE} {{\n",
               "// In the records' own namespace, where the comparison templates find them.",
               "using Rng = TestRng;\n"]
        # The codecs the product does not need.
        out += ["// Encoders of the types only the core writes, decoders of the types only it reads."]
        out += ["static " + self.encoder_declaration(n) for n in self.ordered(set(names) - self.encoded)]
        out += ["static " + self.decoder_declaration(n) for n in self.ordered(set(names) - self.decoded)]
        out += [f"static {n} random{n}(Rng& rng);" for n in names]
        out += [f"static bool sameValues({n if n in self.model.enums else f'const {n}&'} a, "
                f"{n if n in self.model.enums else f'const {n}&'} b);" for n in names]
        out.append("")
        out += ["static " + self.encoder(n) for n in self.ordered(set(names) - self.encoded)]
        out += ["static " + self.decoder(n) for n in self.ordered(set(names) - self.decoded)]
        out += ["static " + self.random_definition(n) for n in names]
        out += ["static " + self.same_definition(n) for n in names]
        out.append(f"}}  // namespace {NAMESPACE}\n")
        out += [f"namespace {NAMESPACE}::catalog {{", "namespace {\n"]
        for n in names:
            out.append(f"void encodeRandom{n}(Rng& rng, RequestBuffer& request) {{ encode{n}(request, random{n}(rng)); }}")
            out.append(f"void encodeEmpty{n}(RequestBuffer& request) {{ encode{n}(request, {self.empty_expr(TypeRef(None, None, n))}); }}")
            out.append(f"TypeRoundTrip roundTrip{n}(Rng& rng, RequestBuffer& request) {{")
            out.append(f"  const auto value = random{n}(rng);")
            out.append(f"  encode{n}(request, value);")
            out.append("  ReplyReader reader(request.written());")
            out.append(f"  const auto decoded = decode{n}(reader);")
            out.append("  return {sameValues(value, decoded), value == decoded, !reader.failed()};")
            out.append("}\n")
            out.append(f"bool decodeArbitrary{n}(std::span<const std::uint8_t> bytes, RequestBuffer& request) {{")
            out.append("  ReplyReader reader(bytes);")
            out.append(f"  const auto value = decode{n}(reader);")
            out.append("  if (reader.failed()) return true;")
            out.append(f"  encode{n}(request, value);")
            out.append("  ReplyReader again(request.written());")
            out.append(f"  const auto decoded = decode{n}(again);")
            out.append("  return !again.failed() && sameValues(value, decoded);")
            out.append("}\n")
        for op in self.calls:
            out.append(f"void arguments_{op.name}([[maybe_unused]] Rng& rng, [[maybe_unused]] RequestBuffer& request) {{")
            for a in op.args:
                if a.type.name == SINK:
                    out.append("  request.writeText(QString::number(static_cast<qint64>(rng() >> 1)));")
                else:
                    out.append("  " + self.write_stmt(a.type, self.random_expr(a.type)))
            out.append("}\n")
        out.append("}  // namespace\n")
        out.append(f"constexpr std::array<TypeCodec, {len(names)}> kTypes = {{{{")
        for n in names:
            out.append(f'    {{"{n}", {"true" if n in self.decoded else "false"}, '
                       f'{"true" if self.holds_list(n) else "false"}, &encodeEmpty{n}, &encodeRandom{n}, &roundTrip{n}, '
                       f'&decodeArbitrary{n}}},')
        out.append("}};\n")
        out.append(f"constexpr std::array<OperationArguments, {len(self.calls)}> kOperations = {{{{")
        out += [f'    {{{op.id}, "{op.name}", &arguments_{op.name}}},' for op in self.calls]
        out.append("}};\n")
        out.append("std::span<const TypeCodec> type_codecs() { return kTypes; }")
        out.append("std::span<const OperationArguments> operation_arguments() { return kOperations; }\n")
        listing = self.model.records["ProcedureListing"]
        rows = [f for f in listing.fields if f.type.wrapper == "list"][0]
        row_type = rows.type.inner.name
        args = []
        for f in listing.fields:
            if f is rows:
                args.append("makeList(std::move(items))")
            else:
                args.append(self.random_expr(f.type))
        out.append("void encode_random_procedure_listing(Rng& rng, std::uint32_t rows, RequestBuffer& request) {")
        out.append(f"  std::vector<{row_type}> items;")
        out.append("  items.reserve(rows);")
        out.append(f"  for (std::uint32_t i = 0; i < rows; ++i) items.push_back(random{row_type}(rng));")
        out.append(f"  encodeProcedureListing(request, ProcedureListing({', '.join(args)}));")
        out.append("}\n")
        out.append("bool decode_procedure_listing(ReplyReader& reader) {")
        out.append("  [[maybe_unused]] const ProcedureListing listing = decodeProcedureListing(reader);")
        out.append("  return !reader.failed();")
        out.append("}\n")
        out.append(f"}}  // namespace {NAMESPACE}::catalog\n")
        return "\n".join(out)

    def files(self) -> dict[str, str]:
        return {
            "client_interface_hash.h": self.hash_header(),
            "client_records.h": self.records_header(),
            "client_records.cpp": self.records_source(),
            "client_codecs.h": self.codecs_header(),
            "client_codecs.cpp": self.codecs_source(),
            "client_calls.h": self.calls_header(),
            "client_calls.cpp": self.calls_source(),
            "client_codec_catalog.h": self.catalog_header(),
            "client_codec_catalog.cpp": self.catalog_source(),
        }


def write_client(model: Model, out_dir: Path) -> None:
    out_dir.mkdir(parents=True, exist_ok=True)
    for name, text in ClientOutput(model).files().items():
        path = out_dir / name
        # Leave an unchanged file alone so that its dependents are not rebuilt.
        if not path.exists() or path.read_text(encoding="utf-8") != text:
            path.write_text(text, encoding="utf-8")
