// The SHA-256 of a chunk (its type and length, then its body): every change
// made, loaded or received is hashed, and every chunk read is checked, so a
// processor's SHA instructions are used when it has them; otherwise the
// hash is crypto::Sha256's. Both give the same digest.
#pragma once

#include <cstdint>
#include <span>

#include "crdt/ids.h"

namespace crdt {

// The implementations of the hash.
enum class Sha256Engine {
  kPortable,      // crypto::Sha256
  kInstructions,  // x86-64 SHA extensions with SSSE3 and SSE4.1
};

// The digest of `head` followed by `body`, on chunk_sha256_engine().
ChangeHash chunk_sha256(std::span<const std::uint8_t> head, std::span<const std::uint8_t> body);

// The same on a chosen engine; kInstructions runs kPortable on a processor
// without the instructions.
ChangeHash chunk_sha256_on(Sha256Engine engine, std::span<const std::uint8_t> head,
                           std::span<const std::uint8_t> body);

// The engine chunk_sha256() runs on: decided once, from the processor.
Sha256Engine chunk_sha256_engine();

// The processor's CPUID answers the choice rests on: the highest basic leaf,
// leaf 1's ECX and leaf 7 (subleaf 0)'s EBX.
struct CpuidFeatures {
  std::uint32_t max_leaf = 0;
  std::uint32_t leaf1_ecx = 0;
  std::uint32_t leaf7_ebx = 0;
};

// Whether those answers allow the instructions engine: leaf 7 exists and
// reports SHA (EBX bit 29), and leaf 1 reports SSSE3 and SSE4.1 (ECX bits 9
// and 19), which the block function also uses.
bool sha_instructions_usable(const CpuidFeatures& cpu);

}  // namespace crdt
