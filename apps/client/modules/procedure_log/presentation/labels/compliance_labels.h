#pragma once

#include <QString>
#include <vector>

#include "client/foundation/bridge/client_records.h"
#include "client/foundation/formatting/app_formats.h"

// The French wording of the findings the compliance checks attach to a
// procedure ("À vérifier : …"), shared by the editor, the journal and the
// to-do list, and the selection of those that call for the user's
// attention.
//
// Thread rules: pure functions; any thread.
namespace tavrel::client::compliance {

using bridge::ComplianceFinding;

struct ComplianceLabels {
  // The severity word, " : " and the rule's sentence; a finding without a
  // value prints 0 where the rule shows one.
  static QString complianceFinding(const ComplianceFinding& finding,
                                   const formatting::AppFormats& formats);
};

struct ComplianceFindings {
  // The findings whose severity is not info, in their order.
  static std::vector<ComplianceFinding> needingAttention(
      const bridge::List<ComplianceFinding>& findings);
};

}  // namespace tavrel::client::compliance
