#include "crdt/sync_message.h"

#include "crdt/bloom_filter.h"
#include "sync_codec.h"

namespace crdt {
namespace {

// The capability list as the reference engine writes it: two bytes, the
// version 2 marker and one flags byte.
constexpr std::uint8_t kCapabilityMessageV2 = 0x02;
constexpr std::uint8_t kCapabilityFlagsTag = 0x80;

}  // namespace

std::vector<std::uint8_t> encode_sync_message(const SyncMessage& m) {
  std::vector<std::uint8_t> out;
  out.push_back(m.version == SyncMessageVersion::kV1 ? kSyncMessageV1Type : kSyncMessageV2Type);
  write_hashes(out, m.heads);
  write_hashes(out, m.need);
  write_uleb(out, m.have.size());
  for (const auto& h : m.have) {
    write_hashes(out, h.last_sync);
    write_prefixed(out, h.bloom);
  }
  write_uleb(out, m.changes.size());
  for (const auto& c : m.changes) write_prefixed(out, c);
  if (m.capabilities) {
    out.push_back(2);
    out.push_back(kCapabilityMessageV2);
    out.push_back(static_cast<std::uint8_t>(kCapabilityFlagsTag | (*m.capabilities & 0x7f)));
  }
  return out;
}

tavrel::Expected<SyncMessage, SyncError> decode_sync_message(std::span<const std::uint8_t> data) {
  if (data.empty()) return tavrel::make_unexpected(SyncError::kTruncated);
  SyncMessage m;
  if (data[0] == kSyncMessageV1Type) {
    m.version = SyncMessageVersion::kV1;
  } else if (data[0] == kSyncMessageV2Type) {
    m.version = SyncMessageVersion::kV2;
  } else {
    return tavrel::make_unexpected(SyncError::kUnknownMessageType);
  }
  ByteReader r(data.subspan(1));
  auto heads = read_hashes(r);
  if (!heads) return tavrel::make_unexpected(heads.error());
  m.heads = std::move(*heads);
  auto need = read_hashes(r);
  if (!need) return tavrel::make_unexpected(need.error());
  m.need = std::move(*need);

  auto have_count = r.uleb();
  if (!have_count) return tavrel::make_unexpected(sync_error_from(have_count.error()));
  // Each entry takes at least two bytes (two empty lengths).
  if (*have_count > r.remaining() / 2) return tavrel::make_unexpected(SyncError::kTooLarge);
  m.have.reserve(static_cast<std::size_t>(*have_count));
  for (std::uint64_t i = 0; i < *have_count; ++i) {
    SyncHave h;
    auto last_sync = read_hashes(r);
    if (!last_sync) return tavrel::make_unexpected(last_sync.error());
    h.last_sync = std::move(*last_sync);
    auto bloom = r.prefixed_bytes();
    if (!bloom) return tavrel::make_unexpected(sync_error_from(bloom.error()));
    auto filter = BloomFilter::decode(*bloom);
    if (!filter) return tavrel::make_unexpected(filter.error());
    h.bloom.assign(bloom->begin(), bloom->end());
    m.have.push_back(std::move(h));
  }

  auto change_count = r.uleb();
  if (!change_count) return tavrel::make_unexpected(sync_error_from(change_count.error()));
  if (*change_count > r.remaining()) return tavrel::make_unexpected(SyncError::kTooLarge);
  m.changes.reserve(static_cast<std::size_t>(*change_count));
  for (std::uint64_t i = 0; i < *change_count; ++i) {
    auto chunk = r.prefixed_bytes();
    if (!chunk) return tavrel::make_unexpected(sync_error_from(chunk.error()));
    m.changes.emplace_back(chunk->begin(), chunk->end());
  }

  if (!r.done()) {
    auto caps = r.prefixed_bytes();
    if (!caps) return tavrel::make_unexpected(sync_error_from(caps.error()));
    std::uint8_t flags = 0;
    for (std::uint8_t b : *caps) {
      if (b & kCapabilityFlagsTag) flags |= static_cast<std::uint8_t>(b & 0x7f);
    }
    m.capabilities = flags;
  }
  return m;
}

}  // namespace crdt
