// Feeds arbitrary bytes to every reader of the bridge: each argument type's
// round trip and each operation's whole argument list. A malformed input
// must end in a BridgeFailure, never in a crash, a read past the bytes or an
// allocation sized from a count.
#include <cstddef>
#include <cstdint>

#include "bridge/bridge_failure.h"
#include "bridge/reply_writer.h"
#include "bridge/request_reader.h"
#include "bridge_codec_catalog.h"

using namespace tavrel::core::bridge;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const auto codecs = catalog::argument_codecs();
  const auto lists = catalog::argument_lists();
  const std::size_t choice = data[0] % (codecs.size() + lists.size());
  RequestReader reader(data + 1, size - 1);
  try {
    if (choice < codecs.size()) {
      ReplyWriter writer;
      codecs[choice].round_trip(reader, writer);
    } else {
      lists[choice - codecs.size()].decode(reader);
    }
  } catch (const BridgeFailure&) {
  }
  return 0;
}
