// The to-do operations as the bridge serves them: the counters and the
// delay cross as the core's own; each row becomes its procedure record
// (with the labels of the index it was priced with) and its items with
// their key texts.
#include <utility>

#include "api/attention.h"
#include "bridge_serve.h"
#include "modules/procedure_log/domain/procedure_record_assembly.h"

namespace tavrel::core::bridge::serve {

namespace {

// Flattens the key into what the receiver needs: its text, its kind and whether it can be
// dismissed. The key is read but not moved, so the order of these reads does not matter.
AttentionItem bridge_item(procedure_log::AttentionItem&& item) {
  AttentionItem out;
  out.key = procedure_log::attention_key_text(item.key);
  // Converts by number, so the two enumerations must give the same value to the same kind.
  // Reordering or inserting a kind in one of them alone would mislabel items without a compile
  // error.
  out.kind = static_cast<AttentionKind>(item.key.kind());
  out.severity = item.severity;
  out.finding = std::move(item.finding);
  out.dismissible = item.key.dismissable();
  return out;
}

std::vector<AttentionItem> bridge_items(std::vector<procedure_log::AttentionItem>&& items) {
  std::vector<AttentionItem> out;
  out.reserve(items.size());
  for (procedure_log::AttentionItem& item : items) out.push_back(bridge_item(std::move(item)));
  return out;
}

// Moves three separate members out of the row: the procedure, the active items and the ignored
// items. The catalogs and the day must come from the same result as the row, so that labels and
// dates agree with its items.
AttentionRow bridge_row(procedure_log::AttentionRow&& row,
                        const procedure_log::CatalogIndex& catalogs,
                        const procedure_log::CalendarDate& today) {
  AttentionRow out;
  out.record = procedure_log::assemble_procedure_record(std::move(row.row), catalogs, today);
  out.items = bridge_items(std::move(row.active));
  out.ignored = bridge_items(std::move(row.ignored));
  return out;
}

}  // namespace

Expected<procedure_log::AttentionCounts, CoreError> attention_counts() {
  return attention::attention_counts();
}

Expected<attention::PaymentDelayState, CoreError> attention_payment_delay() {
  return attention::attention_payment_delay();
}

// The page has to live until the loop ends, because the rows are assembled with its catalogs and
// its day. The counts and the profile flag are separate members, so they can still be read once
// the rows have been moved from.
Expected<AttentionListing, CoreError> list_attention(procedure_log::AttentionFilter filter) {
  auto page = attention::list_attention(filter);
  if (!page) return make_unexpected(std::move(page).error());
  AttentionListing out;
  out.rows.reserve(page->listing.rows.size());
  for (procedure_log::AttentionRow& row : page->listing.rows) {
    out.rows.push_back(bridge_row(std::move(row), page->catalogs, page->today));
  }
  out.counts = page->listing.counts;
  out.profile_set = page->profile_set;
  return out;
}

// Has three outcomes: an error from the core, success with an empty optional when the core returns
// no row, and success with the converted row.
Expected<std::optional<AttentionRow>, CoreError> procedure_attention(std::string&& procedure_id) {
  auto found = attention::procedure_attention(procedure_id);
  if (!found) return make_unexpected(std::move(found).error());
  // The empty optional is spelled out so that the result is a success holding nothing, not an
  // error.
  if (!*found) return std::optional<AttentionRow>();
  return std::optional<AttentionRow>(
      bridge_row(std::move((*found)->row), (*found)->catalogs, (*found)->today));
}

// Returns the state reported by the core after the update, not the number of days that was sent.
Expected<attention::PaymentDelayState, CoreError> update_attention_payment_delay(
    std::uint16_t days) {
  return attention::update_attention_payment_delay(days);
}

}  // namespace tavrel::core::bridge::serve
