#pragma once

#include <string_view>

namespace tavrel::core {

// The start of every failure text of a file that could not be written (an
// export or a backup); the reason follows.
inline constexpr std::string_view kFileNotWrittenPrefix = "the file could not be written: ";

}  // namespace tavrel::core
