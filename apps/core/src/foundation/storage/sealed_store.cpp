#include "foundation/storage/sealed_store.h"

#include <limits>
#include <utility>

#include "foundation/storage/sealed_blob.h"

namespace tavrel::core {
namespace {

// Frozen: the associated-data prefixes of the sealed tables.
constexpr std::string_view kSettingsPrefix = "settings/";
constexpr std::string_view kDocumentsPrefix = "documents/";
constexpr std::string_view kChunksPrefix = "document_chunks/";

constexpr std::string_view kNoChunkNumberLeft = "no chunk number is left for the document";

Expected<Bytes, StorageError> seal(const SealedStore& store, ByteView plaintext,
                                   std::string_view associated_data) {
  auto blob = seal_blob(store.key().span(), plaintext, text_bytes(associated_data));
  if (!blob) return make_unexpected(StorageError::crypto(blob.error()));
  return std::move(*blob);
}

Expected<Bytes, StorageError> open(const SealedStore& store, ByteView blob,
                                   std::string_view associated_data) {
  auto plaintext = open_sealed_blob(store.key().span(), blob, text_bytes(associated_data));
  if (!plaintext) return make_unexpected(StorageError::undecryptable());
  return std::move(*plaintext);
}

// Begins the write transaction and makes the identity check: a store made
// before a re-keying, clearing or wiping writes nothing.
Expected<WriteTransaction, StorageError> begin_checked_write(const SealedStore& store) {
  auto transaction = store.database()->begin_write();
  if (!transaction) return make_unexpected(transaction.error());
  if (transaction->identity() != store.identity()) {
    return make_unexpected(StorageError::resealed());
  }
  return transaction;
}

// Whether the save and chunks of `name` are still those `mark` was taken of.
Expected<bool, StorageError> still_marked(WriteTransaction& transaction, std::string_view name,
                                          const StoredMark& mark) {
  auto snapshot = transaction.get(TextTable::kDocuments, name);
  if (!snapshot) return make_unexpected(snapshot.error());
  if (*snapshot != mark.snapshot_blob) return false;
  auto chunk = transaction.chunk(name, mark.last_chunk);
  if (!chunk) return make_unexpected(chunk.error());
  return *chunk && **chunk == mark.last_chunk_blob;
}

}  // namespace

SealedStore::SealedStore(std::shared_ptr<Database> database, StorageKey key)
    : database_(std::move(database)), key_(std::move(key)), identity_(database_->identity()) {}

SealedStore::SealedStore(std::shared_ptr<Database> database, StorageKey key, std::uint64_t identity)
    : database_(std::move(database)), key_(std::move(key)), identity_(identity) {}

SealedStore SealedStore::clone() const { return SealedStore(database_, key_.clone(), identity_); }

std::string setting_associated_data(std::string_view key) {
  return std::string(kSettingsPrefix).append(key);
}

std::string document_associated_data(std::string_view name) {
  return std::string(kDocumentsPrefix).append(name);
}

std::string chunk_associated_data(std::string_view name, std::uint64_t chunk) {
  return std::string(kChunksPrefix).append(name).append("/").append(std::to_string(chunk));
}

Expected<std::optional<Bytes>, StorageError> get_sealed_setting(const SealedStore& store,
                                                                std::string_view key) {
  std::optional<Bytes> blob;
  {
    auto transaction = store.database()->begin_read();
    if (!transaction) return make_unexpected(transaction.error());
    auto found = transaction->get(TextTable::kSettings, key);
    if (!found) return make_unexpected(found.error());
    blob = std::move(*found);
  }
  if (!blob) return std::optional<Bytes>();
  auto plaintext = open(store, *blob, setting_associated_data(key));
  if (!plaintext) return make_unexpected(plaintext.error());
  return std::optional<Bytes>(std::move(*plaintext));
}

Expected<void, StorageError> put_sealed_setting(const SealedStore& store, std::string_view key,
                                                ByteView value) {
  auto blob = seal(store, value, setting_associated_data(key));
  if (!blob) return make_unexpected(blob.error());
  auto transaction = begin_checked_write(store);
  if (!transaction) return make_unexpected(transaction.error());
  TAVREL_TRY(transaction->put(TextTable::kSettings, key, *blob));
  return transaction->commit();
}

Expected<void, StorageError> remove_sealed_setting(const SealedStore& store, std::string_view key) {
  auto transaction = begin_checked_write(store);
  if (!transaction) return make_unexpected(transaction.error());
  TAVREL_TRY(transaction->remove(TextTable::kSettings, key));
  return transaction->commit();
}

Expected<StoredDocument, StorageError> load_sealed_document(const SealedStore& store,
                                                            std::string_view name) {
  auto marked = load_marked_document(store, name);
  if (!marked) return make_unexpected(marked.error());
  return std::move(marked->document);
}

Expected<MarkedDocument, StorageError> load_marked_document(
    const SealedStore& store, std::string_view name, const std::optional<Bytes>& known_snapshot) {
  std::optional<Bytes> snapshot_blob;
  std::vector<ChunkEntry> chunk_blobs;
  {
    // One read transaction: the snapshot and the chunks of one state.
    auto transaction = store.database()->begin_read();
    if (!transaction) return make_unexpected(transaction.error());
    auto snapshot = transaction->get(TextTable::kDocuments, name);
    if (!snapshot) return make_unexpected(snapshot.error());
    snapshot_blob = std::move(*snapshot);
    auto chunks = transaction->chunks(name);
    if (!chunks) return make_unexpected(chunks.error());
    chunk_blobs = std::move(*chunks);
  }
  MarkedDocument marked;
  marked.known_snapshot = snapshot_blob && snapshot_blob == known_snapshot;
  if (snapshot_blob && !marked.known_snapshot) {
    auto plaintext = open(store, *snapshot_blob, document_associated_data(name));
    if (!plaintext) return make_unexpected(plaintext.error());
    marked.document.snapshot = std::move(*plaintext);
  }
  marked.document.chunks.reserve(chunk_blobs.size());
  for (const ChunkEntry& entry : chunk_blobs) {
    auto plaintext = open(store, entry.value, chunk_associated_data(name, entry.chunk));
    if (!plaintext) return make_unexpected(plaintext.error());
    marked.document.chunks.push_back(std::move(*plaintext));
  }
  if (!chunk_blobs.empty()) {
    marked.mark = StoredMark{std::move(snapshot_blob), chunk_blobs.back().chunk,
                             std::move(chunk_blobs.back().value)};
  }
  return marked;
}

Expected<Bytes, StorageError> seal_document_save(const SealedStore& store, std::string_view name,
                                                 ByteView bytes) {
  return seal(store, bytes, document_associated_data(name));
}

Expected<ChunkWrite, StorageError> write_document_chunk(const SealedStore& store,
                                                        std::string_view name, ByteView bytes,
                                                        const PreparedSave* prepared,
                                                        std::uint64_t max_chunks) {
  auto transaction = begin_checked_write(store);
  if (!transaction) return make_unexpected(transaction.error());
  ChunkWrite written;
  if (prepared) {
    auto current = still_marked(*transaction, name, prepared->covers);
    if (!current) return make_unexpected(current.error());
    if (*current) {
      TAVREL_TRY(transaction->put(TextTable::kDocuments, name, prepared->sealed));
      TAVREL_TRY(transaction->remove_chunks_through(name, prepared->covers.last_chunk));
      written.replaced = true;
    }
  }
  auto range = transaction->chunk_range(name);
  if (!range) return make_unexpected(range.error());
  const auto [count, highest] = *range;
  if (count >= max_chunks) {
    // Dropping the transaction rolls back a replacement made above too.
    ChunkWrite full;
    full.chunks = count;
    full.full = true;
    return full;
  }
  if (highest && *highest == std::numeric_limits<std::uint64_t>::max()) {
    // The next number would wrap onto chunk 0 and overwrite it.
    return make_unexpected(StorageError::database(std::string(kNoChunkNumberLeft)));
  }
  const std::uint64_t chunk = highest ? *highest + 1 : 0;
  // Sealed inside the transaction: the associated data names the number.
  auto blob = seal(store, bytes, chunk_associated_data(name, chunk));
  if (!blob) return make_unexpected(blob.error());
  TAVREL_TRY(transaction->put_chunk(name, chunk, *blob));
  TAVREL_TRY(transaction->commit());
  written.chunks = count + 1;
  written.chunk = chunk;
  written.sealed_chunk = std::move(*blob);
  return written;
}

Expected<std::uint64_t, StorageError> append_document_chunk(const SealedStore& store,
                                                            std::string_view name, ByteView bytes) {
  // No save to commit with it and no cap: the write always appends.
  auto written =
      write_document_chunk(store, name, bytes, nullptr, std::numeric_limits<std::uint64_t>::max());
  if (!written) return make_unexpected(written.error());
  return written->chunks;
}

Expected<void, StorageError> store_document_snapshot(const SealedStore& store,
                                                     std::string_view name, ByteView bytes) {
  auto blob = seal(store, bytes, document_associated_data(name));
  if (!blob) return make_unexpected(blob.error());
  auto transaction = begin_checked_write(store);
  if (!transaction) return make_unexpected(transaction.error());
  TAVREL_TRY(transaction->put(TextTable::kDocuments, name, *blob));
  TAVREL_TRY(transaction->remove_chunks(name));
  return transaction->commit();
}

Expected<void, StorageError> replace_document_snapshot(const SealedStore& store,
                                                       std::string_view name, ByteView bytes,
                                                       std::string_view setting_key,
                                                       ByteView setting_value,
                                                       const std::optional<RetiredPair>& retired) {
  auto document_blob = seal(store, bytes, document_associated_data(name));
  if (!document_blob) return make_unexpected(document_blob.error());
  auto setting_blob = seal(store, setting_value, setting_associated_data(setting_key));
  if (!setting_blob) return make_unexpected(setting_blob.error());
  auto transaction = begin_checked_write(store);
  if (!transaction) return make_unexpected(transaction.error());
  TAVREL_TRY(transaction->put(TextTable::kDocuments, name, *document_blob));
  TAVREL_TRY(transaction->remove_chunks(name));
  TAVREL_TRY(transaction->put(TextTable::kSettings, setting_key, *setting_blob));
  if (retired) {
    TAVREL_TRY(transaction->remove(TextTable::kDocuments, retired->document_name));
    TAVREL_TRY(transaction->remove_chunks(retired->document_name));
    TAVREL_TRY(transaction->remove(TextTable::kSettings, retired->setting_key));
  }
  return transaction->commit();
}

}  // namespace tavrel::core
