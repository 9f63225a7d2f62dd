#pragma once

#include <memory>

#include "foundation/storage/database.h"
#include "foundation/time/clock.h"

namespace tavrel::core {

// The device's view of the state: the shared Database (the device
// preferences read and write through it) and the shared Clock. Plain record
// of shared handles, safe to use from any thread.
struct DeviceContext {
  std::shared_ptr<Database> database;
  std::shared_ptr<const Clock> clock;
};

}  // namespace tavrel::core
