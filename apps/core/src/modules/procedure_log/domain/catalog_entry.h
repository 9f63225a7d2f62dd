#pragma once

#include <optional>
#include <string>
#include <vector>

#include "crypto/uuid.h"
#include "foundation/time/utc_time.h"
#include "modules/procedure_log/domain/domain_enumerations.h"

namespace tavrel::core::procedure_log {

// One stored catalog item of any of the six kinds. Plain value type.
struct CatalogEntry {
  crypto::Uuid id;
  CatalogKind kind = CatalogKind::pathology;
  // May be empty.
  std::string label;
  std::optional<std::string> code;
  // The acts linked to a surgery type.
  std::vector<crypto::Uuid> act_ids;
  std::optional<TagColor> color;
  bool archived = false;
  // Stored to the millisecond; set by the first save, never changed.
  UtcTime created_at{};

  friend bool operator==(const CatalogEntry&, const CatalogEntry&) = default;
};

}  // namespace tavrel::core::procedure_log
