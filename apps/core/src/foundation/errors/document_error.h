#pragma once

#include <string>
#include <variant>

#include "foundation/errors/crypto_error.h"
#include "foundation/errors/storage_error.h"

namespace tavrel::core {

// A failure on a CRDT document.
// Plain value type; no shared state.
class DocumentError {
 public:
  enum class Kind : std::uint8_t {
    // The CRDT library failed; carries its message text.
    kCrdt,
    // Carries a StorageError.
    kStorage,
    // Carries a CryptoError.
    kCrypto,
    kInvalidContent,
  };

  DocumentError() = default;

  static DocumentError crdt(std::string library_text);
  static DocumentError storage(StorageError error);
  static DocumentError crypto(CryptoError error);
  static DocumentError invalid_content();

  Kind kind() const { return kind_; }

  // "CRDT error: " and the library's text, the carried failure's message, or
  // "the document content is invalid".
  std::string message() const;

  friend bool operator==(const DocumentError&, const DocumentError&) = default;

 private:
  Kind kind_ = Kind::kInvalidContent;
  std::variant<std::monostate, std::string, StorageError, CryptoError> payload_;
};

// Consumes `error` and returns its message.
std::string document_error_text(DocumentError&& error);

}  // namespace tavrel::core
