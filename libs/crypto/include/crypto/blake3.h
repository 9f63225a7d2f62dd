// BLAKE3: hash, keyed hash (a MAC under a 32-byte key) and key derivation
// (a context text plus key material), each with output of any length.
//
// `Blake3` hashes its input incrementally; the `blake3_*` functions hash one
// whole input at once. Both give the same bytes for the same input however it
// is split. Output is extendable: the first 32 bytes are the default digest,
// and asking for more bytes extends it without changing the bytes before.
//
// Thread rules: a `Blake3` may be used by one thread at a time; the free
// functions are safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace crypto {

inline constexpr std::size_t kBlake3KeySize = 32;
inline constexpr std::size_t kBlake3OutSize = 32;

// An incremental BLAKE3 hasher. A keyed or key-deriving hasher holds secret
// state, so it cannot be copied and wipes its memory when destroyed or moved
// from.
class Blake3 {
 public:
  // A hasher of the plain hash mode.
  Blake3();

  // A hasher of the keyed hash mode under `key`. `key` is copied.
  static Blake3 keyed(std::span<const std::uint8_t, kBlake3KeySize> key);

  // A hasher of the key derivation mode under `context` (any bytes, meant to
  // be a fixed, unique text of the application); the input is the key
  // material.
  static Blake3 derive_key(std::string_view context);

  Blake3(const Blake3&) = delete;
  Blake3& operator=(const Blake3&) = delete;
  // The moved-from hasher is wiped; it may only be destroyed or assigned to.
  Blake3(Blake3&& other) noexcept;
  Blake3& operator=(Blake3&& other) noexcept;
  ~Blake3();

  // Adds `input` to what was hashed so far. `input` need not outlive the call.
  // REQUIRES: the total input stays below 2^64 bytes.
  void update(std::span<const std::uint8_t> input);

  // Writes the first out.size() bytes of the output (any length, including
  // zero) of everything hashed so far. Does not change the hasher: more
  // input may follow, and finalizing again gives the output of it all.
  void finalize(std::span<std::uint8_t> out) const;

  // Writes out.size() bytes of the output starting at byte `position` of it.
  // REQUIRES: position + out.size() <= 2^64.
  void finalize_seek(std::uint64_t position, std::span<std::uint8_t> out) const;

  // Forgets all input, keeping the mode and key.
  void reset();

 private:
  Blake3(const std::uint32_t key[8], std::uint8_t flags);
  void wipe();
  std::size_t chunk_len() const;
  void absorb_into_chunk(std::span<const std::uint8_t> input);
  void finish_chunk();
  void hash_whole_chunks(std::span<const std::uint8_t> input, std::size_t chunk_count);
  void push_subtree(const std::uint8_t cv[32]);

  // At most one stack entry per bit of the chunk counter (2^54 chunks of
  // 1 KiB make 2^64 bytes).
  static constexpr std::size_t kMaxDepth = 54;

  std::uint32_t key_[8];
  std::uint8_t flags_;
  // The chunk being filled: its chaining value, its unprocessed last block
  // and how many of its blocks were compressed already.
  std::uint32_t chunk_cv_[8];
  std::uint8_t block_[64];
  std::uint8_t block_len_;
  std::uint8_t blocks_compressed_;
  std::uint64_t chunk_counter_;
  // Chaining values of the complete subtrees left of the current chunk,
  // largest first, as little-endian bytes.
  std::uint8_t stack_[kMaxDepth][32];
  std::uint8_t stack_len_;
};

// The plain hash of `input`, out.size() bytes long (32 is the default).
void blake3_hash(std::span<const std::uint8_t> input, std::span<std::uint8_t> out);

// The keyed hash of `input` under `key`, out.size() bytes long.
void blake3_keyed_hash(std::span<const std::uint8_t, kBlake3KeySize> key,
                       std::span<const std::uint8_t> input, std::span<std::uint8_t> out);

// Derives out.size() bytes from `key_material` under `context`. The context
// should be a fixed text of the application, distinct for every use.
void blake3_derive_key(std::string_view context, std::span<const std::uint8_t> key_material,
                       std::span<std::uint8_t> out);

}  // namespace crypto
