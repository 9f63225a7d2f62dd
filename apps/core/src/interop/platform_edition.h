#pragma once

#include <string_view>

namespace tavrel::core {

// The platforms of the phone edition, compared byte for byte; every other
// platform is the desktop edition.
inline constexpr std::string_view kMobilePlatforms[] = {"android", "ios"};

inline bool is_mobile_platform(std::string_view platform) {
  for (std::string_view mobile : kMobilePlatforms) {
    if (platform == mobile) return true;
  }
  return false;
}

}  // namespace tavrel::core
