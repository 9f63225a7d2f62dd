#include "api/attention.h"

#include <utility>

#include "api/session_services.h"
#include "modules/procedure_log/application/procedure_log_services.h"

namespace tavrel::core::attention {

using api::converted;
using api::parse_id;
using api::session_services;

namespace {

Expected<PaymentDelayState, CoreError> delay_state(
    Expected<std::uint16_t, procedure_log::ProcedureLogError> days) {
  if (!days) return make_unexpected(core_error_from_procedure_log(std::move(days).error()));
  return PaymentDelayState{*days, procedure_log::kMaxPaymentDelay};
}

}  // namespace

Expected<procedure_log::AttentionPage, CoreError> list_attention(
    procedure_log::AttentionFilter filter) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  return converted(procedure_log::collect_attention(**services, filter));
}

Expected<procedure_log::AttentionCounts, CoreError> attention_counts() {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  auto page =
      procedure_log::collect_attention(**services, procedure_log::AttentionFilter::all, false);
  if (!page) return make_unexpected(core_error_from_procedure_log(std::move(page).error()));
  return page->listing.counts;
}

Expected<std::optional<procedure_log::ProcedureAttention>, CoreError> procedure_attention(
    const std::string& procedure_id) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  const auto id = parse_id(procedure_id);
  if (!id) return make_unexpected(id.error());
  return converted(procedure_log::attention_for_procedure(**services, *id));
}

Expected<PaymentDelayState, CoreError> attention_payment_delay() {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  return delay_state(procedure_log::payment_delay(**services));
}

Expected<PaymentDelayState, CoreError> update_attention_payment_delay(std::uint16_t days) {
  auto services = session_services();
  if (!services) return make_unexpected(std::move(services).error());
  return delay_state(procedure_log::store_payment_delay(**services, days));
}

}  // namespace tavrel::core::attention
