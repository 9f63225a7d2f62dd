// The redevance rate in force on a day: the rate of the latest change dated
// on or before the day, else the base rate. Pure function; any thread.
#pragma once

#include <cstdint>

#include "modules/procedure_log/domain/redevance_schedule.h"

namespace tavrel::core::procedure_log {

std::uint16_t rate_in_effect(const RedevanceSchedule& schedule, const CalendarDate& day);

}  // namespace tavrel::core::procedure_log
