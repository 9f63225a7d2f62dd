#pragma once

#include "client/foundation/bridge/client_records.h"

// The repositories speak in the bridge's records and enumerations, by
// their short names.
namespace tavrel::client::repositories {
using namespace bridge;
}  // namespace tavrel::client::repositories
