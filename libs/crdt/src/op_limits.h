// Bounds on decoded sizes, so that forged counts and runs cannot make the
// engine allocate or loop without end.
#pragma once

#include <cstddef>
#include <cstdint>

namespace crdt {

// Operations (and predecessor or successor references) in one chunk.
inline constexpr std::size_t kMaxOpsPerChunk = std::size_t{1} << 23;
// A document chunk may hold more: up to kOpsPerDocumentByte for each byte of
// it, to kMaxOpsPerDocument. A logbook's entries document holds about one op
// per byte (0.8 after twenty thousand procedures, 12 million ops), so what
// the engine saves loads again as the years add up, while a small chunk
// still claims no more than the fixed bound.
inline constexpr std::size_t kOpsPerDocumentByte = 8;
inline constexpr std::size_t kMaxOpsPerDocument = std::size_t{1} << 26;

// The bound on operations (and on successor references) in a document chunk
// of `bytes` bytes.
constexpr std::size_t max_document_ops(std::size_t bytes) {
  if (bytes >= kMaxOpsPerDocument / kOpsPerDocumentByte) return kMaxOpsPerDocument;
  return bytes * kOpsPerDocumentByte > kMaxOpsPerChunk ? bytes * kOpsPerDocumentByte
                                                       : kMaxOpsPerChunk;
}
// Changes in one document chunk.
inline constexpr std::size_t kMaxChangesPerChunk = std::size_t{1} << 22;

// Op counters: the reference engine refuses counters beyond 32 bits.
inline constexpr std::uint64_t kMaxCounter = 0xffffffffu;

}  // namespace crdt
