#pragma once

#include <cstdint>

#include "ccam/domain/codes.h"

namespace ccam {

// A set of modifiers held in 36 bits: bit i is '0' + i for i 0 to 9 and
// 'A' + (i - 10) for i 10 to 35. A plain value.
class ModifierSet {
 public:
  ModifierSet() = default;
  // Keeps only bits 0 to 35 of `bits`.
  static ModifierSet from_bits(std::uint64_t bits) { return ModifierSet(bits & kMask); }

  std::uint64_t bits() const { return bits_; }
  bool empty() const { return bits_ == 0; }
  bool contains(ModifierCode m) const { return (bits_ >> m.bit()) & 1U; }
  void insert(ModifierCode m) { bits_ |= std::uint64_t{1} << m.bit(); }

  friend bool operator==(const ModifierSet&, const ModifierSet&) = default;

  static constexpr std::uint64_t kMask = (std::uint64_t{1} << 36) - 1;

 private:
  explicit ModifierSet(std::uint64_t bits) : bits_(bits) {}
  std::uint64_t bits_ = 0;
};

}  // namespace ccam
