/*
 * Builds the core's process-wide state and publishes it through one atomic pointer. Opening works
 * on a private object, so a failure to make the directory or open the database leaves the global
 * pointer untouched. Installing swaps that object in with a compare-and-exchange, and readers load
 * the pointer with acquire ordering, so they see its fields fully written. Session lookups go
 * through the same pointer and then the session slot.
 */
#include "interop/core_state.h"

#include <atomic>
#include <system_error>
#include <utility>

#include "foundation/storage/private_directory.h"
#include "foundation/sync/transport/lan_transport.h"

namespace tavrel::core {
namespace {

// Filled once, never emptied; the state it points to is never freed.
std::atomic<CoreState*> global_state{nullptr};

}  // namespace

Expected<std::unique_ptr<CoreState>, ServiceError> open_core_state(
    const CoreConfig& config, std::shared_ptr<const Clock> clock,
    std::shared_ptr<SharedRuntime> runtime) {
  const std::filesystem::path data_dir(config.data_dir);
  // An empty text names the current directory: nothing to create, and its
  // mode is not ours to change.
  if (!data_dir.empty()) {
    const std::error_code failure = create_private_directory(data_dir);
    if (failure) return make_unexpected(ServiceError::data_directory(failure.message()));
  }
  // With an empty data directory the joined path is just the file name, relative to the current
  // directory.
  auto database = open_database(data_dir / kDatabaseFileName);
  if (!database) return make_unexpected(ServiceError::storage(std::move(database).error()));

  auto state = std::make_unique<CoreState>();
  state->runtime = std::move(runtime);
  state->data_dir = data_dir;
  state->platform = config.platform;
  state->device_name = config.device_name;
  state->transports.push_back(
      std::make_shared<const LanTransport>(std::array<std::uint8_t, 4>{0, 0, 0, 0}));
  state->slot_costs = kNewSlotCosts;
  state->database = *database;
  // The clock is copied here and moved on the next line; swapping the two would leave the vault
  // store with a null clock.
  state->vault_store = VaultStore{*database, clock, state->slot_costs};
  state->device_context = DeviceContext{*database, std::move(clock)};
  return state;
}

CoreState* core_state() { return global_state.load(std::memory_order_acquire); }

CoreState& install_core_state(std::unique_ptr<CoreState> state) {
  CoreState* expected = nullptr;
  CoreState* candidate = state.get();
  // The first caller wins. On failure the exchange writes the winner's pointer into `expected`,
  // and the losing state is destroyed with its unique_ptr.
  if (global_state.compare_exchange_strong(expected, candidate, std::memory_order_acq_rel,
                                           std::memory_order_acquire)) {
    (void)state.release();
    return *candidate;
  }
  return *expected;
}

Expected<std::shared_ptr<Session>, CoreError> current_session() {
  CoreState* state = core_state();
  if (state == nullptr) return make_unexpected(not_initialized_error());
  std::shared_ptr<Session> session = state->session.current();
  if (!session) return make_unexpected(core_error(CoreErrorCode::locked));
  return session;
}

}  // namespace tavrel::core
