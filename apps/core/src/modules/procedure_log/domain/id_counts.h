#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>

#include "crypto/uuid.h"
#include "modules/procedure_log/domain/entry_act.h"
#include "modules/procedure_log/domain/entry_surgery.h"
#include "modules/procedure_log/domain/id_hash.h"

// How often each catalog id occurs in a procedure's lists: what the entry,
// catalog, billing and backup services count. The maps are only looked up,
// never iterated in an order that matters. Pure functions; any thread.
namespace tavrel::core::procedure_log {

using IdCounts = std::unordered_map<crypto::Uuid, std::uint32_t, IdHash>;

// Each id of `ids` with its number of occurrences.
IdCounts count_ids(std::span<const crypto::Uuid> ids);

// The acts of each codification item.
IdCounts count_act_items(std::span<const EntryAct> acts);

// The surgeries of each surgery type.
IdCounts count_surgery_types(std::span<const EntrySurgery> surgeries);

}  // namespace tavrel::core::procedure_log
