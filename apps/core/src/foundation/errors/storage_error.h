#pragma once

#include <string>

#include "foundation/errors/crypto_error.h"

namespace tavrel::core {

// A failure of the store file or of the sealed store.
// Plain value type; no shared state.
class StorageError {
 public:
  enum class Kind : std::uint8_t {
    // The key-value store reported a failure; carries its message text.
    kDatabase,
    // A stored blob does not open under the expected key and place.
    kUndecryptable,
    // The file was re-keyed, cleared or wiped since the sealed store was made.
    kResealed,
    // Sealing a value failed; carries the CryptoError.
    kCrypto,
  };

  StorageError() = default;

  static StorageError database(std::string store_text);
  static StorageError undecryptable();
  static StorageError resealed();
  static StorageError crypto(CryptoError error);

  Kind kind() const { return kind_; }
  // The store's own text; empty unless kind() is kDatabase.
  const std::string& store_text() const { return store_text_; }
  // Meaningful only when kind() is kCrypto.
  CryptoError crypto_error() const { return crypto_; }

  // The fixed English message: "database error: " and the store's text, or
  // the kind's own message, or the carried CryptoError's message.
  std::string message() const;

  friend bool operator==(const StorageError&, const StorageError&) = default;

 private:
  Kind kind_ = Kind::kDatabase;
  std::string store_text_;
  CryptoError crypto_ = CryptoError::kEncryptionFailed;
};

// The message of `error` (its text form).
std::string storage_error_text(const StorageError& error);

}  // namespace tavrel::core
