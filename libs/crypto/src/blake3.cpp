// The BLAKE3 tree: input is cut into 1 KiB chunks, each chunk is hashed into
// a chaining value, and pairs of chaining values are hashed by parent nodes
// up to a single root, whose compression gives the output. A left subtree
// always holds the largest power of two of chunks that leaves at least one
// byte to its right, so the tree is fixed by the input length alone.
//
// The hasher keeps the chaining values of completed subtrees on a stack and
// merges them as soon as their right sibling is complete; a chunk or subtree
// is only completed once more input follows it, so that the last chunk, or
// the last parent, is the one finalized with the root flag.
#include "crypto/blake3.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "blake3_kernel.h"
#include "crypto/wipe.h"

namespace crypto {
namespace {

using namespace blake3_detail;

// Whole chunks hashed as one subtree at a time: wide enough to keep every
// SIMD lane busy on the lower parent levels, small enough for the stack.
constexpr std::size_t kMaxSubtreeChunks = 64;

// Zeroes memory that held key material or state derived from it.
void clear(void* memory, std::size_t size) {
  wipe(std::span(static_cast<std::uint8_t*>(memory), size));
}

void key_words(std::span<const std::uint8_t, kBlake3KeySize> key, std::uint32_t words[8]) {
  for (int i = 0; i < 8; ++i) words[i] = load_le32(key.data() + 4 * i);
}

void store_cv(const std::uint32_t cv[8], std::uint8_t out[kOutLen]) {
  for (int i = 0; i < 8; ++i) store_le32(out + 4 * i, cv[i]);
}

// The last compression of a tree, kept so that the root can be computed for
// any output position.
struct Node {
  std::uint32_t cv[8];
  std::uint8_t block[kBlockLen];
  std::uint8_t block_len;
  std::uint64_t counter;
  std::uint8_t flags;

  void chaining_value(std::uint8_t out[kOutLen]) const {
    std::uint32_t words[8];
    std::memcpy(words, cv, sizeof words);
    compress_in_place(words, block, block_len, counter, flags);
    store_cv(words, out);
  }
};

}  // namespace

Blake3::Blake3() : Blake3(kIv.data(), 0) {}

Blake3::Blake3(const std::uint32_t key[8], std::uint8_t flags) : flags_(flags) {
  std::memcpy(key_, key, sizeof key_);
  stack_len_ = 0;
  reset();
}

Blake3 Blake3::keyed(std::span<const std::uint8_t, kBlake3KeySize> key) {
  std::uint32_t words[8];
  key_words(key, words);
  Blake3 hasher(words, kKeyedHash);
  clear(words, sizeof words);
  return hasher;
}

Blake3 Blake3::derive_key(std::string_view context) {
  Blake3 context_hasher(kIv.data(), kDeriveKeyContext);
  context_hasher.update(
      std::span(reinterpret_cast<const std::uint8_t*>(context.data()), context.size()));
  std::uint8_t context_key[kBlake3KeySize];
  context_hasher.finalize(context_key);
  std::uint32_t words[8];
  key_words(context_key, words);
  Blake3 hasher(words, kDeriveKeyMaterial);
  clear(words, sizeof words);
  clear(context_key, sizeof context_key);
  return hasher;
}

Blake3::Blake3(Blake3&& other) noexcept
    : flags_(other.flags_),
      block_len_(other.block_len_),
      blocks_compressed_(other.blocks_compressed_),
      chunk_counter_(other.chunk_counter_),
      stack_len_(other.stack_len_) {
  std::memcpy(key_, other.key_, sizeof key_);
  std::memcpy(chunk_cv_, other.chunk_cv_, sizeof chunk_cv_);
  std::memcpy(block_, other.block_, sizeof block_);
  std::memcpy(stack_, other.stack_, std::size_t{stack_len_} * sizeof stack_[0]);
  other.wipe();
}

Blake3& Blake3::operator=(Blake3&& other) noexcept {
  if (this != &other) {
    wipe();
    flags_ = other.flags_;
    block_len_ = other.block_len_;
    blocks_compressed_ = other.blocks_compressed_;
    chunk_counter_ = other.chunk_counter_;
    stack_len_ = other.stack_len_;
    std::memcpy(key_, other.key_, sizeof key_);
    std::memcpy(chunk_cv_, other.chunk_cv_, sizeof chunk_cv_);
    std::memcpy(block_, other.block_, sizeof block_);
    std::memcpy(stack_, other.stack_, std::size_t{stack_len_} * sizeof stack_[0]);
    other.wipe();
  }
  return *this;
}

Blake3::~Blake3() { wipe(); }

void Blake3::wipe() {
  clear(key_, sizeof key_);
  clear(chunk_cv_, sizeof chunk_cv_);
  clear(block_, sizeof block_);
  clear(stack_, sizeof stack_);
  flags_ = 0;
  block_len_ = 0;
  blocks_compressed_ = 0;
  chunk_counter_ = 0;
  stack_len_ = 0;
}

void Blake3::reset() {
  std::memcpy(chunk_cv_, key_, sizeof chunk_cv_);
  clear(block_, sizeof block_);
  clear(stack_, std::size_t{stack_len_} * sizeof stack_[0]);
  block_len_ = 0;
  blocks_compressed_ = 0;
  chunk_counter_ = 0;
  stack_len_ = 0;
}

std::size_t Blake3::chunk_len() const {
  return std::size_t{blocks_compressed_} * kBlockLen + block_len_;
}

void Blake3::update(std::span<const std::uint8_t> input) {
  while (!input.empty()) {
    // More input follows, so a full chunk is not the last one.
    if (chunk_len() == kChunkLen) finish_chunk();
    if (chunk_len() == 0 && input.size() > kChunkLen) {
      // The largest power of two of whole chunks that leaves input to its
      // right and starts at a multiple of its own size, as the tree's shape
      // requires of a subtree.
      const std::size_t available = (input.size() - 1) / kChunkLen;
      std::size_t count = kMaxSubtreeChunks;
      while (count > available || (chunk_counter_ & (count - 1)) != 0) count >>= 1;
      hash_whole_chunks(input.first(count * kChunkLen), count);
      input = input.subspan(count * kChunkLen);
      continue;
    }
    const std::size_t take = std::min(input.size(), kChunkLen - chunk_len());
    absorb_into_chunk(input.first(take));
    input = input.subspan(take);
  }
}

// REQUIRES: input.size() <= kChunkLen - chunk_len(). The chunk's last block
// stays buffered: it gets the chunk-end flag, and the root flag if it ends
// the whole input.
void Blake3::absorb_into_chunk(std::span<const std::uint8_t> input) {
  while (!input.empty()) {
    if (block_len_ == kBlockLen) {
      compress_in_place(chunk_cv_, block_, kBlockLen, chunk_counter_,
                        flags_ | (blocks_compressed_ == 0 ? kChunkStart : 0));
      ++blocks_compressed_;
      block_len_ = 0;
    }
    const std::size_t take = std::min(input.size(), kBlockLen - block_len_);
    std::memcpy(block_ + block_len_, input.data(), take);
    block_len_ = static_cast<std::uint8_t>(block_len_ + take);
    input = input.subspan(take);
  }
}

// REQUIRES: the chunk is full and more input follows it.
void Blake3::finish_chunk() {
  compress_in_place(chunk_cv_, block_, kBlockLen, chunk_counter_,
                    flags_ | kChunkEnd | (blocks_compressed_ == 0 ? kChunkStart : 0));
  std::uint8_t cv[kOutLen];
  store_cv(chunk_cv_, cv);
  ++chunk_counter_;
  push_subtree(cv);
  std::memcpy(chunk_cv_, key_, sizeof chunk_cv_);
  clear(block_, sizeof block_);
  block_len_ = 0;
  blocks_compressed_ = 0;
}

// REQUIRES: the current chunk is empty; chunk_count is a power of two at most
// kMaxSubtreeChunks that divides chunk_counter_; more input follows.
void Blake3::hash_whole_chunks(std::span<const std::uint8_t> input, std::size_t chunk_count) {
  const HashManyFn hash_many = active_hash_many();
  const std::uint8_t* inputs[kMaxSubtreeChunks];
  std::uint8_t cvs[kMaxSubtreeChunks * kOutLen];
  std::uint8_t parents[kMaxSubtreeChunks / 2 * kOutLen];
  for (std::size_t i = 0; i < chunk_count; ++i) inputs[i] = input.data() + i * kChunkLen;
  hash_many(inputs, chunk_count, kBlocksPerChunk, key_, chunk_counter_, true, flags_, kChunkStart,
            kChunkEnd, cvs);
  // Two adjacent chaining values are the block of their parent.
  for (std::size_t n = chunk_count; n > 1; n /= 2) {
    for (std::size_t i = 0; i < n / 2; ++i) inputs[i] = cvs + i * kBlockLen;
    hash_many(inputs, n / 2, 1, key_, 0, false, flags_ | kParent, 0, 0, parents);
    std::memcpy(cvs, parents, n / 2 * kOutLen);
  }
  chunk_counter_ += chunk_count;
  push_subtree(cvs);
  clear(cvs, sizeof cvs);
  clear(parents, sizeof parents);
}

// Pushes the chaining value of a complete subtree that ends at
// chunk_counter_ and starts at a multiple of its own size, then merges siblings: the stack keeps
// one entry per set bit of chunk_counter_, each a subtree of that size.
void Blake3::push_subtree(const std::uint8_t cv[kOutLen]) {
  std::memcpy(stack_[stack_len_], cv, kOutLen);
  ++stack_len_;
  const auto target = static_cast<std::size_t>(std::popcount(chunk_counter_));
  while (stack_len_ > target) {
    std::uint32_t words[8];
    std::memcpy(words, key_, sizeof words);
    // The two top entries are adjacent in memory: together they are the
    // parent's block.
    compress_in_place(words, stack_[stack_len_ - 2], kBlockLen, 0, flags_ | kParent);
    --stack_len_;
    store_cv(words, stack_[stack_len_ - 1]);
  }
}

void Blake3::finalize(std::span<std::uint8_t> out) const { finalize_seek(0, out); }

void Blake3::finalize_seek(std::uint64_t position, std::span<std::uint8_t> out) const {
  Node node;
  std::memcpy(node.cv, chunk_cv_, sizeof node.cv);
  std::memcpy(node.block, block_, sizeof node.block);
  // Bytes past the end of a short last block are zero.
  std::memset(node.block + block_len_, 0, kBlockLen - block_len_);
  node.block_len = block_len_;
  node.counter = chunk_counter_;
  node.flags = flags_ | kChunkEnd | (blocks_compressed_ == 0 ? kChunkStart : 0);
  for (std::size_t i = stack_len_; i-- > 0;) {
    std::uint8_t right[kOutLen];
    node.chaining_value(right);
    std::memcpy(node.cv, key_, sizeof node.cv);
    std::memcpy(node.block, stack_[i], kOutLen);
    std::memcpy(node.block + kOutLen, right, kOutLen);
    node.block_len = kBlockLen;
    node.counter = 0;
    node.flags = flags_ | kParent;
  }
  // Each output block is the root compressed again under its own counter.
  std::uint8_t block_out[kBlockLen];
  std::uint64_t counter = position / kBlockLen;
  std::size_t skip = static_cast<std::size_t>(position % kBlockLen);
  while (!out.empty()) {
    compress_xof(node.cv, node.block, node.block_len, counter, node.flags | kRoot, block_out);
    const std::size_t take = std::min(out.size(), kBlockLen - skip);
    std::memcpy(out.data(), block_out + skip, take);
    out = out.subspan(take);
    skip = 0;
    ++counter;
  }
  clear(&node, sizeof node);
  clear(block_out, sizeof block_out);
}

void blake3_hash(std::span<const std::uint8_t> input, std::span<std::uint8_t> out) {
  Blake3 hasher;
  hasher.update(input);
  hasher.finalize(out);
}

void blake3_keyed_hash(std::span<const std::uint8_t, kBlake3KeySize> key,
                       std::span<const std::uint8_t> input, std::span<std::uint8_t> out) {
  Blake3 hasher = Blake3::keyed(key);
  hasher.update(input);
  hasher.finalize(out);
}

void blake3_derive_key(std::string_view context, std::span<const std::uint8_t> key_material,
                       std::span<std::uint8_t> out) {
  Blake3 hasher = Blake3::derive_key(context);
  hasher.update(key_material);
  hasher.finalize(out);
}

}  // namespace crypto
