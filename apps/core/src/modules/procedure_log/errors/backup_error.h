#pragma once

#include <cstdint>
#include <string>

#include "foundation/errors/core_error.h"

namespace tavrel::core::procedure_log {

// The failure of a backup import or export.
// Plain value type; no shared state.
class BackupError {
 public:
  enum class Kind : std::uint8_t {
    // Carries a text saying why.
    kInvalidFile,
    kUnsupportedVersion,
    kWrongPassword,
    kPasswordTooShort,
    kInvalidInput,
    // Carries a text.
    kInternal,
  };

  BackupError() = default;
  explicit BackupError(Kind kind) : kind_(kind) {}
  BackupError(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}

  Kind kind() const { return kind_; }
  // The carried text; empty for the kinds that carry none.
  const std::string& text() const { return text_; }

  // An English message naming the kind, followed by the carried text where
  // there is one.
  std::string message() const;

  friend bool operator==(const BackupError&, const BackupError&) = default;

 private:
  Kind kind_ = Kind::kInvalidInput;
  std::string text_;
};

// Consumes `error` and returns its CoreError; the carried text of the
// invalid-file and internal kinds becomes the detail, unchanged.
CoreError core_error_from_backup(BackupError&& error);

}  // namespace tavrel::core::procedure_log
