#include "column_layout.h"

#include "chunk.h"

namespace crdt {

using tavrel::make_unexpected;

tavrel::Expected<std::vector<RawColumn>, CrdtError> read_columns(ByteReader& r) {
  auto count = r.uleb();
  if (!count) return make_unexpected(count.error());
  // Each column needs at least two metadata bytes: a forged count fails here
  // before anything is allocated.
  if (*count > r.remaining() / 2) return make_unexpected(CrdtError::kBadColumns);
  struct Meta {
    std::uint64_t spec, len;
  };
  std::vector<Meta> metas;
  metas.reserve(static_cast<std::size_t>(*count));
  for (std::uint64_t i = 0; i < *count; ++i) {
    auto spec = r.uleb();
    if (!spec) return make_unexpected(spec.error());
    auto len = r.uleb();
    if (!len) return make_unexpected(len.error());
    if (*spec > 0xffffffffu) return make_unexpected(CrdtError::kBadColumns);
    if (!metas.empty() && (metas.back().spec & ~std::uint64_t{column::kDeflateBit}) >=
                              (*spec & ~std::uint64_t{column::kDeflateBit}))
      return make_unexpected(CrdtError::kBadColumns);
    metas.push_back({*spec, *len});
  }
  std::vector<RawColumn> out;
  out.reserve(metas.size());
  for (const auto& m : metas) {
    auto data = r.bytes(m.len);
    if (!data) return make_unexpected(CrdtError::kBadColumns);
    RawColumn c;
    c.spec = static_cast<std::uint32_t>(m.spec) & ~column::kDeflateBit;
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

void write_columns(std::vector<std::uint8_t>& out, const std::vector<RawColumn>& columns,
                   bool deflate) {
  std::vector<std::vector<std::uint8_t>> packed;
  std::vector<std::uint32_t> specs;
  for (const auto& c : columns) {
    if (c.data.empty()) continue;
    if (deflate && c.data.size() > column::kDeflateThreshold) {
      packed.push_back(deflate_raw(c.data));
      specs.push_back(c.spec | column::kDeflateBit);
    } else {
      packed.push_back(c.data);
      specs.push_back(c.spec);
    }
  }
  write_uleb(out, specs.size());
  for (std::size_t i = 0; i < specs.size(); ++i) {
    write_uleb(out, specs[i]);
    write_uleb(out, packed[i].size());
  }
  for (const auto& p : packed) write_bytes(out, p);
}

std::span<const std::uint8_t> find_column(const std::vector<RawColumn>& columns,
                                          std::uint32_t spec) {
  for (const auto& c : columns)
    if (c.spec == spec) return c.data;
  return {};
}

}  // namespace crdt
