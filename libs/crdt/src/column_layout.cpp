#include "column_layout.h"

#include "chunk.h"

namespace crdt {

using tavrel::make_unexpected;

tavrel::Expected<std::vector<ColumnMeta>, CrdtError> read_column_meta(ByteReader& r) {
  auto count = r.uleb();
  if (!count) return make_unexpected(count.error());
  // Each column needs at least two metadata bytes: a forged count fails here
  // before anything is allocated.
  if (*count > r.remaining() / 2) return make_unexpected(CrdtError::kBadColumns);
  std::vector<ColumnMeta> metas;
  metas.reserve(static_cast<std::size_t>(*count));
  for (std::uint64_t i = 0; i < *count; ++i) {
    auto spec = r.uleb();
    if (!spec) return make_unexpected(spec.error());
    auto len = r.uleb();
    if (!len) return make_unexpected(len.error());
    if (*spec > 0xffffffffu) return make_unexpected(CrdtError::kBadColumns);
    const auto bare = static_cast<std::uint32_t>(*spec) & ~column::kDeflateBit;
    if (!metas.empty() && (metas.back().spec & ~column::kDeflateBit) >= bare)
      return make_unexpected(CrdtError::kBadColumns);
    metas.push_back({static_cast<std::uint32_t>(*spec), *len});
  }
  return metas;
}

tavrel::Expected<std::vector<RawColumn>, CrdtError> read_column_data(
    ByteReader& r, const std::vector<ColumnMeta>& metas) {
  std::vector<RawColumn> out;
  out.reserve(metas.size());
  for (const auto& m : metas) {
    auto data = r.bytes(m.length);
    if (!data) return make_unexpected(CrdtError::kBadColumns);
    RawColumn c;
    c.spec = m.spec & ~column::kDeflateBit;
    if (m.spec & column::kDeflateBit) {
      auto inflated = inflate_raw(*data);
      if (!inflated) return make_unexpected(inflated.error());
      c.data = std::move(*inflated);
    } else {
      c.data.assign(data->begin(), data->end());
    }
    out.push_back(std::move(c));
  }
  return out;
}

tavrel::Expected<std::vector<RawColumn>, CrdtError> read_columns(ByteReader& r) {
  auto metas = read_column_meta(r);
  if (!metas) return make_unexpected(metas.error());
  return read_column_data(r, *metas);
}

PackedColumns pack_columns(std::vector<RawColumn> columns, bool deflate) {
  PackedColumns p;
  for (auto& c : columns) {
    if (c.data.empty()) continue;
    if (deflate && c.data.size() > column::kDeflateThreshold) {
      p.data.push_back(deflate_raw(c.data));
      p.metas.push_back({c.spec | column::kDeflateBit, p.data.back().size()});
    } else {
      p.metas.push_back({c.spec, c.data.size()});
      p.data.push_back(std::move(c.data));
    }
  }
  return p;
}

void write_column_meta(std::vector<std::uint8_t>& out, const PackedColumns& p) {
  write_uleb(out, p.metas.size());
  for (const auto& m : p.metas) {
    write_uleb(out, m.spec);
    write_uleb(out, m.length);
  }
}

void write_column_data(std::vector<std::uint8_t>& out, const PackedColumns& p) {
  for (const auto& d : p.data) write_bytes(out, d);
}

void write_columns(std::vector<std::uint8_t>& out, std::vector<RawColumn> columns, bool deflate) {
  const PackedColumns p = pack_columns(std::move(columns), deflate);
  write_column_meta(out, p);
  write_column_data(out, p);
}

std::span<const std::uint8_t> find_column(const std::vector<RawColumn>& columns,
                                          std::uint32_t spec) {
  for (const auto& c : columns)
    if (c.spec == spec) return c.data;
  return {};
}

}  // namespace crdt
