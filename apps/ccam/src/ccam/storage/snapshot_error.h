#pragma once

#include <cstdint>
#include <string_view>

namespace ccam {

// The failure of decoding a nomenclature snapshot. Kind values are in their
// fixed order.
struct CcamSnapshotError {
  enum class Kind : std::uint8_t {
    // Shorter than 6 bytes, or not starting with "CCAM".
    kNotASnapshot = 0,
    // The format version is not 1; `version` holds the version read.
    kUnsupportedFormat = 1,
    // The content cannot be decoded, bytes follow it, or the model refused it.
    kCorrupted = 2,
  };
  Kind kind = Kind::kCorrupted;
  std::uint16_t version = 0;  // only for kUnsupportedFormat

  friend bool operator==(const CcamSnapshotError&, const CcamSnapshotError&) = default;
};

// A fixed English message for the error's kind.
inline std::string_view snapshot_error_message(const CcamSnapshotError& e) {
  switch (e.kind) {
    case CcamSnapshotError::Kind::kNotASnapshot:
      return "the data is not a CCAM snapshot";
    case CcamSnapshotError::Kind::kUnsupportedFormat:
      return "the CCAM snapshot format version is not supported";
    case CcamSnapshotError::Kind::kCorrupted:
      break;
  }
  return "the CCAM snapshot is corrupted";
}

}  // namespace ccam
