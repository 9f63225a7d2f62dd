#include "crdt/bloom_filter.h"

#include "leb128.h"
#include "sync_codec.h"

namespace crdt {
namespace {

// A decoded filter larger than this is refused (a forged entry count).
constexpr std::uint64_t kMaxBloomBytes = std::uint64_t{1} << 26;
// More probes than this cannot come from a sane peer.
constexpr std::uint64_t kMaxProbes = 1024;

std::uint32_t read_u32le(const ChangeHash& h, std::size_t at) {
  return static_cast<std::uint32_t>(h[at]) | static_cast<std::uint32_t>(h[at + 1]) << 8 |
         static_cast<std::uint32_t>(h[at + 2]) << 16 | static_cast<std::uint32_t>(h[at + 3]) << 24;
}

}  // namespace

BloomFilter::BloomFilter(std::span<const ChangeHash> hashes) {
  entries_ = static_cast<std::uint32_t>(hashes.size());
  bits_.assign((static_cast<std::uint64_t>(entries_) * bits_per_entry_ + 7) / 8, 0);
  for (const auto& h : hashes) add(h);
}

void BloomFilter::probes(const ChangeHash& hash, std::vector<std::uint32_t>& out) const {
  out.clear();
  const std::uint64_t modulo = static_cast<std::uint64_t>(bits_.size()) * 8;
  if (modulo == 0) return;
  std::uint64_t x = read_u32le(hash, 0) % modulo;
  std::uint64_t y = read_u32le(hash, 4) % modulo;
  const std::uint64_t z = read_u32le(hash, 8) % modulo;
  for (std::uint32_t i = 0; i < probes_; ++i) {
    out.push_back(static_cast<std::uint32_t>(x));
    x = (x + y) % modulo;
    y = (y + z) % modulo;
  }
}

void BloomFilter::add(const ChangeHash& hash) {
  std::vector<std::uint32_t> p;
  probes(hash, p);
  for (std::uint32_t bit : p) bits_[bit >> 3] |= static_cast<std::uint8_t>(1u << (bit & 7));
}

bool BloomFilter::contains(const ChangeHash& hash) const {
  // No entries, or no bits to probe: nothing is in the filter.
  if (entries_ == 0 || bits_.empty()) return false;
  std::vector<std::uint32_t> p;
  probes(hash, p);
  for (std::uint32_t bit : p) {
    if ((bits_[bit >> 3] & (1u << (bit & 7))) == 0) return false;
  }
  return true;
}

tavrel::Expected<BloomFilter, SyncError> BloomFilter::decode(std::span<const std::uint8_t> data) {
  BloomFilter f;
  if (data.empty()) return f;
  ByteReader r(data);
  auto entries = r.uleb();
  if (!entries) return tavrel::make_unexpected(sync_error_from(entries.error()));
  auto bits_per_entry = r.uleb();
  if (!bits_per_entry) return tavrel::make_unexpected(sync_error_from(bits_per_entry.error()));
  auto probes = r.uleb();
  if (!probes) return tavrel::make_unexpected(sync_error_from(probes.error()));
  if (*entries > 0xffffffffu || *bits_per_entry > 0xffffffffu || *probes > kMaxProbes) {
    return tavrel::make_unexpected(SyncError::kTooLarge);
  }
  const std::uint64_t size = (*entries * *bits_per_entry + 7) / 8;
  if (size > kMaxBloomBytes) return tavrel::make_unexpected(SyncError::kTooLarge);
  if (size > r.remaining()) return tavrel::make_unexpected(SyncError::kTruncated);
  auto bits = r.bytes(size);
  if (!bits) return tavrel::make_unexpected(sync_error_from(bits.error()));
  f.entries_ = static_cast<std::uint32_t>(*entries);
  f.bits_per_entry_ = static_cast<std::uint32_t>(*bits_per_entry);
  f.probes_ = static_cast<std::uint32_t>(*probes);
  f.bits_.assign(bits->begin(), bits->end());
  return f;
}

std::vector<std::uint8_t> BloomFilter::encode() const {
  std::vector<std::uint8_t> out;
  if (entries_ == 0) return out;
  write_uleb(out, entries_);
  write_uleb(out, bits_per_entry_);
  write_uleb(out, probes_);
  write_bytes(out, bits_);
  return out;
}

}  // namespace crdt
