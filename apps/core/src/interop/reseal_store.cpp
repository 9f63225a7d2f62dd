#include "interop/reseal_store.h"

#include "crypto/wipe.h"
#include "foundation/storage/sealed_blob.h"
#include "foundation/sync/document_sync.h"
#include "foundation/vault/credential_check.h"
#include "foundation/vault/vault_record_store.h"

namespace tavrel::core::vault {
namespace {

// Device sync's per-peer records, which a re-keying deletes instead of
// carrying over.
bool is_per_peer_sync_record(std::string_view key) {
  return key.starts_with(kSyncConfirmedKeyPrefix) || key.starts_with(kSyncPeerKeyPrefix);
}

// The blob under `associated_data` opened with `from` and sealed again with
// `to`. The plaintext (user data, possibly a signing seed) is wiped as soon
// as it is sealed again.
Expected<Bytes, StorageError> reseal_blob(SealKey from, SealKey to, ByteView blob,
                                          std::string_view associated_data) {
  const ByteView ad = text_bytes(associated_data);
  auto plain = open_sealed_blob(from, blob, ad);
  if (!plain) return make_unexpected(StorageError::undecryptable());
  auto sealed = seal_blob(to, *plain, ad);
  ::crypto::wipe(*plain);
  if (!sealed) return make_unexpected(StorageError::crypto(sealed.error()));
  return std::move(*sealed);
}

// Steps 3 to 10: everything inside the one write transaction.
Expected<void, StorageError> reseal_tables(const SealedStore& current, SealKey new_key,
                                           ByteView record) {
  auto txn = begin_write(*current.database());
  if (!txn) return make_unexpected(std::move(txn).error());
  if (txn->identity() != current.identity()) return make_unexpected(StorageError::resealed());
  const SealKey old_key = current.key().span();

  // Each table is read whole before its entries are rewritten.
  auto settings = txn->entries(TextTable::kSettings);
  if (!settings) return make_unexpected(std::move(settings).error());
  for (const TextEntry& entry : *settings) {
    if (is_per_peer_sync_record(entry.key)) {
      TAVREL_TRY(txn->remove(TextTable::kSettings, entry.key));
      continue;
    }
    auto blob = reseal_blob(old_key, new_key, entry.value, setting_associated_data(entry.key));
    if (!blob) return make_unexpected(std::move(blob).error());
    TAVREL_TRY(txn->put(TextTable::kSettings, entry.key, *blob));
  }

  auto documents = txn->entries(TextTable::kDocuments);
  if (!documents) return make_unexpected(std::move(documents).error());
  for (const TextEntry& entry : *documents) {
    auto blob = reseal_blob(old_key, new_key, entry.value, document_associated_data(entry.key));
    if (!blob) return make_unexpected(std::move(blob).error());
    TAVREL_TRY(txn->put(TextTable::kDocuments, entry.key, *blob));
  }

  auto chunks = txn->all_chunks();
  if (!chunks) return make_unexpected(std::move(chunks).error());
  for (const ChunkEntry& entry : *chunks) {
    auto blob =
        reseal_blob(old_key, new_key, entry.value, chunk_associated_data(entry.name, entry.chunk));
    if (!blob) return make_unexpected(std::move(blob).error());
    TAVREL_TRY(txn->put_chunk(entry.name, entry.chunk, *blob));
  }

  TAVREL_TRY(txn->put(TextTable::kVault, kVaultRecordKey, record));
  // Advanced while the transaction is held, so that no writer can be
  // admitted between the commit and the advance.
  txn->advance_identity();
  return txn->commit();
}

}  // namespace

Expected<void, ServiceError> reseal_store(CoreState& state, const SealedStore& current,
                                          const PinCredential& credential,
                                          const MasterKey& new_master_key, const VaultLock& held) {
  auto record = rekey_vault_record(state.vault_store, credential, new_master_key, held);
  if (!record) return make_unexpected(ServiceError::vault(std::move(record).error()));
  const StorageKey new_key = derive_storage_key(new_master_key.span());
  auto resealed = reseal_tables(current, new_key.span(), *record);
  if (!resealed) return make_unexpected(ServiceError::storage(std::move(resealed).error()));
  // The lock of the session slot is taken only for this exchange, after the
  // commit.
  state.session.remove();
  return {};
}

}  // namespace tavrel::core::vault
