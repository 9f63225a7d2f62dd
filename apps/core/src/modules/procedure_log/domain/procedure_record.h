#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "modules/procedure_log/domain/compliance_finding.h"
#include "modules/procedure_log/domain/domain_enumerations.h"
#include "modules/procedure_log/domain/payment_summary.h"
#include "modules/procedure_log/domain/procedure_input.h"

// A stored procedure as the journal and the editor show it, with the display
// texts of the catalog items it refers to. Fields are in their frozen bridge
// order; assemble_procedure_record (procedure_record_assembly.h) builds it.
namespace tavrel::core::procedure_log {

// A tag's label as stored (never its code) and its colour. Plain value type.
struct TagLabel {
  std::string label;
  std::optional<TagColor> color;

  friend bool operator==(const TagLabel&, const TagLabel&) = default;
};

// A surgery type's display text and the side of that surgery. Plain value
// type.
struct SurgeryLabel {
  std::string label;
  std::optional<LimbSide> side;

  friend bool operator==(const SurgeryLabel&, const SurgeryLabel&) = default;
};

// The texts of the catalog items a procedure refers to, in the order of its
// references; an id with no catalog item is left out. Plain value type.
struct ProcedureLabels {
  std::vector<TagLabel> tags;
  std::vector<std::string> pathologies;
  // One per surgery of the procedure, repeats kept.
  std::vector<SurgeryLabel> surgery_types;
  std::optional<std::string> laboratory;
  // One per billed act: the item's code, else its label.
  std::vector<std::string> codifications;
  // Only while the adverse-event flag is set.
  std::optional<std::string> adverse_event_type;

  friend bool operator==(const ProcedureLabels&, const ProcedureLabels&) = default;
};

// Plain value type.
struct ProcedureRecord {
  // Lower-case hyphenated UUID.
  std::string id;
  ProcedureInput input;
  // Whole years on the surgery date; absent without a birth date or when the
  // birth is after the surgery.
  std::optional<std::uint32_t> age;
  ProcedureLabels labels;
  FollowUpStatus follow_up = FollowUpStatus::upcoming;
  BillingStatus billing = BillingStatus::pending;
  // Billing is pending and the surgery date is today or earlier.
  bool billing_due = false;
  PaymentSummary payment;
  std::vector<ComplianceFinding> findings;
  // Milliseconds since 1970-01-01T00:00:00 UTC.
  std::int64_t created_at = 0;
  std::int64_t updated_at = 0;

  friend bool operator==(const ProcedureRecord&, const ProcedureRecord&) = default;
};

}  // namespace tavrel::core::procedure_log
