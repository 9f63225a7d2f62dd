/*
 * Serves the attention list and the payment delay it depends on. Both attention calls load the
 * pricing inputs and the delay, build a pricer from them and pass it on with today's date,
 * stopping at the first failure. They then move the catalogs into the result, so a caller can
 * label rows without loading them again.
 */
#include "modules/procedure_log/application/attention_services.h"

#include <utility>

#include "modules/procedure_log/application/catalog_values.h"
#include "modules/procedure_log/application/procedure_log_services.h"
#include "modules/procedure_log/application/procedure_pricing.h"

namespace tavrel::core::procedure_log {

Expected<std::uint16_t, ProcedureLogError> payment_delay(const ProcedureLogServices& services) {
  auto days = services.stores.profile->payment_delay_days();
  if (!days) return make_unexpected(catalog_storage_failure(std::move(days).error()));
  return *days;
}

Expected<std::uint16_t, ProcedureLogError> store_payment_delay(const ProcedureLogServices& services,
                                                               std::uint16_t days) {
  // Checked before the store is touched, so a refused value leaves the old delay in place. 365 is
  // accepted and 366 is not; 0 passes too.
  if (days > kMaxPaymentDelay) {
    return make_unexpected(ProcedureLogError::validation(ValidationError::kPaymentDelay));
  }
  if (auto stored = services.stores.profile->set_payment_delay_days(days); !stored) {
    return make_unexpected(catalog_storage_failure(std::move(stored).error()));
  }
  // Returns what the store now reads rather than echoing the argument, so a failed read is
  // reported even though the write succeeded.
  return payment_delay(services);
}

Expected<AttentionPage, ProcedureLogError> collect_attention(const ProcedureLogServices& services,
                                                             AttentionFilter filter,
                                                             bool keep_rows) {
  auto inputs = load_pricing_inputs(services);
  if (!inputs) return make_unexpected(std::move(inputs).error());
  auto delay = payment_delay(services);
  if (!delay) return make_unexpected(std::move(delay).error());
  auto entries = services.stores.procedures->all();
  if (!entries) return make_unexpected(catalog_storage_failure(std::move(entries).error()));
  const CalendarDate today = services.clock->today();
  const EntryPricer pricer = entry_pricer(services, *inputs);
  // Must run before the return below moves the catalogs out of inputs, from which the pricer was
  // built.
  AttentionListing listing = attention_listing(**entries, pricer, filter, *delay, today, keep_rows);
  const bool profile_set = inputs->profile.has_value();
  return AttentionPage{std::move(listing), profile_set, std::move(inputs->catalogs), today};
}

Expected<std::optional<ProcedureAttention>, ProcedureLogError> attention_for_procedure(
    const ProcedureLogServices& services, const crypto::Uuid& id) {
  auto entry = services.stores.procedures->get(id);
  if (!entry) return make_unexpected(catalog_storage_failure(std::move(entry).error()));
  // Settled before the pricing inputs are loaded, so an unknown or deleted procedure costs a
  // single read and cannot fail on the later ones. This is a success holding none, not an error.
  if (!*entry || (*entry)->deleted_at) return std::optional<ProcedureAttention>();
  auto inputs = load_pricing_inputs(services);
  if (!inputs) return make_unexpected(std::move(inputs).error());
  auto delay = payment_delay(services);
  if (!delay) return make_unexpected(std::move(delay).error());
  const CalendarDate today = services.clock->today();
  // The entry is moved into the row and must not be read afterwards; the catalogs move only once
  // the pricing is done.
  AttentionRow row =
      entry_attention(std::move(**entry), entry_pricer(services, *inputs), *delay, today);
  return std::optional<ProcedureAttention>(
      ProcedureAttention{std::move(row), std::move(inputs->catalogs), today});
}

}  // namespace tavrel::core::procedure_log
