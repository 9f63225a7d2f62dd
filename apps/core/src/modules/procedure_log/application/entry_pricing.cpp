/*
 * Prices one procedure by working out a code and a side for each act, then asking the reference
 * for amounts and gathering the lines, total, payments and findings. Codes, sides and lines stay
 * index for index with the procedure's acts. With a profile, the coded acts go out in a single
 * request and the results are matched back by position. Without one, the reference is asked only
 * whether each code is in force, and the total stays absent.
 */
#include "modules/procedure_log/application/entry_pricing.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "modules/procedure_log/application/coded_acts.h"
#include "modules/procedure_log/domain/compliance_findings.h"
#include "modules/procedure_log/domain/id_hash.h"
#include "modules/procedure_log/domain/money.h"
#include "modules/procedure_log/domain/paired_sides.h"

namespace tavrel::core::procedure_log {
namespace {

bool has_issue(const std::vector<PricingIssue>& issues, BillingIssueKind kind) {
  return std::any_of(issues.begin(), issues.end(),
                     [kind](const PricingIssue& issue) { return issue.kind == kind; });
}

// The act code of each act's codification item; none when the index lacks
// the item or the item has no code.
std::vector<std::optional<std::string>> resolve_codes(const CatalogIndex& catalogs,
                                                      const std::vector<EntryAct>& acts) {
  std::vector<std::optional<std::string>> codes;
  codes.reserve(acts.size());
  for (const EntryAct& act : acts) {
    const auto item = catalogs.find(act.codification_id);
    // An empty code counts as no code. An empty slot is still added, because callers read this
    // vector by act index.
    if (item == catalogs.end() || !item->second.code || item->second.code->empty()) {
      codes.emplace_back();
    } else {
      codes.push_back(*item->second.code);
    }
  }
  return codes;
}

// The side each act is priced with: only a bilateral procedure has sides,
// paired by codification item (paired_sides).
std::vector<std::optional<LimbSide>> resolve_sides(const EntryContent& procedure) {
  const std::vector<EntryAct>& acts = procedure.acts;
  // Outside a bilateral procedure, a side recorded on an act is ignored and each act gets an empty
  // one.
  if (procedure.laterality != Laterality::bilateral) {
    return std::vector<std::optional<LimbSide>>(acts.size());
  }
  std::unordered_map<crypto::Uuid, std::size_t, IdHash> numbers;
  std::vector<std::size_t> groups;
  std::vector<std::optional<LimbSide>> given;
  groups.reserve(acts.size());
  given.reserve(acts.size());
  for (const EntryAct& act : acts) {
    // Numbers the codification items by first appearance: emplace returns the existing number for
    // a known id, so items A, B, A give groups 0, 1, 0.
    groups.push_back(numbers.emplace(act.codification_id, numbers.size()).first->second);
    given.push_back(act.side);
  }
  return paired_sides(groups, given);
}

// Stands in for the reference's answer when an act has none. Its notInReference issue makes
// entry_unpriced true for the whole procedure.
PricingLine without_code() {
  PricingLine line;
  line.issues.push_back(PricingIssue{BillingIssueKind::notInReference, {}, {}, {}, {}});
  line.in_reference = false;
  return line;
}

void drop_dismissed(PricingLine& line, const std::vector<std::string>& dismissed) {
  std::erase_if(line.suggestions, [&](const ActSuggestion& suggestion) {
    return std::find(dismissed.begin(), dismissed.end(), suggestion.code) != dismissed.end();
  });
}

}  // namespace

bool entry_unpriced(const std::vector<EntryLine>& lines, const std::vector<PricingIssue>& issues) {
  // Must come first: a procedure without acts still carries profileMissing when no profile is
  // stored, and would otherwise count as unpriced.
  if (lines.empty()) return false;
  if (has_issue(issues, BillingIssueKind::profileMissing) ||
      has_issue(issues, BillingIssueKind::outsideHistory)) {
    return true;
  }
  return std::any_of(lines.begin(), lines.end(), [](const EntryLine& line) {
    return has_issue(line.priced.issues, BillingIssueKind::notInReference) ||
           has_issue(line.priced.issues, BillingIssueKind::noTariff);
  });
}

EntryPricing price_entry_acts(const PricingContext& context, const EntryContent& procedure) {
  const std::vector<std::optional<std::string>> codes =
      resolve_codes(context.catalogs, procedure.acts);
  const std::vector<std::optional<LimbSide>> sides = resolve_sides(procedure);
  EntryPricing out;
  out.lines.reserve(procedure.acts.size());
  for (std::size_t i = 0; i < procedure.acts.size(); ++i) {
    out.lines.push_back(EntryLine{{}, codes[i], procedure.acts[i].codification_id, sides[i]});
  }

  if (!context.profile) {
    // An act without a code is marked as not in the reference without a lookup.
    for (EntryLine& line : out.lines) {
      line.priced.in_reference =
          line.code &&
          context.reference.find_act(*line.code, procedure.surgery_date, std::nullopt).has_value();
    }
    out.issues.push_back(PricingIssue{BillingIssueKind::profileMissing, {}, {}, {}, {}});
    out.payments =
        summarize_payments(std::nullopt, procedure.over_fee, procedure.payments, procedure.settled);
    out.findings = compliance_findings(std::nullopt, procedure, true, 0);
    return out;
  }

  PricingRequest request;
  request.profile = *context.profile;
  request.date = procedure.surgery_date;
  request.birth_date = procedure.birth_date;
  request.sex = procedure.sex;
  CodedActCursor cursor{procedure.acts, codes, sides};
  while (std::optional<CodedActLine> next = next_coded_act(cursor)) {
    request.acts.push_back(std::move(next->act));
  }
  PricingResult result = context.reference.price_acts(request);

  std::size_t next_line = 0;
  std::int64_t total = 0;
  for (EntryLine& line : out.lines) {
    // Only coded acts consume a result line, so the results must hold one per coded act in act
    // order. With codes X, none, Y the first act takes result 0, the second gets without_code()
    // and leaves the counter at 1, and the third takes result 1. Should the results run short, the
    // remaining acts also get without_code() instead of a read past the end.
    if (line.code && next_line < result.lines.size()) {
      line.priced = std::move(result.lines[next_line++]);
      drop_dismissed(line.priced, procedure.dismissed_suggestions);
    } else {
      line.priced = without_code();
    }
    if (line.priced.billable) total = add_cents(total, line.priced.final_amount);
  }
  out.total = total;
  out.issues = std::move(result.issues);
  out.grid = std::move(result.grid);
  // Needs the finished lines and issues. When one line is billable at 10000 and another has
  // noTariff, `total` still holds 10000, but the payment summary receives no total, so a partial
  // sum is not taken for the full price.
  const bool unpriced = entry_unpriced(out.lines, out.issues);
  out.payments = summarize_payments(unpriced ? std::nullopt : std::optional<std::int64_t>(total),
                                    procedure.over_fee, procedure.payments, procedure.settled);
  out.findings = compliance_findings(context.profile, procedure, true, total);
  return out;
}

}  // namespace tavrel::core::procedure_log
