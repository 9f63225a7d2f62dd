// The generation record of a document and its stored form, in the record
// codec's layout, fields in this order (frozen: stored under the settings
// "crdt.generation." / "crdt.incoming." + name and sent with every document
// message of the peer link):
//
//   number   unsigned varint (32 bits)
//   id       8 raw bytes
//   heads    varint count, then 32 raw bytes per change hash
//   history  varint count, then per entry: number (varint, 32 bits), id
//            (8 raw bytes), seen (varint count, then per pair: actor as a
//            varint length and its bytes, sequence number as a varint)
//   reset    one byte, 0 or 1
//
// The first generation encodes as 12 zero bytes.
//
// An actor listed twice in a seen list, both times with the same number, is
// one whose history had forked in the replaced generation: two copies of one
// data folder had made different changes under that actor and sequence
// number. The number is the last one the copies shared. (Earlier builds
// take the second pair as they took the first.)
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "crdt/ids.h"
#include "expected/expected.h"
#include "foundation/bytes.h"
#include "foundation/errors/document_error.h"
#include "foundation/errors/storage_error.h"
#include "foundation/storage/record_codec.h"
#include "foundation/storage/sealed_store.h"

namespace tavrel::core {

// One generation of one document. Ordered by number, then by the id read
// as a big-endian unsigned integer (byte by byte). Plain value.
struct GenerationStamp {
  std::uint32_t number = 0;
  std::array<std::uint8_t, 8> id{};

  friend auto operator<=>(const GenerationStamp&, const GenerationStamp&) = default;
};

// A generation this one replaced, with the highest change sequence number
// of every actor in the replaced document at that moment.
struct GenerationHistoryEntry {
  GenerationStamp stamp;
  std::vector<std::pair<crdt::ActorId, std::uint64_t>> seen;

  friend bool operator==(const GenerationHistoryEntry&, const GenerationHistoryEntry&) = default;
};

struct DocumentGeneration {
  GenerationStamp stamp;
  // The heads of the document when the generation was installed by the
  // device that started it.
  std::vector<crdt::ChangeHash> heads;
  // Newest first, at most kMaxGenerationHistory entries.
  std::vector<GenerationHistoryEntry> history;
  // True when the generation was started by emptying the document.
  bool reset = false;

  friend bool operator==(const DocumentGeneration&, const DocumentGeneration&) = default;
};

inline constexpr std::size_t kMaxGenerationHistory = 8;

// An actor whose history forked, and the last sequence number that every
// copy of its history shares.
struct ForkedActor {
  crdt::ActorId actor;
  std::uint64_t shared_seq = 0;

  friend bool operator==(const ForkedActor&, const ForkedActor&) = default;
};

// The actors that `entry` marks as forked (listed twice), in its order.
std::vector<crdt::ActorId> forked_actors(const GenerationHistoryEntry& entry);

// The setting keys of a document's generations, and the document name of
// its staged copy (frozen: stored texts).
inline constexpr std::string_view kGenerationSettingPrefix = "crdt.generation.";
inline constexpr std::string_view kIncomingSettingPrefix = "crdt.incoming.";
inline constexpr std::string_view kIncomingDocumentSuffix = ".incoming";

std::string generation_setting_key(std::string_view name);
std::string incoming_setting_key(std::string_view name);
std::string incoming_document_name(std::string_view name);

// Number 0, id all zero, no heads, no history, reset false.
DocumentGeneration first_generation();

// The stored form. Cannot fail: every field of the record fits its layout.
Bytes encode_document_generation(const DocumentGeneration& generation);
// Fails on input cut short, a number past 32 bits, a varint past 64 bits or
// a reset byte other than 0 and 1; bytes after the reset byte are ignored.
Expected<DocumentGeneration, CodecError> decode_document_generation(ByteView bytes);
// The same, reading from `in` and leaving it just past the reset byte (for a
// generation inside a longer record).
Expected<DocumentGeneration, CodecError> read_document_generation_record(RecordReader& in);

// The generation stored under setting `key`; none when absent or when its
// value does not decode. Errors: the storage error of the read.
Expected<std::optional<DocumentGeneration>, StorageError> read_document_generation(
    const SealedStore& store, std::string_view key);

}  // namespace tavrel::core
