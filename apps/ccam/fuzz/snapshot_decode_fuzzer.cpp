// Fuzzes the nomenclature snapshot decoder: any input decodes or fails with
// an error, never crashes; a decoded nomenclature re-encodes and decodes
// again to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "ccam/storage/nomenclature_snapshot.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto decoded = ccam::decode_nomenclature(std::span<const std::uint8_t>(data, size));
  if (!decoded) return 0;
  const auto encoded = ccam::encode_nomenclature(*decoded);
  auto again = ccam::decode_nomenclature(encoded);
  if (!again || ccam::encode_nomenclature(*again) != encoded) std::abort();
  return 0;
}
