#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "crypto/uuid.h"
#include "foundation/time/utc_time.h"
#include "modules/procedure_log/domain/domain_enumerations.h"
#include "modules/procedure_log/domain/entry_act.h"
#include "modules/procedure_log/domain/entry_surgery.h"

namespace tavrel::core::procedure_log {

// One stored procedure template: a named, reusable part of a procedure's
// content. A default-made template is what an empty stored map reads as.
// Plain value type.
struct TemplateEntry {
  crypto::Uuid id;
  // May be empty.
  std::string name;
  std::vector<crypto::Uuid> tags;
  std::vector<crypto::Uuid> pathologies;
  std::optional<Laterality> laterality;
  std::vector<EntrySurgery> surgery_types;
  std::optional<crypto::Uuid> laboratory;
  std::vector<EntryAct> acts;
  // Euro cents.
  std::optional<std::int64_t> over_fee;
  // Stored to the millisecond.
  UtcTime created_at{};

  friend bool operator==(const TemplateEntry&, const TemplateEntry&) = default;
};

}  // namespace tavrel::core::procedure_log
