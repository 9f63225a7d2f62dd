// The procedure entries of the document `procedure_log.entries`, behind
// five operations: every entry (cached by the document's heads), one entry,
// save one or several, remove several. Each effective write is one change,
// persisted as one chunk and announced once as a local edit.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "crypto/uuid.h"
#include "foundation/documents/document_handle.h"
#include "foundation/records/record_edits.h"
#include "modules/procedure_log/domain/procedure_entry.h"

namespace tavrel::core::procedure_log {

// Callers hold the store as a shared object; every operation may be called
// from any thread. Errors are texts (record_edits.h).
class ProcedureRecords {
 public:
  using List = std::shared_ptr<const std::vector<ProcedureEntry>>;

  virtual ~ProcedureRecords() = default;
  // Every entry in root-key order; the same shared list as long as the
  // document's heads do not move. The list is immutable.
  virtual StoreResult<List> all() = 0;
  // The entry under `id`; none when the document holds no readable one.
  virtual StoreResult<std::optional<ProcedureEntry>> get(const crypto::Uuid& id) = 0;
  virtual StoreResult<void> save(const ProcedureEntry& entry) = 0;
  // All or nothing: a failure leaves none of the list written.
  virtual StoreResult<void> save_all(const std::vector<ProcedureEntry>& entries) = 0;
  // Removes whole records; ids without one are skipped.
  virtual StoreResult<void> delete_all(const std::vector<crypto::Uuid>& ids) = 0;

  // Changes stored entries in place: in one transaction under the
  // document's mutex, reads each entry of `ids` as it is stored now (ids
  // without a readable entry are skipped), applies `change` to it, and writes
  // those for which `change` gives true, field by field, so that what
  // another writer stored meanwhile in a field the change leaves alone stays.
  // Gives the written entries in the order of `ids`; one local edit is
  // announced when something was written. All or nothing.
  using EntryChange = std::function<bool(ProcedureEntry&)>;
  virtual StoreResult<std::vector<ProcedureEntry>> update(const std::vector<crypto::Uuid>& ids,
                                                          const EntryChange& change) = 0;
};

// The store over `handle` (the entries document), with an empty cache.
std::shared_ptr<ProcedureRecords> make_procedure_records(DocumentHandle handle);

// How many times the stores of this process decoded their entry list in
// full (a first read, another history, changes that cannot be followed);
// for benchmarks and tests.
std::uint64_t entry_list_full_decodes();

// Every readable entry of `doc`, in root-key order. The caller holds the
// document's mutex.
Expected<std::vector<ProcedureEntry>, DocumentError> read_all_entries(const crdt::Document& doc);

}  // namespace tavrel::core::procedure_log
