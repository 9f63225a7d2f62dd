// Feeds arbitrary bytes to the stored document-generation decoder. What
// decodes must encode back to bytes that decode to the same generation.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "foundation/documents/document_generation.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrel::core;
  auto generation = decode_document_generation({data, size});
  if (!generation) return 0;
  auto again = decode_document_generation(encode_document_generation(*generation));
  if (!again || !(*again == *generation)) std::abort();
  return 0;
}
