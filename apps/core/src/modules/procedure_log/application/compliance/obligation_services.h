// The compliance obligations of the stored billing profile, for the core's
// today. Thread rules: any worker thread; several at a time.
#pragma once

#include <vector>

#include "expected/expected.h"
#include "modules/procedure_log/application/compliance/compliance_obligations.h"
#include "modules/procedure_log/errors/procedure_log_error.h"

namespace tavrel::core::procedure_log {

struct ProcedureLogServices;

struct ObligationsState {
  // A billing profile is stored.
  bool applies = false;
  // Empty without a profile.
  std::vector<ComplianceObligation> obligations;

  friend bool operator==(const ObligationsState&, const ObligationsState&) = default;
};

// Errors: storage.
Expected<ObligationsState, ProcedureLogError> obligations_state(
    const ProcedureLogServices& services);

}  // namespace tavrel::core::procedure_log
