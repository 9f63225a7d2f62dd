#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "crdt/document.h"
#include "crdt/ids.h"

namespace tavrel::core {

// An inclusive range of the operation counters of one actor.
struct OpCounterRange {
  crdt::ActorId actor;
  std::uint64_t start = 0;
  std::uint64_t end = 0;
};

// Whether `id` was made by the actor of one of `ranges` with a counter
// inside it.
bool op_in_ranges(const crdt::OpId& id, std::span<const OpCounterRange> ranges);

// The keys of `keys` (root-map keys of `doc`), in their order, whose current
// value was put (or, for an object, created) by an operation inside one of
// `ranges`. Keys with no value, or put by an operation outside every range,
// are skipped. Never fails: a key the document
// cannot read is skipped.
// Thread rules: the document's (the caller holds its mutex).
std::vector<std::string> local_edit_keys(std::span<const std::string> keys,
                                         const crdt::Document& doc,
                                         std::span<const OpCounterRange> ranges);

}  // namespace tavrel::core
