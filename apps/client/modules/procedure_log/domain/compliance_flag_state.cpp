/*
 * Reduces a list of compliance findings to one flag. Only findings that need attention count; with
 * none, the default hidden state is returned before any text is built.
 */
#include "client/modules/procedure_log/domain/compliance_flag_state.h"

#include <QStringList>

#include "client/modules/procedure_log/presentation/labels/compliance_labels.h"

namespace tavrel::client::compliance {

ComplianceFlagState ComplianceFlagState::of(
    const bridge::List<bridge::ComplianceFinding>& findings) {
  ComplianceFlagState state;
  const auto attention = ComplianceFindings::needingAttention(findings);
  if (attention.empty()) return state;
  const formatting::AppFormats formats;
  QStringList lines;
  for (const auto& finding : attention) {
    // A single danger finding is enough, and later milder ones never reset it.
    if (finding.severity() == bridge::ComplianceSeverity::danger) state.danger_ = true;
    lines.append(ComplianceLabels::complianceFinding(finding, formats));
  }
  state.shown_ = true;
  state.text_ = lines.join(u'\n');
  return state;
}

}  // namespace tavrel::client::compliance
