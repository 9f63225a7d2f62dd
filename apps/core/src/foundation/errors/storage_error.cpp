#include "foundation/errors/storage_error.h"

#include <utility>

namespace tavrel::core {

StorageError StorageError::database(std::string store_text) {
  StorageError error;
  error.kind_ = Kind::kDatabase;
  error.store_text_ = std::move(store_text);
  return error;
}

StorageError StorageError::undecryptable() {
  StorageError error;
  error.kind_ = Kind::kUndecryptable;
  return error;
}

StorageError StorageError::resealed() {
  StorageError error;
  error.kind_ = Kind::kResealed;
  return error;
}

StorageError StorageError::crypto(CryptoError crypto_error) {
  StorageError error;
  error.kind_ = Kind::kCrypto;
  error.crypto_ = crypto_error;
  return error;
}

std::string StorageError::message() const {
  switch (kind_) {
    case Kind::kDatabase:
      return "database error: " + store_text_;
    case Kind::kUndecryptable:
      return "stored data cannot be decrypted";
    case Kind::kResealed:
      return "the storage was sealed again under another key, or wiped";
    case Kind::kCrypto:
      return std::string(crypto_error_message(crypto_));
  }
  return "database error: " + store_text_;
}

std::string storage_error_text(const StorageError& error) { return error.message(); }

}  // namespace tavrel::core
