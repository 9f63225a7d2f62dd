#pragma once

#include <chrono>

namespace tavrel::core {

// A UTC date-time with nanoseconds, as the core's clock gives it. The
// documents keep milliseconds: the fraction below is dropped on writing.
using UtcTime = std::chrono::sys_time<std::chrono::nanoseconds>;

}  // namespace tavrel::core
