// Feeds arbitrary bytes to every decoder of the bridge client: the first
// byte picks the type, the rest is read as one value of it. A malformed
// input must only fail the reader, never crash, read past the bytes or
// reserve memory from a count; whatever decodes must encode and read back
// to the same fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "client/foundation/bridge/client_codec_catalog.h"
#include "client/foundation/bridge/request_buffer.h"

namespace {

using namespace tavrel::client::bridge;

uint8_t* newArea(int32_t length) {
  return static_cast<uint8_t*>(std::calloc(static_cast<std::size_t>(length), 1));
}
uint8_t* resizeArea(uint8_t* data, int32_t old_length, int32_t new_length) {
  auto* grown = static_cast<uint8_t*>(std::realloc(data, static_cast<std::size_t>(new_length)));
  std::memset(grown + old_length, 0, static_cast<std::size_t>(new_length - old_length));
  return grown;
}
void freeArea(uint8_t* data, int32_t) { std::free(data); }

const CoreEntryPoints& ownMemory() {
  static const CoreEntryPoints entry = [] {
    CoreEntryPoints points;
    points.newRequestBuffer = &newArea;
    points.resizeRequestBuffer = &resizeArea;
    points.freeRequestBuffer = &freeArea;
    return points;
  }();
  return entry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const auto codecs = catalog::type_codecs();
  const catalog::TypeCodec& codec = codecs[data[0] % codecs.size()];
  RequestBuffer request(ownMemory());
  if (!codec.decode_arbitrary(std::span<const std::uint8_t>(data + 1, size - 1), request)) {
    std::abort();
  }
  return 0;
}
