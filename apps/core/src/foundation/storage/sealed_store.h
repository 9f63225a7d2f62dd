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
