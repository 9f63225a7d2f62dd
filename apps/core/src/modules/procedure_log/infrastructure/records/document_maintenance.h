// Maintenance of the four documents whose content the erase service can
// erase (entries, templates, catalogs, profile): whether none of them is
// switching to a newer generation received from a peer, and rebuilding
// them without their history.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/documents/document_handle.h"
#include "foundation/records/record_edits.h"

namespace tavrel::core::procedure_log {

// Values frozen (they cross the services' interfaces).
enum class ErasableDocument : std::uint8_t {
  entries = 0,
  templates = 1,
  catalogs = 2,
  profile = 3,
};

// Thread rules: any thread; one document mutex at a time.
class DocumentMaintenance {
 public:
  // The handles of procedure_log.entries, .templates, .catalogs and
  // .profile, in the order of ErasableDocument.
  explicit DocumentMaintenance(std::array<DocumentHandle, 4> handles)
      : handles_(std::move(handles)) {}

  // True when no listed document holds a staged copy (true for an empty
  // list); stops at the first unsettled one. A snapshot: a copy may appear
  // right after it looked.
  bool is_settled(const std::vector<ErasableDocument>& kinds) const;

  // Rebuilds each listed document in turn under a new generation; the first
  // failure ends the call with its text (earlier ones stay rebuilt).
  StoreResult<void> rebuild(const std::vector<ErasableDocument>& kinds) const;

 private:
  const DocumentHandle& handle(ErasableDocument kind) const {
    return handles_[static_cast<std::size_t>(kind) % handles_.size()];
  }

  const std::array<DocumentHandle, 4> handles_;
};

}  // namespace tavrel::core::procedure_log
