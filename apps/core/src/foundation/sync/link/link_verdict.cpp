/*
 * Turns an admission verdict into one or two varints and back; a refusal with code 2 travels as 1,
 * then 2.
 */
#include "foundation/sync/link/link_verdict.h"

#include "foundation/storage/record_codec.h"

namespace tavrel::core {

Bytes encode_link_verdict(std::uint8_t verdict) {
  RecordWriter out;
  if (verdict == kAdmitted) {
    out.write_varint(0);
  } else {
    out.write_varint(1);
    out.write_varint(verdict);
  }
  return out.take();
}

std::optional<std::uint8_t> decode_link_verdict(ByteView bytes) {
  RecordReader in(bytes);
  auto kind = in.read_varint();
  if (!kind) return std::nullopt;
  if (*kind == 0) return kAdmitted;
  if (*kind != 1) return std::nullopt;
  auto code = in.read_varint();
  // The range is checked before the cast, since a value of 258 would otherwise narrow to the valid
  // code 2.
  if (!code || *code > kMaxLinkCode) return std::nullopt;
  return static_cast<std::uint8_t>(*code);
}

}  // namespace tavrel::core
