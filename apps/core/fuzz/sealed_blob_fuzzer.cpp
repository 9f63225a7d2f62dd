// Feeds arbitrary bytes to the blob opener: the first byte gives the length
// of the associated data that follows, the rest is the blob. Nothing may
// open under a key the input never saw; then the input, sealed, must open
// back to itself.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/storage/sealed_blob.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::array<std::uint8_t, 32> kKey = {7, 7, 7, 7};
  if (size == 0) return 0;
  const std::size_t ad_size = data[0] < size - 1 ? data[0] : size - 1;
  const tavrel::core::ByteView ad(data + 1, ad_size);
  const tavrel::core::ByteView blob(data + 1 + ad_size, size - 1 - ad_size);
  if (tavrel::core::open_sealed_blob(kKey, blob, ad)) std::abort();
  auto sealed = tavrel::core::seal_blob(kKey, blob, ad);
  if (!sealed) std::abort();
  auto opened = tavrel::core::open_sealed_blob(kKey, *sealed, ad);
  if (!opened || *opened != tavrel::core::Bytes(blob.begin(), blob.end())) std::abort();
  return 0;
}
