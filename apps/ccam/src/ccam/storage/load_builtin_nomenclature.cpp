/*
 * Decodes the embedded snapshot afresh for each caller, passing decoding errors through unchanged.
 */
#include "ccam/storage/builtin_snapshot.h"
#include "ccam/storage/nomenclature_snapshot.h"

namespace ccam {

tavrel::Expected<Nomenclature, CcamSnapshotError> load_builtin_nomenclature() {
  return decode_nomenclature(builtin_snapshot_bytes());
}

}  // namespace ccam
