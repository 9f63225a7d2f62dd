#include "foundation/storage/storage_key.h"

#include "crypto/blake3.h"

namespace tavrel::core {

StorageKey derive_storage_key(std::span<const std::uint8_t, 32> master_key) {
  StorageKey key;
  ::crypto::blake3_derive_key(kStorageKeyContext, master_key, key.span());
  return key;
}

}  // namespace tavrel::core
