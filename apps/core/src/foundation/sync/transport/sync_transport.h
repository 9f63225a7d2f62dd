#pragma once

#include <string>

#include "expected/expected.h"
#include "foundation/sync/channel/queue.h"
#include "foundation/sync/transport/transport_event.h"

namespace asio {
class io_context;
}

namespace tavrel::core {

// A sync transport, handed to the sync engine when a session opens.
// Thread rules: implementations are immutable once made; any thread.
class SyncTransport {
 public:
  virtual ~SyncTransport() = default;
  // The transport's text form, for diagnostics.
  virtual std::string describe() const = 0;
  // Starts the transport on `io_context` (which must outlive it): its tasks
  // report to `events` from then on. Gives the endpoint, or the system's
  // message for the failure (nothing is left running then).
  virtual Expected<TransportEndpoint, std::string> run(
      asio::io_context& io_context, QueueSender<TransportEvent> events) const = 0;
};

}  // namespace tavrel::core
