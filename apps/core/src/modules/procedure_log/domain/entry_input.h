#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "crypto/uuid.h"
#include "expected/expected.h"
#include "foundation/errors/core_error.h"
#include "modules/procedure_log/domain/attention_key.h"
#include "modules/procedure_log/domain/entry_content.h"
#include "modules/procedure_log/domain/entry_payment.h"
#include "modules/procedure_log/domain/entry_surgery.h"
#include "modules/procedure_log/domain/procedure_input.h"

// Reading an edited procedure into the content of a stored one: ids parsed,
// dates checked, amounts and durations bounded, coded acts read, attention
// keys and dismissed act codes put in their stored forms. The first field
// that fails stops the reading; every failure is a CoreError carrying its
// code only. The result is not yet normalised (normalize_procedure_input).
// Pure functions; any thread.
namespace tavrel::core::procedure_log {

// Bounds of what an edited procedure may carry.
inline constexpr std::uint32_t kMinDurationMinutes = 1;
inline constexpr std::uint32_t kMaxDurationMinutes = 1440;
inline constexpr std::int64_t kMaxAmountCents = 100'000'000;

// The content `input` describes, read field by field in this order:
// surgery date, birth date (invalidDate); tags, pathologies, surgery types,
// laboratory (invalidInput); duration 1 to 1440 (invalidDuration); acts
// (invalidInput for the id, invalidActCoding for the coding); over-fee 0 to
// 100,000,000 (invalidAmount); dismissed suggestions (non-codes dropped);
// payments (parse_payment_input); adverse-event type (invalidInput);
// dismissed attention (non-keys dropped). Everything else is copied; texts
// are not cleaned here. `input` is consumed.
Expected<EntryContent, CoreError> input_to_entry(ProcedureInput input);

// The ids written in `texts`, in order. Errors: invalidInput at the first
// text that is no UUID (an empty text included).
Expected<std::vector<crypto::Uuid>, CoreError> parse_id_list(const std::vector<std::string>& texts);

// None for an absent or empty text, else the UUID written in it.
// Errors: invalidInput when the text is no UUID.
Expected<std::optional<crypto::Uuid>, CoreError> parse_optional_id(
    const std::optional<std::string>& text);

// The stored surgeries of `inputs`, in order, sides copied.
// Errors: invalidInput at the first surgery-type id that is no UUID.
Expected<std::vector<EntrySurgery>, CoreError> parse_surgery_inputs(
    const std::vector<SurgeryInput>& inputs);

// The attention keys written in `texts`, in order; texts that are no key are
// dropped. Cannot fail.
std::vector<AttentionKey> parse_attention_keys(const std::vector<std::string>& texts);

// The stored payment of `input`, tested in this order: invalidInput for an
// id that is no UUID, invalidDate for a date that is no real day,
// invalidAmount for an amount below 0 or above 100,000,000; reference and
// kind copied. `input` is consumed.
Expected<EntryPayment, CoreError> parse_payment_input(PaymentInput input);

}  // namespace tavrel::core::procedure_log
