#pragma once

#include <optional>
#include <vector>

#include "client/foundation/bridge/client_records.h"

// Which practice options a billing profile may carry: none always; OPTAM
// for every contracted sector; OPTAM-ACO besides only for surgery and
// obstetrics or anesthesia. While no sector is chosen the sector counts as
// contracted.
//
// Thread rules: pure functions; any thread.
namespace tavrel::client::billing {

std::vector<bridge::PracticeOption> allowedOptions(bridge::Specialty specialty,
                                                   std::optional<bridge::ConventionSector> sector);

// `option` when still allowed, else none.
bridge::PracticeOption reconciledOption(bridge::PracticeOption option, bridge::Specialty specialty,
                                        std::optional<bridge::ConventionSector> sector);

}  // namespace tavrel::client::billing
