#pragma once

#include <QString>
#include <optional>

#include "expected/expected.h"
#include "runner/services/data_directory.h"

// The two start-up settings read from the environment: where the core keeps
// its database, and which profile's device secret the secure store holds.
// Read once at start; fixed for the life of the process.
//
// Thread rules: plain values; `load` on any thread.
namespace tavrel::client::startup {

inline constexpr auto kDataDirVariable = platform_services::kDataDirVariable;
inline constexpr auto kProfileVariable = "OV_PROFILE";
inline constexpr auto kDefaultProfile = "default";

struct BootstrapConfig {
  QString dataDirectory;
  QString profile;

  // The variable's value; absent when it is missing or empty. Not trimmed:
  // one space is a value.
  static std::optional<QString> setting(const char* name);

  // `OV_DATA_DIR`, else the per-user application data folder; `OV_PROFILE`,
  // else "default". Fails when there is no application data folder.
  static tavrel::Expected<BootstrapConfig, QString> load();
};

}  // namespace tavrel::client::startup
