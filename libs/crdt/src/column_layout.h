// Column metadata of change and document chunks: a uleb count, then pairs of
// (column spec, data length); the data of all columns follows in the same
// order. A spec is id << 4 | deflate bit (8) | encoding type (0-7). Specs
// must be strictly ascending (ignoring the deflate bit). All values frozen.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "crdt/crdt_error.h"
#include "expected/expected.h"
#include "leb128.h"

namespace crdt {

namespace column {
// Operation columns (change chunks and document chunks).
inline constexpr std::uint32_t kObjActor = 0x01, kObjCtr = 0x02, kKeyActor = 0x11, kKeyCtr = 0x13,
                               kKeyStr = 0x15, kIdActor = 0x21, kIdCtr = 0x23, kInsert = 0x34,
                               kAction = 0x42, kValMeta = 0x56, kValRaw = 0x57, kPredGroup = 0x70,
                               kPredActor = 0x71, kPredCtr = 0x73, kSuccGroup = 0x80,
                               kSuccActor = 0x81, kSuccCtr = 0x83, kExpand = 0x94, kMarkName = 0xa5;
// Change metadata columns of document chunks.
inline constexpr std::uint32_t kChActor = 0x01, kChSeq = 0x03, kChMaxOp = 0x13, kChTime = 0x23,
                               kChMessage = 0x35, kChDepsGroup = 0x40, kChDepsIndex = 0x43,
                               kChExtraMeta = 0x56, kChExtraRaw = 0x57;
inline constexpr std::uint32_t kDeflateBit = 0x08;
// Columns longer than this are deflated in document chunks.
inline constexpr std::size_t kDeflateThreshold = 256;
}  // namespace column

struct RawColumn {
  std::uint32_t spec = 0;          // without the deflate bit
  std::vector<std::uint8_t> data;  // inflated
};

struct ColumnMeta {
  std::uint32_t spec = 0;  // with the deflate bit
  std::uint64_t length = 0;
};

// Reads the metadata and the data of the columns from `r`. Errors:
// kBadColumns (order, size), kBadDeflate, LEB errors, kTruncated.
tavrel::Expected<std::vector<RawColumn>, CrdtError> read_columns(ByteReader& r);
// The two halves of read_columns(), for document chunks (which store both
// metadata lists before both data blocks).
tavrel::Expected<std::vector<ColumnMeta>, CrdtError> read_column_meta(ByteReader& r);
tavrel::Expected<std::vector<RawColumn>, CrdtError> read_column_data(
    ByteReader& r, const std::vector<ColumnMeta>& metas);
// Writes metadata only / data only (see write_columns()).
struct PackedColumns {
  std::vector<ColumnMeta> metas;
  std::vector<std::vector<std::uint8_t>> data;
};
PackedColumns pack_columns(std::vector<RawColumn> columns, bool deflate);
void write_column_meta(std::vector<std::uint8_t>& out, const PackedColumns& p);
void write_column_data(std::vector<std::uint8_t>& out, const PackedColumns& p);

// The metadata of `columns` (leaving out empty ones), then their data;
// with `deflate`, columns over the threshold are deflated.
void write_columns(std::vector<std::uint8_t>& out, std::vector<RawColumn> columns, bool deflate);

// The data of the column with `spec`, or an empty span.
std::span<const std::uint8_t> find_column(const std::vector<RawColumn>& columns,
                                          std::uint32_t spec);

}  // namespace crdt
