#include "interop/session.h"

#include <cstdlib>
#include <mutex>
#include <utility>

#include "foundation/documents/device_actors.h"
#include "foundation/documents/received_changes.h"
#include "foundation/documents/unsaved_changes.h"
#include "foundation/storage/storage_key.h"
#include "foundation/sync/sync_keys.h"
#include "interop/core_state.h"
#include "interop/shared_runtime.h"

namespace tavrel::core {

namespace {

// Serialises the last check of the session epoch with the installation, so
// that of two openings racing to the slot the older one can never be put in
// after the newer.
std::mutex& installation_lock() {
  static std::mutex lock;
  return lock;
}

// Moves the database identity on by one in a write transaction of its own
// and gives the identity the file is now at. From then on every store made
// earlier is refused on its next write.
Expected<std::uint64_t, StorageError> advance_session_epoch(Database& database) {
  auto transaction = database.begin_write();
  if (!transaction) return make_unexpected(std::move(transaction).error());
  transaction->advance_identity();
  const std::uint64_t epoch = transaction->identity();
  TAVREL_TRY(transaction->commit());
  return epoch;
}

// The core state outlives every session and the process may end with one
// still installed (a host that just exits): its exit handlers write once
// more what the store refused. They run on the exiting thread while the
// others still run; each document is taken under its own mutex as any
// writer takes it.
void watch_exit_for_unsaved_changes() {
  static std::once_flag registered;
  std::call_once(registered, [] { (void)std::atexit(&write_unsaved_changes_at_end); });
}

ids::DeviceId device_id_of(const vault::VaultId& vault_id) {
  ids::DeviceId::Bytes bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = vault_id[i];
  return ids::DeviceId(bytes);
}

Expected<std::shared_ptr<Session>, ServiceError> build_session(CoreState& state,
                                                               const vault::MasterKey& master_key,
                                                               const ids::DeviceId& device_id) {
  const std::shared_ptr<const Clock>& clock = state.device_context.clock;

  compact_database(*state.database);

  auto epoch = advance_session_epoch(*state.database);
  if (!epoch) return make_unexpected(ServiceError::storage(std::move(epoch).error()));

  SealedStore store(state.database, derive_storage_key(master_key.span()));
  // Another opening (or a clearing) moved the identity between the advance
  // and the store: this store is already outdated.
  if (store.identity() != *epoch) {
    return make_unexpected(ServiceError::storage(StorageError::resealed()));
  }

  // The shipped nomenclature is decoded beside the documents' load.
  std::shared_ptr<procedure_log::CcamReference> reference =
      procedure_log::open_reference_loading(store.clone());

  // A new actor for every opening, so that a copy of this data folder never
  // writes under an actor and sequence number this device used elsewhere.
  auto actor = draw_session_actor(device_id);
  if (!actor) return make_unexpected(ServiceError::document(std::move(actor).error()));
  auto registry = open_document_registry(kSessionDocuments, store, *actor);
  if (!registry) return make_unexpected(ServiceError::document(std::move(registry).error()));
  auto documents = std::make_shared<const DocumentRegistry>(std::move(*registry));

  auto identity = load_sync_identity(store);
  if (!identity) return make_unexpected(ServiceError::storage(std::move(identity).error()));
  auto signing_key = std::make_shared<const DeviceSigningKey>(std::move(*identity));

  DeviceRegistry devices{require_document(*documents, kSystemDocument), clock};
  const ids::DeviceKey device_key(signing_key->public_key());
  auto registered =
      register_device(devices, device_id, device_key, state.device_name, state.platform);
  if (!registered) return make_unexpected(ServiceError::document(std::move(registered).error()));

  SyncKeys sync_keys = derive_sync_keys(master_key.span());

  procedure_log::ProcedureLogStores stores =
      procedure_log::open_procedure_log_documents(*documents);

  auto services = std::make_shared<const procedure_log::ProcedureLogServices>(
      procedure_log::assemble_procedure_log_services(std::move(stores), std::move(reference),
                                                     clock));

  std::shared_ptr<SyncEngine> engine = start_sync_engine(
      state.runtime ? &state.runtime->io_context() : nullptr,
      SyncEngineInputs{state.transports, signing_key, std::move(sync_keys), documents, devices,
                       store.clone(), store.clone(), device_id, nullptr, state.link_ended});

  // Built in place: a Session cannot be moved.
  return std::shared_ptr<Session>(new Session{std::move(store), std::move(documents),
                                              std::move(devices), std::move(services),
                                              std::move(engine), device_id});
}

}  // namespace

Session::~Session() {
  if (documents) (void)write_unsaved_documents(*documents);
}

void write_unsaved_changes_at_end() {
  CoreState* state = core_state();
  if (state == nullptr) return;
  if (std::shared_ptr<Session> session = state->session.current()) {
    (void)write_unsaved_documents(*session->documents, MergeNotice::kSilent);
  }
}

Expected<void, ServiceError> open_session(CoreState& state, vault::MasterKey master_key,
                                          const vault::VaultId& vault_id) {
  auto session = [&] {
    // The key is wiped when this scope ends, before the session is installed
    // or the failure returned.
    const vault::MasterKey key = std::move(master_key);
    return build_session(state, key, device_id_of(vault_id));
  }();
  if (!session) return make_unexpected(std::move(session).error());

  std::lock_guard<std::mutex> installing(installation_lock());
  // A newer opening moved the epoch since: its session (or none, after a
  // clearing) is the one to keep.
  if ((*session)->store.identity() != state.database->identity()) {
    return make_unexpected(ServiceError::storage(StorageError::resealed()));
  }
  watch_exit_for_unsaved_changes();
  state.session.install(std::move(*session));
  return {};
}

}  // namespace tavrel::core
