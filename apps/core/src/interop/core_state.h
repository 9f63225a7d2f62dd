#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "expected/expected.h"
#include "foundation/errors/core_error.h"
#include "foundation/storage/database.h"
#include "foundation/sync/link_end_observer.h"
#include "foundation/sync/transport/sync_transport.h"
#include "foundation/time/clock.h"
#include "foundation/vault/slot_costs.h"
#include "foundation/vault/vault_store.h"
#include "interop/device_context.h"
#include "interop/service_error.h"
#include "interop/session_slot.h"
#include "interop/shared_runtime.h"

namespace tavrel::core {

// What the core is started with (a bridge record, fields in this order).
struct CoreConfig {
  // The directory of the database file; created with its missing parents.
  std::string data_dir;
  // The platform name ("linux", "windows", ...).
  std::string platform;
  // This device's display name.
  std::string device_name;
};

// The process-wide state of the core. Made once by app::init_core and never
// torn down. Every field is fixed after construction except the session
// slot, which has its own lock.
// Thread rules: any thread may read it; `session` is the only mutable part.
struct CoreState {
  std::shared_ptr<SharedRuntime> runtime;
  std::filesystem::path data_dir;
  std::string platform;
  std::string device_name;
  // Always exactly one LanTransport on 0.0.0.0.
  std::vector<std::shared_ptr<const SyncTransport>> transports;
  // Handed to every session's engine; none in the application (a test
  // program running a device sets it to see its links end).
  LinkEndObserver link_ended;
  SlotCosts slot_costs;
  std::shared_ptr<Database> database;
  VaultStore vault_store;
  DeviceContext device_context;
  SessionSlot session;
};

// Creates the data directory, opens or creates the database file in it and
// assembles a state with an empty session slot. Errors: the data-directory
// kind with the system's message when the directory cannot be made; the
// storage kind carrying the database failure.
Expected<std::unique_ptr<CoreState>, ServiceError> open_core_state(
    const CoreConfig& config, std::shared_ptr<const Clock> clock,
    std::shared_ptr<SharedRuntime> runtime);

// The global state, or null before the first successful app::init_core. One
// atomic read with acquire ordering; the state is never freed.
CoreState* core_state();

// Puts `state` into the global cell unless it is filled already, in which
// case `state` is dropped. Gives the state the cell holds.
CoreState& install_core_state(std::unique_ptr<CoreState> state);

// The prologue of every operation on unlocked data: a new reference to the
// current Session, which the caller keeps for the whole operation. Errors:
// notInitialized before app::init_core, locked when no session is installed
// (both without counters or detail).
Expected<std::shared_ptr<Session>, CoreError> current_session();

}  // namespace tavrel::core
