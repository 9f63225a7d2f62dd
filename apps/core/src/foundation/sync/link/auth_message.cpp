/*
 * Writes an AuthMessage as bytes and reads it back, field by field in one shared order; the fixed
 * fields carry no length or tag, so a change of order or size on one side misreads everything
 * after it. Decoding checks only the form: signatures and the version's support are left to the
 * caller.
 */
#include "foundation/sync/link/auth_message.h"

#include "foundation/storage/record_codec.h"

namespace tavrel::core {

Bytes encode_auth_message(const AuthMessage& message) {
  RecordWriter out;
  out.write_varint(message.version);
  out.write_fixed(message.relay_key);
  out.write_fixed(message.device_id.bytes());
  out.write_fixed(message.device_key);
  out.write_fixed(message.relay_signature);
  out.write_fixed(message.device_signature);
  return out.take();
}

std::optional<AuthMessage> decode_auth_message(ByteView bytes) {
  RecordReader in(bytes);
  AuthMessage message;
  auto version = in.read_varint();
  // Checked before the narrowing cast, which would otherwise turn 0x10001 into version 1.
  if (!version || *version > 0xffff) return std::nullopt;
  message.version = static_cast<std::uint16_t>(*version);
  auto relay_key = in.read_fixed<32>();
  auto device_id = in.read_fixed<16>();
  auto device_key = in.read_fixed<32>();
  auto relay_signature = in.read_fixed<64>();
  auto device_signature = in.read_fixed<64>();
  // One check covers all five reads, and must come before the dereferences below.
  if (!relay_key || !device_id || !device_key || !relay_signature || !device_signature) {
    return std::nullopt;
  }
  message.relay_key = *relay_key;
  message.device_id = ids::DeviceId(*device_id);
  message.device_key = *device_key;
  message.relay_signature = *relay_signature;
  message.device_signature = *device_signature;
  return message;
}

}  // namespace tavrel::core
