#pragma once

#include <optional>
#include <span>
#include <vector>

#include "crypto/uuid.h"
#include "expected/expected.h"
#include "foundation/errors/validation_error.h"
#include "modules/procedure_log/domain/domain_enumerations.h"
#include "modules/procedure_log/domain/entry_act.h"
#include "modules/procedure_log/domain/entry_content.h"
#include "modules/procedure_log/domain/entry_payment.h"
#include "modules/procedure_log/domain/entry_surgery.h"

// The canonical form of a procedure's content, which every content takes
// before it is stored or compared, and the checks it meets on its way to
// storage. A normalised content holds each pathology and tag once, a surgery
// type at most twice and only when bilateral (then on opposite sides), the
// same act at most twice, sorted modifiers, sorted payments and only
// dismissable attention keys. Pure functions; any thread.
namespace tavrel::core::procedure_log {

// Most payments one procedure may carry, and most characters (Unicode scalar
// values) of a payment's reference.
inline constexpr std::size_t kMaxPayments = 50;
inline constexpr std::size_t kMaxPaymentReferenceLength = 80;

// Most surgeries of one type, and most acts of one codification item.
inline constexpr std::uint32_t kMaxRepeats = 2;

// Removes the later occurrences of every id of `ids`; the first ones keep
// their order.
void keep_first_ids(std::vector<crypto::Uuid>& ids);

// The distinct surgery-type ids of `surgeries`, in order of first occurrence.
std::vector<crypto::Uuid> unique_ids(std::span<const EntrySurgery> surgeries);

// `surgeries` for a procedure of `laterality`. Bilateral: the first two
// surgeries of each type remain, and a type present twice gets opposite
// sides (the first keeps a side it has, else takes the side opposite to the
// second's, left when neither has one; the second takes the other); a type
// present once keeps its side. Any other laterality or none: the first
// surgery of each type remains, without side.
std::vector<EntrySurgery> normalize_surgery_sides(std::vector<EntrySurgery> surgeries,
                                                  std::optional<Laterality> laterality);

// The first two acts of each codification item, in order, each with its
// modifiers sorted and each once.
std::vector<EntryAct> normalize_billed_acts(std::vector<EntryAct> acts);

// The normalised form of `content`: names cleaned (clean_text, none becoming
// empty); notes, follow-up notes and the adverse-event description without
// trailing white space; tags and pathologies by keep_first_ids; surgeries by
// normalize_surgery_sides; acts by normalize_billed_acts; dismissed
// suggestions by normalize_act_codes; payment references cleaned and
// payments sorted by date then id; dismissed attention reduced to the
// dismissable keys, sorted by stored text, each once. Nothing else changes.
// Idempotent. Never fails.
EntryContent normalize_procedure_input(EntryContent content);

// Checks normalised payments: kPayment for more than kMaxPayments; then for
// each payment in order, first failure wins: kDate for a year outside 1900
// to 2100; kPayment for an amount below 1 cent, a reference longer than 80
// characters, or an id seen in an earlier payment.
Expected<void, ValidationError> validate_payments(std::span<const EntryPayment> payments);

// The checks of a normalised content on its way to storage, in order: kDate
// for a surgery date, or a birth date, outside the years 1900 to 2100;
// kCoding for an act with more than 8 modifiers; then validate_payments.
Expected<void, ValidationError> validate_entry_for_storage(const EntryContent& content);

}  // namespace tavrel::core::procedure_log
