// The pricing of one procedure's billed acts: the CCAM code of each act from
// the act catalog, the sides of a bilateral procedure, the reference's
// pricing for the stored billing profile at the surgery date, the total, the
// payment summary and the compliance findings. It reads only what it is
// given and writes nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "crypto/uuid.h"
#include "modules/procedure_log/application/ccam_reference.h"
#include "modules/procedure_log/domain/billing_profile.h"
#include "modules/procedure_log/domain/catalog_index.h"
#include "modules/procedure_log/domain/compliance_finding.h"
#include "modules/procedure_log/domain/entry_content.h"
#include "modules/procedure_log/domain/payment_summary.h"
#include "modules/procedure_log/domain/pricing_records.h"

namespace tavrel::core::procedure_log {

// What one request prices with, bound by the calling service. Borrows the
// index and the reference for the duration of the calls.
struct PricingContext {
  const CatalogIndex& catalogs;
  const CcamReference& reference;
  // The stored billing profile; absent when none is stored.
  std::optional<BillingProfile> profile;
};

// One billed act, priced. Without a profile `priced` carries only whether
// the act is in force at the surgery date (in_reference); no amount, no
// issue, not billable.
struct EntryLine {
  PricingLine priced;
  // The act code of the codification item; absent when it has none.
  std::optional<std::string> code;
  crypto::Uuid codification_id;
  // The side the act was priced with.
  std::optional<LimbSide> side;

  friend bool operator==(const EntryLine&, const EntryLine&) = default;
};

struct EntryPricing {
  // The sum of the billable lines, saturating at the 64-bit bounds; present
  // only when a billing profile is stored.
  std::optional<std::int64_t> total;
  // Priced only when a profile is stored and the procedure is not unpriced
  // (entry_unpriced).
  PricingSummary payments;
  // One per billed act, in order.
  std::vector<EntryLine> lines;
  // Of the procedure as a whole; profileMissing without a profile.
  std::vector<PricingIssue> issues;
  std::vector<ComplianceFinding> findings;
  // Absent without a profile or without a grid in force.
  std::optional<TariffGrid> grid;

  friend bool operator==(const EntryPricing&, const EntryPricing&) = default;
};

// Never fails: an act that cannot be priced carries its issue in its line.
// Thread rules: any thread, as the reference allows.
EntryPricing price_entry_acts(const PricingContext& context, const EntryContent& procedure);

// Whether the procedure's acts could not be priced: it has act lines and
// the procedure's issues hold profileMissing or outsideHistory, or a line's
// issues hold notInReference or noTariff. A procedure without act lines is
// never unpriced.
bool entry_unpriced(const std::vector<EntryLine>& lines, const std::vector<PricingIssue>& issues);

}  // namespace tavrel::core::procedure_log
