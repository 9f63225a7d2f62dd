/*
 * Builds the journal table, one row per priced procedure, and the acts table, one row per billed
 * act, as typed cells for the renderer. Each row is a positional list whose order must match the
 * header slots copied by labelled_table, since nothing else ties a cell to its column. Missing
 * values become empty cells. Follow-up and payment status are derived here, by follow_up_status
 * and remaining_amount, from the entry, its payments and today.
 */
#include "modules/procedure_log/application/export/procedure_export_tables.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "foundation/text/white_space.h"
#include "modules/procedure_log/domain/modifier_list.h"
#include "modules/procedure_log/domain/money.h"
#include "modules/procedure_log/domain/stored_names.h"

namespace tavrel::core::procedure_log {
namespace {

using Row = std::vector<ExportCell>;
namespace slot = label_slot;

constexpr int kFollowUpDays = 60;
constexpr std::string_view kLabelSeparator = " | ";
constexpr std::string_view kCodeSeparator = ", ";

ExportCell text_or_empty(std::string text) {
  if (text.empty()) return cell::Empty{};
  return cell::Text{std::move(text)};
}

ExportCell text_or_empty(const std::optional<std::string>& text) {
  if (!text) return cell::Empty{};
  return text_or_empty(*text);
}

// The label of value `value` in the list starting at slot `first`.
template <typename E>
ExportCell value_label(const ExportLabelSlots& labels, std::size_t first,
                       const std::optional<E>& value) {
  // The enum's numeric value is the offset, so its order must match that of the label list: an
  // outcome of value 1 reads slot 107 + 1 = 108.
  if (!value) return cell::Empty{};
  return text_or_empty(labels[first + static_cast<std::size_t>(*value)]);
}

ExportCell yes_no(const ExportLabelSlots& labels, bool flag) {
  return text_or_empty(labels[flag ? slot::kYes : slot::kNo]);
}

ExportCell date_cell(const std::optional<CalendarDate>& date) {
  if (!date) return cell::Empty{};
  return cell::Date{*date};
}

template <typename N>
ExportCell integer_cell(const std::optional<N>& value) {
  if (!value) return cell::Empty{};
  return cell::Integer{static_cast<std::int64_t>(*value)};
}

ExportCell amount_cell(const std::optional<std::int64_t>& cents) {
  if (!cents) return cell::Empty{};
  return cell::Amount{*cents};
}

// The official code, 1 to 5.
ExportCell association_cell(const std::optional<AssociationCode>& code) {
  // The enum counts from zero, hence the added 1: stored value 0 gives 1 and 4 gives 5.
  if (!code) return cell::Empty{};
  return cell::Integer{static_cast<std::int64_t>(*code) + 1};
}

std::string joined(const std::vector<std::string>& texts, std::string_view separator) {
  std::string out;
  for (const std::string& text : texts) {
    if (!out.empty()) out += separator;
    out += text;
  }
  return out;
}

const CatalogEntry* find_item(const CatalogIndex& catalogs, const crypto::Uuid& id) {
  const auto found = catalogs.find(id);
  return found == catalogs.end() ? nullptr : &found->second;
}

std::string surgery_types_text(const EntryContent& c, const CatalogIndex& catalogs,
                               const ExportLabelSlots& labels) {
  std::vector<std::string> parts;
  for (const EntrySurgery& surgery : c.surgery_types) {
    auto label = catalog_item_label(catalogs, surgery.surgery_type_id);
    // A type without a label in the catalogs is left out, and its side with it.
    if (!label) continue;
    if (surgery.side) {
      *label += " (" + labels[slot::kLimbSide + static_cast<std::size_t>(*surgery.side)] + ")";
    }
    parts.push_back(std::move(*label));
  }
  return joined(parts, kLabelSeparator);
}

Row journal_row(const PricedEntry& priced, const CatalogIndex& catalogs, CalendarDate today,
                const ExportLabelSlots& labels) {
  const EntryContent& c = priced.entry->content;
  const EntryPricing& pricing = priced.pricing;
  std::vector<std::string> codes;
  std::vector<std::string> act_labels;
  for (const EntryAct& act : c.acts) {
    const CatalogEntry* item = find_item(catalogs, act.codification_id);
    // An act missing from the catalogs adds neither a code nor a label, though it still counts for
    // `has_acts`.
    if (item == nullptr) continue;
    // An item without a code shows its label instead, so that the act still appears in the codes
    // column.
    codes.push_back(item->code.value_or(item->label));
    if (!item->label.empty()) act_labels.push_back(item->label);
  }
  const bool has_acts = !c.acts.empty();
  // An over-fee of 0 is a recorded value and completes the billing; an absent one leaves it
  // pending, as does a procedure without acts.
  const bool complete = has_acts && c.over_fee.has_value();
  const RemainingAmount remaining = remaining_amount(pricing.payments);
  // Governs the three detail cells: details still stored on a procedure whose flag is off are not
  // exported.
  const bool event = c.adverse_event;

  const ExportCell none = cell::Empty{};
  return {
      cell::Date{c.surgery_date},
      text_or_empty(c.last_name),
      text_or_empty(c.first_name),
      date_cell(c.birth_date),
      value_label(labels, slot::kSex, c.sex),
      text_or_empty(joined(catalog_labels(catalogs, c.tags), kLabelSeparator)),
      text_or_empty(joined(catalog_labels(catalogs, c.pathologies), kLabelSeparator)),
      value_label(labels, slot::kLaterality, c.laterality),
      text_or_empty(surgery_types_text(c, catalogs, labels)),
      c.laboratory ? text_or_empty(catalog_item_label(catalogs, *c.laboratory)) : none,
      c.duration ? ExportCell{cell::Duration{*c.duration}} : none,
      text_or_empty(joined(codes, kCodeSeparator)),
      text_or_empty(joined(act_labels, kLabelSeparator)),
      has_acts ? amount_cell(pricing.total) : none,
      amount_cell(c.over_fee),
      value_label(labels, slot::kBeneficiary, std::optional(c.beneficiary)),
      yes_no(labels, c.emergency),
      value_label(labels, slot::kOverFeeReason, c.over_fee_reason),
      yes_no(labels, c.estimate_given),
      value_label(labels, slot::kBillingStatus,
                  std::optional(complete ? BillingStatus::complete : BillingStatus::pending)),
      value_label(labels, slot::kFollowUp, std::optional(follow_up_status(c, today))),
      value_label(labels, slot::kOutcome, c.post_op_outcome),
      value_label(labels, slot::kSatisfaction, c.satisfaction),
      text_or_empty(c.follow_up_notes),
      text_or_empty(c.notes),
      yes_no(labels, event),
      event && c.adverse_event_type
          ? text_or_empty(catalog_item_label(catalogs, *c.adverse_event_type))
          : none,
      event ? value_label(labels, slot::kSeverity, c.adverse_event_severity) : none,
      event ? text_or_empty(c.adverse_event_description) : none,
      cell::Amount{pricing.payments.received_cents},
      amount_cell(remaining.remaining),
      value_label(labels, slot::kPaymentStatus, std::optional(remaining.status)),
  };
}

Row act_row(const PricedEntry& priced, const EntryAct& act, const EntryLine& line,
            const CatalogIndex& catalogs, const ExportLabelSlots& labels) {
  const EntryContent& c = priced.entry->content;
  // Without a total the procedure counts as unpriced, and its base, rate, final amount and
  // billable cells stay empty rather than showing figures.
  const bool is_priced = priced.pricing.total.has_value();
  const PricingLine& p = line.priced;
  const CatalogEntry* item = find_item(catalogs, act.codification_id);
  // The pricing line's association wins over the one entered on the act, which serves only as a
  // fallback; activity and phase below follow the same rule.
  std::optional<AssociationCode> association = p.association ? p.association : act.association;
  std::optional<Laterality> side;
  // Mapped by name, not by number, because the label comes from the laterality list and not from
  // the limb-side one.
  if (line.side) side = *line.side == LimbSide::left ? Laterality::left : Laterality::right;

  const ExportCell none = cell::Empty{};
  // Base amount and rate appear together or not at all. The rate is held in thousandths: 500 is
  // written as 0.5.
  const bool has_base = is_priced && p.base_amount.has_value();
  return {
      cell::Date{c.surgery_date},
      text_or_empty(c.last_name),
      text_or_empty(c.first_name),
      text_or_empty(line.code),
      item != nullptr ? text_or_empty(item->label) : none,
      integer_cell(p.activity ? p.activity : act.activity),
      integer_cell(p.phase ? p.phase : act.phase),
      text_or_empty(modifier_text(act.modifiers)),
      association_cell(association),
      value_label(labels, slot::kLaterality, side),
      has_base ? amount_cell(p.base_amount) : none,
      has_base ? ExportCell{cell::Ratio{static_cast<double>(p.association_rate) / 1000}} : none,
      is_priced ? ExportCell{cell::Amount{p.final_amount}} : none,
      is_priced ? yes_no(labels, p.billable) : none,
  };
}

ExportTable labelled_table(const ExportLabelSlots& labels, std::size_t title, std::size_t columns,
                           std::size_t count) {
  ExportTable table;
  table.title = labels[title];
  // The end is exclusive: the acts headers start at slot 34 and count 14, so the last is 47, just
  // before the summary title at 48.
  table.columns.assign(labels.begin() + static_cast<std::ptrdiff_t>(columns),
                       labels.begin() + static_cast<std::ptrdiff_t>(columns + count));
  table.autofilter = true;
  return table;
}

}  // namespace

FollowUpStatus follow_up_status(const EntryContent& procedure, CalendarDate today) {
  // A recorded outcome or satisfaction closes the follow-up whatever the date; notes made only of
  // white space do not.
  if (procedure.post_op_outcome || procedure.satisfaction ||
      !trim_white_space(procedure.follow_up_notes).empty()) {
    return FollowUpStatus::completed;
  }
  // Whole calendar days: day 59 is still upcoming, day 60 is overdue. A surgery date in the future
  // gives a negative number and so reads as upcoming.
  const auto days =
      (std::chrono::sys_days(today) - std::chrono::sys_days(procedure.surgery_date)).count();
  return days < kFollowUpDays ? FollowUpStatus::upcoming : FollowUpStatus::overdue;
}

RemainingAmount remaining_amount(const PricingSummary& summary) {
  const std::int64_t paid = summary.received_cents;
  // No amount due is known here, so the remainder is none and the status rests on the settled flag
  // and on whether anything was received.
  if (!summary.priced) {
    if (summary.settled) return {std::nullopt, PaymentStatus::paid};
    return {std::nullopt, paid > 0 ? PaymentStatus::partial : PaymentStatus::unpaid};
  }
  // The settled flag wins over the arithmetic: nothing remains even when less than the total was
  // received.
  if (summary.settled) return {0, PaymentStatus::paid};
  // With 10000 cents of acts, 5000 over-fee and 6000 received, 9000 are left and the status is
  // partial. With 16000 received the difference is -1000: the status is paid and the remainder is
  // raised to 0.
  const std::int64_t left =
      subtract_cents(add_cents(summary.ccam_cents, summary.over_fee_cents), paid);
  PaymentStatus status = PaymentStatus::unpaid;
  if (paid > 0) status = left <= 0 ? PaymentStatus::paid : PaymentStatus::partial;
  return {std::max<std::int64_t>(left, 0), status};
}

ExportTable build_journal_table(const std::vector<PricedEntry>& priced,
                                const CatalogIndex& catalogs, CalendarDate today,
                                const ExportLabelSlots& labels) {
  ExportTable table = labelled_table(labels, slot::kJournalTitle, slot::kJournalColumns, 32);
  table.rows.reserve(priced.size());
  for (const PricedEntry& entry : priced) {
    table.rows.push_back(journal_row(entry, catalogs, today, labels));
  }
  return table;
}

ExportTable build_acts_table(const std::vector<PricedEntry>& priced, const CatalogIndex& catalogs,
                             const ExportLabelSlots& labels) {
  ExportTable table = labelled_table(labels, slot::kActsTitle, slot::kActsColumns, 14);
  for (const PricedEntry& entry : priced) {
    const auto& acts = entry.entry->content.acts;
    const auto& lines = entry.pricing.lines;
    // Pairs each act with the pricing line of the same index, so pricing must keep the acts'
    // order; the shorter list sets the number of rows.
    for (std::size_t i = 0; i < std::min(acts.size(), lines.size()); ++i) {
      table.rows.push_back(act_row(entry, acts[i], lines[i], catalogs, labels));
    }
  }
  return table;
}

}  // namespace tavrel::core::procedure_log
