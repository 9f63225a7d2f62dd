// The nomenclature snapshot built into the library at build time, from the
// CCAM tables named by the build option ORVANE_CCAM_ARCHIVE. When that folder
// was absent at build time, the embedded snapshot is the empty nomenclature
// (no acts, version date and history start 2025-01-01).
#pragma once

#include <cstdint>
#include <span>

#include "ccam/domain/nomenclature.h"
#include "ccam/storage/snapshot_error.h"
#include "expected/expected.h"

namespace ccam {

// The embedded snapshot bytes: constant data of the library, valid for the
// whole process.
std::span<const std::uint8_t> builtin_snapshot_bytes();

// Whether the embedded snapshot was built from the CCAM tables (false: the
// folder was absent at build time and the empty nomenclature is embedded).
bool builtin_snapshot_from_tables();

// decode_nomenclature over the embedded snapshot. A failure is a broken
// internal invariant for the caller. Thread-safe; each call decodes anew.
tavrel::Expected<Nomenclature, CcamSnapshotError> load_builtin_nomenclature();

}  // namespace ccam
