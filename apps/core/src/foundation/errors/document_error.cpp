#include "foundation/errors/document_error.h"

#include <utility>

#include "foundation/errors/carried_value.h"

namespace tavrel::core {

DocumentError DocumentError::crdt(std::string library_text) {
  DocumentError error;
  error.kind_ = Kind::kCrdt;
  error.payload_ = std::move(library_text);
  return error;
}

DocumentError DocumentError::storage(StorageError storage_error) {
  DocumentError error;
  error.kind_ = Kind::kStorage;
  error.payload_ = std::move(storage_error);
  return error;
}

DocumentError DocumentError::crypto(CryptoError crypto_error) {
  DocumentError error;
  error.kind_ = Kind::kCrypto;
  error.payload_ = crypto_error;
  return error;
}

DocumentError DocumentError::invalid_content() { return DocumentError{}; }

std::string DocumentError::message() const {
  switch (kind_) {
    case Kind::kCrdt:
      return "CRDT error: " + carried_value<std::string>(payload_);
    case Kind::kStorage:
      return carried_value<StorageError>(payload_).message();
    case Kind::kCrypto:
      return std::string(crypto_error_message(carried_value<CryptoError>(payload_)));
    case Kind::kInvalidContent:
      break;
  }
  return "the document content is invalid";
}

std::string document_error_text(DocumentError&& error) {
  DocumentError consumed = std::move(error);
  return consumed.message();
}

}  // namespace tavrel::core
