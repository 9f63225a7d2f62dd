// The sealed store: the encrypted layer over the store file. Every value of
// `settings`, `documents` and `document_chunks` is a sealed blob under the
// StorageKey, bound by its associated data (UTF-8, no terminator; frozen) to
// the place where it lies:
//
//   settings         "settings/" + setting key
//   documents        "documents/" + document name
//   document_chunks  "document_chunks/" + document name + "/" + chunk number
//                    in decimal (no sign, padding or leading zeros)
//
// Writes are refused once the database identity moved past the one the
// store saw when it was made (the file was re-keyed, cleared or wiped).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "expected/expected.h"
#include "foundation/bytes.h"
#include "foundation/errors/storage_error.h"
#include "foundation/storage/database.h"
#include "foundation/storage/storage_key.h"

namespace tavrel::core {

// What a document load gives: the whole-document save, if any, and the
// incremental saves since, in ascending chunk number.
struct StoredDocument {
  std::optional<Bytes> snapshot;
  std::vector<Bytes> chunks;
};

// Where the stored state of a document stood when it was read: its sealed
// save and its last sealed chunk, byte for byte. Every seal draws a fresh
// nonce, so equal bytes later mean that neither was written again.
struct StoredMark {
  std::optional<Bytes> snapshot_blob;
  std::uint64_t last_chunk = 0;
  Bytes last_chunk_blob;
};

// A document load with the mark of the state it came from; no mark when the
// document had no chunks.
struct MarkedDocument {
  StoredDocument document;
  std::optional<StoredMark> mark;
  // The sealed save was the one the caller already knew: it is not opened
  // and document.snapshot is left empty.
  bool known_snapshot = false;
};

// A sealed full save of a document built from the stored state `covers`
// names: it stands for the save and every chunk up to covers.last_chunk.
struct PreparedSave {
  Bytes sealed;
  StoredMark covers;
};

// What a capped chunk write did.
struct ChunkWrite {
  // The document's chunks afterwards.
  std::uint64_t chunks = 0;
  // The prepared save was stored and the chunks it covers deleted.
  bool replaced = false;
  // The document already held the most chunks allowed: nothing was written.
  bool full = false;
  // The number and the sealed bytes of the chunk appended (when not full).
  std::uint64_t chunk = 0;
  Bytes sealed_chunk;
};

// A second document and setting that replace_document_snapshot removes in
// the same commit.
struct RetiredPair {
  std::string document_name;
  std::string setting_key;
};

// The sealed store of one unlocked session. Move-only; clone() makes a copy
// with its own copy of the key, and every copy zeroes its key when dropped.
// Thread rules: immutable; any thread may call any operation at once. Each
// operation is one transaction of its own.
class SealedStore {
 public:
  // A store over `database` under `key`, recording the current identity.
  SealedStore(std::shared_ptr<Database> database, StorageKey key);

  SealedStore(SealedStore&&) noexcept = default;
  SealedStore& operator=(SealedStore&&) noexcept = default;
  SealedStore(const SealedStore&) = delete;
  SealedStore& operator=(const SealedStore&) = delete;

  SealedStore clone() const;

  const std::shared_ptr<Database>& database() const { return database_; }
  const StorageKey& key() const { return key_; }
  // The database identity seen when the store was made.
  std::uint64_t identity() const { return identity_; }

 private:
  SealedStore(std::shared_ptr<Database> database, StorageKey key, std::uint64_t identity);

  std::shared_ptr<Database> database_;
  StorageKey key_;
  std::uint64_t identity_ = 0;
};

// The associated-data texts of the three sealed tables.
std::string setting_associated_data(std::string_view key);
std::string document_associated_data(std::string_view name);
std::string chunk_associated_data(std::string_view name, std::uint64_t chunk);

// All operations fail with StorageError: database (the store's text),
// undecryptable (a blob does not open), resealed (a write through an
// outdated store; nothing is written), crypto (sealing failed). A failed
// write leaves the file unchanged; a failed load returns nothing partial.

// The plaintext of setting `key`, or none when absent.
Expected<std::optional<Bytes>, StorageError> get_sealed_setting(const SealedStore& store,
                                                                std::string_view key);
// Seals and stores `value` under `key`, replacing any earlier value.
Expected<void, StorageError> put_sealed_setting(const SealedStore& store, std::string_view key,
                                                ByteView value);
// Removes `key`; succeeds also when it was absent.
Expected<void, StorageError> remove_sealed_setting(const SealedStore& store, std::string_view key);
// The snapshot and chunks of document `name`, from one committed state.
Expected<StoredDocument, StorageError> load_sealed_document(const SealedStore& store,
                                                            std::string_view name);
// Appends one incremental save as the next chunk (highest number + 1, or 0)
// and gives the number of chunks the document has afterwards.
Expected<std::uint64_t, StorageError> append_document_chunk(const SealedStore& store,
                                                            std::string_view name, ByteView bytes);
// As load_sealed_document, with the mark of the state read; a sealed save
// equal to `known_snapshot` is not opened.
Expected<MarkedDocument, StorageError> load_marked_document(
    const SealedStore& store, std::string_view name,
    const std::optional<Bytes>& known_snapshot = std::nullopt);
// The whole-document save `bytes` sealed for `name` (no write).
Expected<Bytes, StorageError> seal_document_save(const SealedStore& store, std::string_view name,
                                                 ByteView bytes);
// In one commit: when `prepared` is given and its mark still matches the
// stored state, stores its save and deletes the chunks it covers (a stale
// one is left out); then appends `bytes` as the next chunk unless the
// document already has `max_chunks` chunks, in which case nothing at all
// is written and the result says full.
Expected<ChunkWrite, StorageError> write_document_chunk(const SealedStore& store,
                                                        std::string_view name, ByteView bytes,
                                                        const PreparedSave* prepared,
                                                        std::uint64_t max_chunks);
// Stores the whole-document save and deletes the document's chunks.
Expected<void, StorageError> store_document_snapshot(const SealedStore& store,
                                                     std::string_view name, ByteView bytes);
// Stores the whole-document save, deletes its chunks and stores a setting;
// with `retired`, also removes that document's save, its chunks and that
// setting; all in one commit.
Expected<void, StorageError> replace_document_snapshot(const SealedStore& store,
                                                       std::string_view name, ByteView bytes,
                                                       std::string_view setting_key,
                                                       ByteView setting_value,
                                                       const std::optional<RetiredPair>& retired);

}  // namespace tavrel::core
