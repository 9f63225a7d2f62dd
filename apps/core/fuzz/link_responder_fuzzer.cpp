// Feeds arbitrary frames to our link as the side that accepted the
// connection: hellos, handshake messages and whatever follows. The link
// must end, with a code or 255, once the connection ends.
#include <cstddef>
#include <cstdint>

#include "link_fuzz_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavrel::core;
  using namespace tavrel::core::fuzzing;
  static const auto keys = link_keys(0x11, 0x0a);
  ResponderLink link(keys);
  for (auto& frame : cut_frames(data, size)) link.to_link.push(std::move(frame));
  link.finish();
  return 0;
}
