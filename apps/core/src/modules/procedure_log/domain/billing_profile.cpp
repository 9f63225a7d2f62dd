#include "modules/procedure_log/domain/billing_profile.h"

namespace tavrel::core::procedure_log {

bool supported_billing_profile(const BillingProfile& profile) {
  switch (profile.option) {
    case PracticeOption::none:
      return true;
    case PracticeOption::optam:
      return profile.sector != ConventionSector::notContracted;
    case PracticeOption::optamAco:
      return profile.sector != ConventionSector::notContracted &&
             (profile.specialty == Specialty::surgeryObstetrics ||
              profile.specialty == Specialty::anesthesia);
  }
  return false;
}

}  // namespace tavrel::core::procedure_log
