#pragma once

#include <optional>

#include "crypto/uuid.h"
#include "foundation/time/utc_time.h"
#include "modules/procedure_log/domain/entry_content.h"

namespace tavrel::core::procedure_log {

// One stored procedure: its id, its content and its time stamps. A
// default-made entry has the nil id, the default content and both times at
// 1970-01-01T00:00:00Z, the values an entry whose stamps cannot be read takes.
// Plain value type.
struct ProcedureEntry {
  crypto::Uuid id;
  EntryContent content;
  // Set when the entry is first stored; never changed afterwards.
  UtcTime created_at{};
  // Set at every stored change of the content and when a deletion mark is
  // removed.
  UtcTime updated_at{};
  // The deletion mark: present while the procedure is deleted (it can be
  // restored).
  std::optional<UtcTime> deleted_at;

  friend bool operator==(const ProcedureEntry&, const ProcedureEntry&) = default;
};

}  // namespace tavrel::core::procedure_log
