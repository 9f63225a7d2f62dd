#pragma once

#include <optional>

#include "crypto/uuid.h"
#include "modules/procedure_log/domain/domain_enumerations.h"

namespace tavrel::core::procedure_log {

// One surgery type performed in a procedure. Plain value type.
struct EntrySurgery {
  // The surgery-type catalog item.
  crypto::Uuid surgery_type_id;
  std::optional<LimbSide> side;

  friend bool operator==(const EntrySurgery&, const EntrySurgery&) = default;
};

// The name the procedure content uses for the same record.
using SurgeryRef = EntrySurgery;

}  // namespace tavrel::core::procedure_log
