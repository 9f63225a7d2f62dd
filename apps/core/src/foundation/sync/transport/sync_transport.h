#pragma once

#include <string>

namespace tavrel::core {

// A sync transport, handed to the sync engine when a session opens. The
// engine's start of a transport belongs to the sync engine and is added
// with it.
// Thread rules: implementations are immutable once made; any thread.
class SyncTransport {
 public:
  virtual ~SyncTransport() = default;
  // The transport's text form, for diagnostics.
  virtual std::string describe() const = 0;
};

}  // namespace tavrel::core
