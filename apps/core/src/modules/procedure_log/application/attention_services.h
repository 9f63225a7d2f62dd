// The to-do list of a session: the listing of every stored procedure with
// its counters, the row of one procedure, and the payment delay setting of
// the profile document. Each call reads the procedures, the catalogs, the
// billing profile and the delay once and prices every procedure it looks
// at; only the delay update writes.
// Thread rules: any worker thread; several at a time.
#pragma once

#include <cstdint>
#include <optional>

#include "crypto/uuid.h"
#include "expected/expected.h"
#include "modules/procedure_log/domain/attention_listing.h"
#include "modules/procedure_log/domain/catalog_index.h"
#include "modules/procedure_log/errors/procedure_log_error.h"

namespace tavrel::core::procedure_log {

struct ProcedureLogServices;

// The largest payment delay an update accepts, in days.
inline constexpr std::uint16_t kMaxPaymentDelay = 365;

// A listing with what turns its rows into records: the index they were
// priced with and the day their items were computed for.
struct AttentionPage {
  AttentionListing listing;
  // A billing profile is stored.
  bool profile_set = false;
  CatalogIndex catalogs;
  CalendarDate today = kEpochDate;
};

// `keep_rows` false: the counters alone. Errors: storage.
Expected<AttentionPage, ProcedureLogError> collect_attention(const ProcedureLogServices& services,
                                                             AttentionFilter filter,
                                                             bool keep_rows = true);

struct ProcedureAttention {
  AttentionRow row;
  CatalogIndex catalogs;
  CalendarDate today = kEpochDate;
};

// None for an unknown or deleted procedure; otherwise its row, even without
// any item. Errors: storage.
Expected<std::optional<ProcedureAttention>, ProcedureLogError> attention_for_procedure(
    const ProcedureLogServices& services, const crypto::Uuid& id);

// The stored delay (15 when none or an unreadable one is stored).
// Errors: storage.
Expected<std::uint16_t, ProcedureLogError> payment_delay(const ProcedureLogServices& services);
// Stores `days`, then reads it back. Errors: validation kPaymentDelay above
// kMaxPaymentDelay (nothing stored); storage.
Expected<std::uint16_t, ProcedureLogError> store_payment_delay(const ProcedureLogServices& services,
                                                               std::uint16_t days);

}  // namespace tavrel::core::procedure_log
