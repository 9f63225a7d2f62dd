// Identifiers of the document model: actors, change hashes and operation
// ids (a counter and the actor that made the operation). An object is named
// by the id of the operation that created it; the root map has counter 0.
//
// Thread rules: plain values.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace crdt {

// An actor id: any byte string (16 bytes for a device).
using ActorId = std::vector<std::uint8_t>;

// SHA-256 of a change chunk (its type, length and contents).
using ChangeHash = std::array<std::uint8_t, 32>;

// The id of an operation, or of the object it created. Ordered as the
// reference engine orders them: by counter, then actor bytes.
struct OpId {
  std::uint64_t counter = 0;
  ActorId actor;

  bool is_root() const { return counter == 0; }
  static OpId root() { return {}; }
  // "_root", or "<counter>@<actor in lower-case hex>".
  std::string to_string() const;
  // Parses to_string()'s form; none when malformed.
  static std::optional<OpId> parse(std::string_view text);

  friend bool operator==(const OpId&, const OpId&) = default;
  friend std::strong_ordering operator<=>(const OpId& a, const OpId& b) {
    if (auto c = a.counter <=> b.counter; c != 0) return c;
    return a.actor <=> b.actor;
  }
};

// Object ids are the ids of the creating operation.
using ObjId = OpId;

std::string to_hex(const std::uint8_t* data, std::size_t size);
inline std::string to_hex(const ActorId& a) { return to_hex(a.data(), a.size()); }
inline std::string to_hex(const ChangeHash& h) { return to_hex(h.data(), h.size()); }
// Lower- or upper-case hex; none when malformed.
std::optional<std::vector<std::uint8_t>> from_hex(std::string_view hex);

}  // namespace crdt
