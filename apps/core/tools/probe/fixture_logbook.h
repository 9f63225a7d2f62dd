#pragma once

#include <string>

#include "expected/expected.h"
#include "foundation/errors/core_error.h"

namespace tavrel::core::probe {

// Writes the fixture logbook into the open session through the core's own
// operations: catalog items of every kind (one archived, a coloured tag, a
// code without label, a surgery type linking two acts), 30 procedures dated
// 2025 (one of them deleted, two on one date) whose texts hold accents,
// quotes, ";", LF, CR, a note starting with "=" and one of 40,000
// characters, acts with modifiers, association and side, payments, an
// adverse event, 3 templates, every profile setting (payment delay 30) and
// two favourite chapters. The first failure ends it. Gives the id of the
// deleted procedure.
// REQUIRES: an unlocked session over an empty logbook.
Expected<std::string, CoreError> fill_fixture_logbook();

}  // namespace tavrel::core::probe
