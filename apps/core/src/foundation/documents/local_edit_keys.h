#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "crdt/document.h"
#include "crdt/ids.h"

namespace tavrel::core {

// An inclusive range of operation counters.
struct OpCounterRange {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
};

// Whether `id` was made by `actor` with a counter inside one of `ranges`.
bool op_in_ranges(const crdt::OpId& id, const crdt::ActorId& actor,
                  std::span<const OpCounterRange> ranges);

// The keys of `keys` (root-map keys of `doc`), in their order, whose current
// value was put (or, for an object, created) by an operation of `actor` with
// a counter inside one of `ranges`. Keys with no value, another actor or a
// counter outside every range are skipped. Never fails: a key the document
// cannot read is skipped.
// Thread rules: the document's (the caller holds its mutex).
std::vector<std::string> local_edit_keys(std::span<const std::string> keys,
                                         const crdt::Document& doc, const crdt::ActorId& actor,
                                         std::span<const OpCounterRange> ranges);

}  // namespace tavrel::core
