#include "foundation/vault/vault_record.h"

#include "foundation/storage/record_codec.h"

namespace tavrel::core::vault {
namespace {

// Reads the fields in stored order; the first codec failure (of any kind)
// makes the record corrupted.
Expected<VaultRecord, CodecError> read_record(ByteView bytes) {
  RecordReader in(bytes);
  VaultRecord record;
  auto version = in.read_byte();
  if (!version) return make_unexpected(version.error());
  record.version = *version;
  auto vault_id = in.read_fixed<16>();
  if (!vault_id) return make_unexpected(vault_id.error());
  record.vault_id = *vault_id;
  auto key_check = in.read_bytes32();
  if (!key_check) return make_unexpected(key_check.error());
  record.key_check = *key_check;

  // read_count refuses a count the input cannot hold before anything is
  // reserved.
  auto count = in.read_count();
  if (!count) return make_unexpected(count.error());
  for (std::uint64_t i = 0; i < *count; ++i) {
    KeySlot slot;
    auto kind = in.read_tag(2);
    if (!kind) return make_unexpected(kind.error());
    slot.kind = static_cast<SlotKind>(*kind);
    auto slot_id = in.read_fixed<16>();
    if (!slot_id) return make_unexpected(slot_id.error());
    slot.slot_id = *slot_id;
    auto memory = in.read_varint32();
    if (!memory) return make_unexpected(memory.error());
    auto passes = in.read_varint32();
    if (!passes) return make_unexpected(passes.error());
    auto lanes = in.read_varint32();
    if (!lanes) return make_unexpected(lanes.error());
    slot.memory_kib = *memory;
    slot.passes = *passes;
    slot.lanes = *lanes;
    auto sealed = in.read_byte_vec();
    if (!sealed) return make_unexpected(sealed.error());
    slot.sealed_key = std::move(*sealed);
    record.slots.push_back(std::move(slot));
  }

  auto failed = in.read_varint32();
  if (!failed) return make_unexpected(failed.error());
  record.failed_attempts = *failed;
  auto present = in.read_presence();
  if (!present) return make_unexpected(present.error());
  if (*present) {
    auto until = in.read_zigzag();
    if (!until) return make_unexpected(until.error());
    record.locked_until = *until;
  }
  if (in.remaining() == 0) return record;
  // An extension of another tag, and whatever follows, is ignored: it was
  // written by a later build.
  auto tag = in.read_byte();
  if (!tag) return make_unexpected(tag.error());
  if (*tag != kRetiredKeysTag) return record;
  auto retired = in.read_count();
  if (!retired) return make_unexpected(retired.error());
  if (*retired > in.remaining() / 32) return make_unexpected(CodecError::kEndOfInput);
  record.retired_keys.reserve(*retired);
  for (std::uint64_t i = 0; i < *retired; ++i) {
    auto fingerprint = in.read_bytes32();
    if (!fingerprint) return make_unexpected(fingerprint.error());
    record.retired_keys.push_back(*fingerprint);
  }
  // Bytes after the list are ignored.
  return record;
}

}  // namespace

std::string_view slot_kind_text(SlotKind kind) {
  return kind == SlotKind::Pin ? "Pin" : "Biometric";
}

std::vector<std::uint8_t> encode_vault_record(const VaultRecord& record) {
  RecordWriter out;
  out.write_byte(record.version);
  out.write_bytes16(record.vault_id);
  out.write_bytes32(record.key_check);
  out.write_varint(record.slots.size());
  for (const KeySlot& slot : record.slots) {
    out.write_tag(static_cast<std::uint8_t>(slot.kind));
    out.write_bytes16(slot.slot_id);
    out.write_varint(slot.memory_kib);
    out.write_varint(slot.passes);
    out.write_varint(slot.lanes);
    out.write_byte_string(slot.sealed_key);
  }
  out.write_varint(record.failed_attempts);
  out.write_presence(record.locked_until.has_value());
  if (record.locked_until) out.write_zigzag(*record.locked_until);
  // Without retired keys the record keeps the form every build reads alike.
  if (!record.retired_keys.empty()) {
    out.write_byte(kRetiredKeysTag);
    out.write_varint(record.retired_keys.size());
    for (const KeyFingerprint& fingerprint : record.retired_keys) out.write_bytes32(fingerprint);
  }
  return out.take();
}

tavrel::Expected<VaultRecord, VaultError> decode_vault_record(std::span<const std::uint8_t> bytes) {
  auto record = read_record(bytes);
  if (!record) return make_unexpected(VaultError(VaultError::Kind::kCorruptedRecord));
  return std::move(*record);
}

}  // namespace tavrel::core::vault
