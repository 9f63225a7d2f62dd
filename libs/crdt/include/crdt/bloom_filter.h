// The Bloom filter of the sync protocol: a summary of change hashes that a
// peer sends so the other side can tell which of its changes the peer may
// lack. Ten bits per entry and seven probes; the probe positions come from
// the first twelve bytes of each hash, read as three 32-bit little-endian
// numbers. False positives happen; false negatives never do.
//
// Thread rules: a plain value.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "crdt/ids.h"
#include "crdt/sync_error.h"
#include "expected/expected.h"

namespace crdt {

class BloomFilter {
 public:
  static constexpr std::uint32_t kBitsPerEntry = 10;
  static constexpr std::uint32_t kProbes = 7;

  // The empty filter: contains nothing, encodes as zero bytes.
  BloomFilter() = default;
  explicit BloomFilter(std::span<const ChangeHash> hashes);

  // Decodes the encoded form (empty input: the empty filter). Bytes after
  // the bit array are ignored, as the reference engine does.
  // Errors: kTruncated, kBadNumber, kTooLarge.
  static tavrel::Expected<BloomFilter, SyncError> decode(std::span<const std::uint8_t> data);
  // Entry count, bits per entry, probe count (LEB128) and the bits; the
  // empty filter encodes as nothing.
  std::vector<std::uint8_t> encode() const;

  bool contains(const ChangeHash& hash) const;
  bool empty() const { return entries_ == 0; }

 private:
  void add(const ChangeHash& hash);
  void probes(const ChangeHash& hash, std::vector<std::uint32_t>& out) const;

  std::uint32_t entries_ = 0;
  std::uint32_t bits_per_entry_ = kBitsPerEntry;
  std::uint32_t probes_ = kProbes;
  std::vector<std::uint8_t> bits_;
};

}  // namespace crdt
