// The practitioner's billing profile and the practitioner context and
// tariff grid it selects.
//
// Thread rules: pure functions over an immutable nomenclature; any thread.
#pragma once

#include <cstdint>
#include <optional>

#include "ccam/domain/nomenclature.h"

namespace ccam {

// Bridge order (index values are sent as such and must not change).
enum class Specialty : std::uint8_t {
  kSurgeryObstetrics,
  kAnesthesia,
  kPediatrics,
  kGeneralPractice,
  kOther,
};
enum class ConventionSector : std::uint8_t {
  kOne,
  kOnePermanentOverfee,
  kTwo,
  kNotContracted,
};
enum class PracticeOption : std::uint8_t { kNone, kOptam, kOptamAco };

struct BillingProfile {
  Specialty specialty = Specialty::kSurgeryObstetrics;
  ConventionSector sector = ConventionSector::kOne;
  PracticeOption option = PracticeOption::kNone;

  friend bool operator==(const BillingProfile&, const BillingProfile&) = default;
};

// The beneficiary context that covers every beneficiary.
inline constexpr std::uint16_t kAllBeneficiariesContext = 1;

// The official CCAM practitioner context of a profile, or none for the
// combinations the CCAM does not define.
std::optional<std::uint16_t> practitioner_context(const BillingProfile& profile);

// The tariff grid assigned to (`context`, all beneficiaries) in force on
// `date`, or none.
std::optional<std::uint16_t> grid_in_force(const Nomenclature& nomenclature, std::uint16_t context,
                                           const Date& date);

}  // namespace ccam
