// Why a device preference was not written: the value is longer than the
// setting allows, or the store failed.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "foundation/errors/storage_error.h"

namespace tavrel::core {

// Plain value type; no shared state.
class PreferenceError {
 public:
  enum class Kind : std::uint8_t {
    // The value is too long; nothing was written. Carries nothing.
    kTooLong,
    // The store failed; carries a StorageError.
    kStorage,
  };

  PreferenceError() = default;

  static PreferenceError too_long() { return PreferenceError(Kind::kTooLong); }
  static PreferenceError storage(StorageError error) {
    PreferenceError made(Kind::kStorage);
    made.storage_ = std::move(error);
    return made;
  }

  Kind kind() const { return kind_; }
  // The store's failure; meaningful only when kind() is kStorage.
  StorageError storage_error() && { return std::move(storage_).value_or(StorageError()); }

  friend bool operator==(const PreferenceError&, const PreferenceError&) = default;

 private:
  explicit PreferenceError(Kind kind) : kind_(kind) {}

  Kind kind_ = Kind::kTooLong;
  std::optional<StorageError> storage_;
};

}  // namespace tavrel::core
