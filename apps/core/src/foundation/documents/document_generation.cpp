#include "foundation/documents/document_generation.h"

#include <string>

namespace tavrel::core {

std::string generation_setting_key(std::string_view name) {
  return std::string(kGenerationSettingPrefix) + std::string(name);
}

std::string incoming_setting_key(std::string_view name) {
  return std::string(kIncomingSettingPrefix) + std::string(name);
}

std::string incoming_document_name(std::string_view name) {
  return std::string(name) + std::string(kIncomingDocumentSuffix);
}

DocumentGeneration first_generation() { return DocumentGeneration{}; }

std::vector<crdt::ActorId> forked_actors(const GenerationHistoryEntry& entry) {
  std::vector<crdt::ActorId> out;
  for (std::size_t i = 1; i < entry.seen.size(); ++i) {
    if (entry.seen[i] != entry.seen[i - 1]) continue;
    if (out.empty() || out.back() != entry.seen[i].first) out.push_back(entry.seen[i].first);
  }
  return out;
}

Bytes encode_document_generation(const DocumentGeneration& generation) {
  RecordWriter out;
  out.write_varint(generation.stamp.number);
  out.write_bytes8(generation.stamp.id);
  out.write_varint(generation.heads.size());
  for (const crdt::ChangeHash& head : generation.heads) out.write_bytes32(head);
  out.write_varint(generation.history.size());
  for (const GenerationHistoryEntry& entry : generation.history) {
    out.write_varint(entry.stamp.number);
    out.write_bytes8(entry.stamp.id);
    out.write_varint(entry.seen.size());
    for (const auto& [actor, seq] : entry.seen) {
      out.write_byte_string(actor);
      out.write_varint(seq);
    }
  }
  out.write_bool(generation.reset);
  return out.take();
}

namespace {

Expected<GenerationStamp, CodecError> read_stamp(RecordReader& in) {
  GenerationStamp stamp;
  auto number = in.read_varint32();
  if (!number) return make_unexpected(number.error());
  stamp.number = *number;
  auto id = in.read_fixed<8>();
  if (!id) return make_unexpected(id.error());
  stamp.id = *id;
  return stamp;
}

}  // namespace

Expected<DocumentGeneration, CodecError> decode_document_generation(ByteView bytes) {
  RecordReader in(bytes);
  return read_document_generation_record(in);
}

Expected<DocumentGeneration, CodecError> read_document_generation_record(RecordReader& in) {
  DocumentGeneration generation;
  auto stamp = read_stamp(in);
  if (!stamp) return make_unexpected(stamp.error());
  generation.stamp = *stamp;

  // Counts are checked against the remaining input before anything is
  // reserved, so a forged count allocates nothing.
  auto heads = in.read_count();
  if (!heads) return make_unexpected(heads.error());
  for (std::uint64_t i = 0; i < *heads; ++i) {
    auto head = in.read_bytes32();
    if (!head) return make_unexpected(head.error());
    generation.heads.push_back(*head);
  }

  auto entries = in.read_count();
  if (!entries) return make_unexpected(entries.error());
  for (std::uint64_t i = 0; i < *entries; ++i) {
    GenerationHistoryEntry entry;
    auto entry_stamp = read_stamp(in);
    if (!entry_stamp) return make_unexpected(entry_stamp.error());
    entry.stamp = *entry_stamp;
    auto pairs = in.read_count();
    if (!pairs) return make_unexpected(pairs.error());
    for (std::uint64_t j = 0; j < *pairs; ++j) {
      auto actor = in.read_byte_vec();
      if (!actor) return make_unexpected(actor.error());
      auto seq = in.read_varint();
      if (!seq) return make_unexpected(seq.error());
      entry.seen.emplace_back(crdt::ActorId(actor->begin(), actor->end()), *seq);
    }
    generation.history.push_back(std::move(entry));
  }

  auto reset = in.read_bool();
  if (!reset) return make_unexpected(reset.error());
  generation.reset = *reset;
  return generation;
}

Expected<std::optional<DocumentGeneration>, StorageError> read_document_generation(
    const SealedStore& store, std::string_view key) {
  auto stored = get_sealed_setting(store, key);
  if (!stored) return make_unexpected(std::move(stored).error());
  if (!*stored) return std::optional<DocumentGeneration>();
  auto decoded = decode_document_generation(**stored);
  if (!decoded) return std::optional<DocumentGeneration>();
  return std::optional<DocumentGeneration>(std::move(*decoded));
}

}  // namespace tavrel::core
