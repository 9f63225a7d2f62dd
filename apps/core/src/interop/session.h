// The unlocked session and its opening. A Session is the one object through
// which every operation on unlocked data reaches the sealed store, the six
// named documents, the procedure-log services and the sync engine. Opening
// runs, in order: compaction, the advance of the session epoch, the storage
// key and sealed store, the six documents, the sync identity, this device's
// record in `system`, the sync keys, the record stores, the procedure-log
// services, the sync engine, and the installation in the session slot.
#pragma once

#include <memory>

#include "expected/expected.h"
#include "foundation/documents/document_registry.h"
#include "foundation/records/device_registry.h"
#include "foundation/storage/sealed_store.h"
#include "foundation/sync/sync_engine.h"
#include "foundation/vault/vault_key.h"
#include "foundation/vault/vault_record.h"
#include "interop/service_error.h"
#include "modules/procedure_log/application/procedure_log_services.h"
#include "tavrel_shared/ids/device_id.h"

namespace tavrel::core {

struct CoreState;

// Reached through a shared handle; an operation keeps its own handle until
// it ends, so a replaced or removed session lives on until its last holder
// drops it. Every store clone inside wipes its key copy when released.
// Thread rules: immutable once installed; any thread. The last holder must
// hold no document's mutex when it drops its handle.
class Session {
 public:
  // Writes once more what the documents hold beyond the store (changes it
  // refused), on the thread that drops the last handle.
  ~Session();

  // Carries the database identity that this opening moved the file to; a
  // write through it is refused once a later opening (or a re-keying,
  // clearing or wiping) moved the identity again.
  SealedStore store;
  std::shared_ptr<const DocumentRegistry> documents;
  DeviceRegistry devices;
  std::shared_ptr<const procedure_log::ProcedureLogServices> services;
  std::shared_ptr<SyncEngine> sync;
  // The 16-byte vault id of the device's vault record.
  ids::DeviceId device_id;
};

// Opens a session over `state`'s database from `master_key` and `vault_id`,
// and installs it in the session slot, replacing (and dropping) any installed
// one. `master_key` is wiped before the call returns.
//
// Before the documents are loaded it advances the database identity in a
// write transaction of its own, so every store made before (an older
// session's) is refused from then on.
//
// Errors (the slot is left unchanged; what earlier steps wrote stays):
//   storage: the identity advance failed, or another opening advanced the
//     identity meanwhile (resealed); the sync identity could not be read or
//     written;
//   document: a document could not be loaded or opened, or this device's
//     record could not be written.
// Stops the process when the reminder rules compiled into the core do not
// parse.
// Thread rules: any worker thread; holds the slot's write lock only to swap
// its content.
Expected<void, ServiceError> open_session(CoreState& state, vault::MasterKey master_key,
                                          const vault::VaultId& vault_id);

// Writes once more what the installed session's documents hold beyond the
// store (changes it refused), announcing nothing: the process is ending
// with the session open (the host's shutdown; the exit handlers, where it
// is registered by the first opening). Nothing without a core state or a
// session. Thread rules: any thread that holds no document's mutex.
void write_unsaved_changes_at_end();

}  // namespace tavrel::core
