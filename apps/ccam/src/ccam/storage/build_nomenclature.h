#pragma once

#include "ccam/domain/nomenclature.h"
#include "ccam/storage/snapshot_content.h"
#include "ccam/storage/snapshot_error.h"
#include "expected/expected.h"

namespace ccam {

// Checks and converts decoded snapshot content into a Nomenclature, ending
// with Nomenclature::from_parts. Consumes `content`. Any refused field (an
// invalid date, a text reference beyond the text table, a malformed act code,
// an act without versions, a code or enumeration out of range, a modifier
// character that is no ASCII letter or digit, an age unit above 2) gives
// kCorrupted and nothing of the partial model survives.
tavrel::Expected<Nomenclature, CcamSnapshotError> build_nomenclature(snapshot::Content content);

}  // namespace ccam
