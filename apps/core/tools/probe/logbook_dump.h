#pragma once

#include <string>

#include "expected/expected.h"
#include "foundation/errors/core_error.h"

namespace tavrel::core::probe {

// Canonical JSON of the open session's logbook: the live procedures, the
// templates and the catalog items (each list sorted by id, every field
// written, catalog references as ids), the profile settings and the
// favourite chapters; times as RFC 3339 UTC texts to the millisecond. Two
// logbooks holding the same data give the same text. Errors: locked,
// storage.
Expected<std::string, CoreError> dump_logbook();

}  // namespace tavrel::core::probe
