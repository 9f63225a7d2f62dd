#include "modules/procedure_log/domain/entry_normalisation.h"

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "foundation/text/clean_text.h"
#include "foundation/text/white_space.h"
#include "modules/procedure_log/domain/act_codes.h"
#include "modules/procedure_log/domain/attention_key.h"
#include "modules/procedure_log/domain/calendar_date_text.h"
#include "modules/procedure_log/domain/coded_act_input.h"
#include "modules/procedure_log/domain/id_counts.h"
#include "modules/procedure_log/domain/list_orderings.h"

namespace tavrel::core::procedure_log {
namespace {

// `text` without its trailing white space; leading white space and inner
// line breaks stay.
void trim_trailing_white_space(std::string& text) {
  std::size_t end = 0;
  std::string_view rest = text;
  std::size_t at = 0;
  while (!rest.empty()) {
    const Utf8Step step = next_utf8(rest);
    at += step.length;
    rest.remove_prefix(step.length);
    if (!step.valid || !is_white_space(step.character)) end = at;
  }
  text.resize(end);
}

LimbSide opposite(LimbSide side) {
  return side == LimbSide::left ? LimbSide::right : LimbSide::left;
}

bool supported_year(const CalendarDate& date) { return is_supported_date(date); }

}  // namespace

void keep_first_ids(std::vector<crypto::Uuid>& ids) {
  // Lists of a procedure are short: look among the ids kept so far, and
  // switch to a set only for a long list (a stored procedure may hold
  // anything another writer put there).
  constexpr std::size_t kShortList = 32;
  if (ids.size() <= kShortList) {
    std::size_t kept = 0;
    for (std::size_t at = 0; at < ids.size(); ++at) {
      const auto end = ids.begin() + static_cast<std::ptrdiff_t>(kept);
      if (std::find(ids.begin(), end, ids[at]) == end) ids[kept++] = ids[at];
    }
    ids.resize(kept);
    return;
  }
  std::set<crypto::Uuid> seen;
  std::erase_if(ids, [&seen](const crypto::Uuid& id) { return !seen.insert(id).second; });
}

std::vector<crypto::Uuid> unique_ids(std::span<const EntrySurgery> surgeries) {
  std::vector<crypto::Uuid> ids;
  ids.reserve(surgeries.size());
  for (const EntrySurgery& surgery : surgeries) ids.push_back(surgery.surgery_type_id);
  keep_first_ids(ids);
  return ids;
}

std::vector<EntrySurgery> normalize_surgery_sides(std::vector<EntrySurgery> surgeries,
                                                  std::optional<Laterality> laterality) {
  IdCounts seen;
  if (laterality != Laterality::bilateral) {
    std::erase_if(surgeries, [&seen](const EntrySurgery& surgery) {
      return ++seen[surgery.surgery_type_id] > 1;
    });
    for (EntrySurgery& surgery : surgeries) surgery.side.reset();
    return surgeries;
  }
  std::erase_if(surgeries, [&seen](const EntrySurgery& surgery) {
    return ++seen[surgery.surgery_type_id] > kMaxRepeats;
  });
  // With at most two of a type left, the first of a type pairs with the
  // next one of the same type, if any.
  std::vector<bool> paired(surgeries.size(), false);
  for (std::size_t first = 0; first < surgeries.size(); ++first) {
    if (paired[first]) continue;
    for (std::size_t second = first + 1; second < surgeries.size(); ++second) {
      if (surgeries[second].surgery_type_id != surgeries[first].surgery_type_id) continue;
      const LimbSide first_side = surgeries[first].side.value_or(
          surgeries[second].side ? opposite(*surgeries[second].side) : LimbSide::left);
      surgeries[first].side = first_side;
      surgeries[second].side = opposite(first_side);
      paired[second] = true;
      break;
    }
  }
  return surgeries;
}

std::vector<EntryAct> normalize_billed_acts(std::vector<EntryAct> acts) {
  IdCounts seen;
  std::erase_if(acts,
                [&seen](const EntryAct& act) { return ++seen[act.codification_id] > kMaxRepeats; });
  for (EntryAct& act : acts) act.modifiers = sorted_modifiers(std::move(act.modifiers));
  return acts;
}

EntryContent normalize_procedure_input(EntryContent content) {
  content.last_name = clean_text(content.last_name).value_or(std::string());
  content.first_name = clean_text(content.first_name).value_or(std::string());
  trim_trailing_white_space(content.notes);
  trim_trailing_white_space(content.follow_up_notes);
  trim_trailing_white_space(content.adverse_event_description);
  keep_first_ids(content.tags);
  keep_first_ids(content.pathologies);
  content.surgery_types =
      normalize_surgery_sides(std::move(content.surgery_types), content.laterality);
  content.acts = normalize_billed_acts(std::move(content.acts));
  content.dismissed_suggestions = normalize_act_codes(content.dismissed_suggestions);
  for (EntryPayment& payment : content.payments) {
    payment.reference = clean_text(payment.reference).value_or(std::string());
  }
  std::stable_sort(content.payments.begin(), content.payments.end(),
                   [](const EntryPayment& a, const EntryPayment& b) {
                     if (a.date != b.date) return a.date < b.date;
                     return a.id < b.id;
                   });
  std::vector<AttentionKey>& keys = content.dismissed_attention;
  std::erase_if(keys, [](const AttentionKey& key) { return !key.dismissable(); });
  std::stable_sort(keys.begin(), keys.end(), compare_attention_keys);
  keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  return content;
}

Expected<void, ValidationError> validate_payments(std::span<const EntryPayment> payments) {
  if (payments.size() > kMaxPayments) return make_unexpected(ValidationError::kPayment);
  // The first payment whose id an earlier one already carries: with the ids
  // sorted by (id, position), the later of two equal neighbours.
  std::vector<std::pair<crypto::Uuid, std::size_t>> ids;
  ids.reserve(payments.size());
  for (std::size_t at = 0; at < payments.size(); ++at) ids.emplace_back(payments[at].id, at);
  std::sort(ids.begin(), ids.end());
  std::size_t first_repeat = payments.size();
  for (std::size_t k = 1; k < ids.size(); ++k) {
    if (ids[k].first == ids[k - 1].first) first_repeat = std::min(first_repeat, ids[k].second);
  }
  for (std::size_t at = 0; at < payments.size(); ++at) {
    const EntryPayment& payment = payments[at];
    if (!supported_year(payment.date)) return make_unexpected(ValidationError::kDate);
    if (payment.amount_cents < 1 || scalar_count(payment.reference) > kMaxPaymentReferenceLength ||
        at == first_repeat) {
      return make_unexpected(ValidationError::kPayment);
    }
  }
  return {};
}

Expected<void, ValidationError> validate_entry_for_storage(const EntryContent& content) {
  if (!supported_year(content.surgery_date) ||
      (content.birth_date && !supported_year(*content.birth_date))) {
    return make_unexpected(ValidationError::kDate);
  }
  for (const EntryAct& act : content.acts) {
    if (act.modifiers.size() > kMaxModifiers) return make_unexpected(ValidationError::kCoding);
  }
  return validate_payments(content.payments);
}

}  // namespace tavrel::core::procedure_log
