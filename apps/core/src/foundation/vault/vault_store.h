#pragma once

#include <memory>

#include "foundation/storage/database.h"
#include "foundation/time/clock.h"
#include "foundation/vault/slot_costs.h"

namespace tavrel::core {

// What every vault operation works on: the shared Database, the shared
// Clock and the costs for new key slots. Plain record; its members are
// shared handles, safe to use from any thread.
struct VaultStore {
  std::shared_ptr<Database> database;
  std::shared_ptr<const Clock> clock;
  SlotCosts slot_costs;
};

}  // namespace tavrel::core
