// The calls of a sync-bed device into its core, through the library's C
// entry points as the user interface makes them: requests written in their
// wire form (little-endian numbers, u32-counted texts, bytes and lists, one
// tag byte before an optional), replies and stream items taken from the
// ports the registered post function fills.
// Thread rules: every function may be called from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel::sync_bed {

using Bytes = std::vector<std::uint8_t>;

// Appends the wire form of values to a request.
class Request {
 public:
  Request& u8(std::uint8_t value);
  Request& u16(std::uint16_t value);
  Request& u32(std::uint32_t value);
  Request& text(std::string_view value);
  Request& bytes(const Bytes& value);
  // Appends already encoded bytes (a record taken from a reply).
  Request& raw(const Bytes& value);
  const Bytes& data() const { return bytes_; }

 private:
  Bytes bytes_;
};

// Reads a reply's fields in wire order; a read past the end marks it bad
// and gives zeros.
class Reply {
 public:
  explicit Reply(Bytes bytes) : bytes_(std::move(bytes)) {}
  std::uint8_t u8();
  std::uint16_t u16();
  std::uint32_t u32();
  std::int64_t i64();
  std::string text();
  Bytes bytes();
  std::optional<std::string> optional_text();
  std::optional<std::int64_t> optional_i64();
  // The bytes not read yet.
  Bytes rest() const;
  bool ok() const { return ok_; }
  bool at_end() const { return at_ == bytes_.size(); }

 private:
  bool take(std::size_t size);
  Bytes bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

// Registers the post function once; call before any other function here.
void register_ports();

// A new port number, never used before in this process.
std::int64_t new_port();

// The next message posted to `port`, or none after `limit`.
std::optional<Bytes> next_message(std::int64_t port, std::chrono::milliseconds limit);

// The last message posted to `port` so far (dropping the earlier ones), or
// none when nothing is waiting.
std::optional<Bytes> latest_message(std::int64_t port);

// Holds every post to `port` (its poster waits) until release_port.
void hold_port(std::int64_t port);
void release_port(std::int64_t port);

// Runs asynchronous operation `id` and waits for its reply up to `limit`.
std::optional<Bytes> call_async(std::int32_t id, const Request& request,
                                std::chrono::milliseconds limit);

// Runs synchronous operation `id`.
Bytes call_sync(std::int32_t id, const Request& request);

// Starts stream operation `id` posting its items to a new port; gives the
// port, or none when the call was refused.
std::optional<std::int64_t> start_stream(std::int32_t id);

// A CoreError reply's code and detail, as text, for reports.
std::string error_text(const Bytes& reply);

}  // namespace tavrel::sync_bed
