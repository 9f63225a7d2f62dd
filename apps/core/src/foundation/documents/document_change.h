#pragma once

#include <cstdint>
#include <string>

namespace tavrel::core {

// Why a document changed. Values are frozen (they cross to the sync engine
// and the remote-change stream).
enum class ChangeKind : std::uint8_t {
  // A record store or the device registry changed the document here.
  kLocalEdit = 0,
  // Changes merged from a peer, or a peer's staged copy promoted.
  kMerged = 1,
  // The document was rebuilt or reset under a new generation.
  kRebuilt = 2,
};

// One announcement of the change channel. Plain value.
struct DocumentChange {
  std::string name;
  ChangeKind kind = ChangeKind::kLocalEdit;

  friend bool operator==(const DocumentChange&, const DocumentChange&) = default;
};

}  // namespace tavrel::core
