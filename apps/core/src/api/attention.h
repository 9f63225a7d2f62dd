// The to-do operations of the attention module: the listing for one filter
// with the counters, the counters alone, the row of one procedure and the
// payment delay. Each one fails with notInitialized before the core is
// initialised, then with locked while no session is open; a procedure id is
// parsed before anything is read (invalidInput); a service failure becomes
// one CoreError.
// Thread rules: any worker thread; several at a time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "expected/expected.h"
#include "foundation/errors/core_error.h"
#include "modules/procedure_log/application/attention_services.h"

namespace tavrel::core::attention {

struct PaymentDelayState {
  std::uint16_t days = 0;
  // Always procedure_log::kMaxPaymentDelay.
  std::uint16_t max_days = procedure_log::kMaxPaymentDelay;
};

Expected<procedure_log::AttentionPage, CoreError> list_attention(
    procedure_log::AttentionFilter filter);
Expected<procedure_log::AttentionCounts, CoreError> attention_counts();
// None for an unknown or deleted procedure.
Expected<std::optional<procedure_log::ProcedureAttention>, CoreError> procedure_attention(
    const std::string& procedure_id);
Expected<PaymentDelayState, CoreError> attention_payment_delay();
// Errors: invalidInput above 365 days, nothing stored.
Expected<PaymentDelayState, CoreError> update_attention_payment_delay(std::uint16_t days);

}  // namespace tavrel::core::attention
