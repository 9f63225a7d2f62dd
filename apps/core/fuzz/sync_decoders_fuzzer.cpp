// Feeds arbitrary bytes to the decoders of what a peer or a pairing text
// hands this device: the AuthMessage, the admission verdict, the session
// message, the stored sync settings, a relay address and a pairing text.
// The first byte picks the decoder. What decodes must encode back to bytes
// that decode to the same value; a checked relay address must check again
// to itself. A session message read as a head and a body reads as the
// whole. A connection's byte stream, read in pieces of varying sizes, is
// cut into frames that are exactly what was read.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "api/vault.h"
#include "foundation/sync/link/auth_message.h"
#include "foundation/sync/link/link_verdict.h"
#include "foundation/sync/link/session_message.h"
#include "foundation/sync/pairing_text.h"
#include "foundation/sync/relay_url.h"
#include "foundation/sync/sync_settings.h"
#include "foundation/sync/transport/wire_reader.h"

namespace {

using namespace tavrel::core;

void require(bool condition) {
  if (!condition) std::abort();
}

bool same(const AuthMessage& a, const AuthMessage& b) {
  return a.version == b.version && a.relay_key == b.relay_key && a.device_id == b.device_id &&
         a.device_key == b.device_key && a.relay_signature == b.relay_signature &&
         a.device_signature == b.device_signature;
}

bool same(const SessionMessage& a, const SessionMessage& b) {
  if (a.index() != b.index()) return false;
  if (const auto* document = std::get_if<SessionDocument>(&a)) {
    const auto& other = std::get<SessionDocument>(b);
    return document->document == other.document && document->generation == other.generation &&
           document->payload == other.payload;
  }
  if (const auto* close = std::get_if<SessionClose>(&a)) {
    return close->code == std::get<SessionClose>(b).code;
  }
  return true;
}

void auth_message(ByteView bytes) {
  auto message = decode_auth_message(bytes);
  if (!message) return;
  auto again = decode_auth_message(encode_auth_message(*message));
  require(again && same(*again, *message));
}

void verdict(ByteView bytes) {
  auto verdict = decode_link_verdict(bytes);
  if (!verdict) return;
  require(*verdict == kAdmitted || *verdict <= kMaxLinkCode);
  require(decode_link_verdict(encode_link_verdict(*verdict)) == verdict);
}

// The message read as a head and a body, cut at `cut`, reads as the whole.
void session_message_in_parts(ByteView bytes, const std::optional<SessionMessage>& whole,
                              std::size_t cut) {
  auto parts = decode_session_message(Bytes(bytes.begin(), bytes.begin() + cut),
                                      Bytes(bytes.begin() + cut, bytes.end()));
  require(parts.has_value() == whole.has_value() && (!parts || same(*parts, *whole)));
}

void session_message(ByteView bytes) {
  auto message = decode_session_message(bytes);
  // Where the payload starts, as a receiving channel would cut, and halfway.
  const std::size_t start = session_payload_start(bytes);
  if (start > 0 && start <= bytes.size()) session_message_in_parts(bytes, message, start);
  session_message_in_parts(bytes, message, bytes.size() / 2);
  if (!message) return;
  auto again = decode_session_message(encode_session_message(*message));
  require(again && same(*again, *message));
}

void settings(ByteView bytes) {
  const SyncSettings settings = decode_sync_settings(bytes);
  require(decode_sync_settings(encode_sync_settings(settings)) == settings);
}

void relay_url(std::string_view text) {
  auto checked = check_relay_url(text);
  if (!checked) return;
  auto again = check_relay_url(*checked);
  require(again && *again == *checked);
}

void pairing(std::string_view text) {
  (void)read_pairing_text(text);
  auto info = vault::parse_pairing_payload(text);
  if (!info) return;
  // What a device accepted, written out again, reads back the same.
  SyncSettings settings{info->relay, info->sync};
  auto again = vault::parse_pairing_payload(pairing_text(info->code, settings));
  require(again && again->code == info->code && again->sync == info->sync &&
          (!info->sync || again->relay == info->relay));
}

// The stream is read in pieces whose sizes follow from its length; every
// frame cut from it, put back behind its length, gives back what was read.
void wire_stream(ByteView bytes) {
  WireReader reader(70000);
  Bytes cut;
  std::size_t at = 0;
  std::uint32_t state = static_cast<std::uint32_t>(bytes.size()) * 2654435761u + 1;
  for (;;) {
    while (auto frame = reader.next_frame()) {
      require(frame->size() <= 65535);
      cut.push_back(static_cast<std::uint8_t>(frame->size() >> 8));
      cut.push_back(static_cast<std::uint8_t>(frame->size() & 0xff));
      cut.insert(cut.end(), frame->begin(), frame->end());
    }
    if (at == bytes.size()) break;
    state = state * 1103515245u + 12345u;
    std::size_t wanted = 1 + (state >> 16) % 300;
    std::size_t read = 0;
    for (const auto space : reader.space()) {
      const std::size_t n = std::min({wanted - read, space.size(), bytes.size() - at});
      std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), n, space.begin());
      at += n;
      read += n;
    }
    require(read > 0);
    reader.advance(read);
  }
  require(cut.size() <= bytes.size() && std::equal(cut.begin(), cut.end(), bytes.begin()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const ByteView bytes{data + 1, size - 1};
  const std::string_view text{reinterpret_cast<const char*>(data + 1), size - 1};
  switch (data[0] % 7) {
    case 0:
      auth_message(bytes);
      break;
    case 1:
      verdict(bytes);
      break;
    case 2:
      session_message(bytes);
      break;
    case 3:
      settings(bytes);
      break;
    case 4:
      relay_url(text);
      break;
    case 5:
      wire_stream(bytes);
      break;
    default:
      pairing(text);
      break;
  }
  return 0;
}
