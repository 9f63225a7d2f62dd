#include "modules/procedure_log/domain/procedure_pricing.h"

namespace tavrel::core::procedure_log {

bool is_coding_error(BillingIssueKind kind) {
  switch (kind) {
    case BillingIssueKind::profileMissing:
    case BillingIssueKind::outsideHistory:
    case BillingIssueKind::notInReference:
    case BillingIssueKind::noTariff:
    case BillingIssueKind::excludedByAssociation:
    case BillingIssueKind::noAssociationRate:
      return false;
    default:
      return true;
  }
}

}  // namespace tavrel::core::procedure_log
