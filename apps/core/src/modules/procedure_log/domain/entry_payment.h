#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "crypto/uuid.h"
#include "modules/procedure_log/domain/calendar_date.h"
#include "modules/procedure_log/domain/domain_enumerations.h"

namespace tavrel::core::procedure_log {

// One payment received for a procedure. Plain value type.
struct EntryPayment {
  crypto::Uuid id;
  CalendarDate date = kEpochDate;
  std::string reference;
  // Euro cents.
  std::int64_t amount_cents = 0;
  std::optional<PaymentKind> kind;

  friend bool operator==(const EntryPayment&, const EntryPayment&) = default;
};

// The name the procedure content uses for the same record.
using Payment = EntryPayment;

}  // namespace tavrel::core::procedure_log
