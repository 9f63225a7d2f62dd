// link-peer: one device of a vault in a process of its own, for the tests
// that run peer links between processes over loopback TCP.
//
//   link-peer create DIR               {"device_id","recovery_code"}
//   link-peer restore DIR CODE         {"device_id"}
//   link-peer remove DIR ID            marks device ID removed
//   link-peer listen DIR               {"port"}, then serves every connection
//   link-peer dial DIR HOST:PORT [DOC PAYLOAD_HEX]
//
// DIR holds the core's database and, beside it, the PIN's device secret and
// the recovery code this program needs to open the vault again (a test
// device only). Each link event is one JSON line on standard output:
//   {"event":"authenticated","peer","outcome"}  outcome: our verdict
//   {"event":"opened","peer"}
//   {"event":"document","peer","document","generation","payload"}  (hex)
//   {"event":"ended","peer","outcome"}
// An authenticated peer is answered by admission over the vault's device
// records. `dial` with DOC sends, once opened, one Send of DOC at its
// current generation with the payload, drops its link a second later and
// exits once the link has ended; it first prints what it sends as
//   {"event":"sent","document","generation","payload"}
#include <array>
#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "api/app.h"
#include "api/vault.h"
#include "foundation/documents/document_generation.h"
#include "foundation/documents/received_changes.h"
#include "foundation/sync/admission.h"
#include "foundation/sync/link/link_event.h"
#include "foundation/sync/link/link_keys.h"
#include "foundation/sync/link/link_verdict.h"
#include "foundation/sync/link/peer_link.h"
#include "foundation/sync/sync_keys.h"
#include "foundation/sync/transport/lan_transport.h"
#include "foundation/vault/recovery_code.h"
#include "interop/core_state.h"
#include "interop/session.h"
#include "tavrel_shared/ids/hex_text.h"

namespace tavrel::core {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Shared by all commands, since unlock runs in a later process and must give the PIN that create
// or restore set.
constexpr const char* kPin = "246810";
constexpr const char* kSecretFile = "link-peer.secret";
constexpr const char* kCodeFile = "link-peer.code";

// Ends the process from any depth, so callers need no failure path of their own. Messages go to
// standard error, which leaves standard output to the JSON lines.
[[noreturn]] void fail(const std::string& what) {
  std::cerr << "link-peer: " << what << '\n';
  std::exit(2);
}

// The lock keeps lines whole when several threads report. std::endl flushes each one, so a test
// reading through a pipe sees the event at once and not when a buffer fills.
void emit(const std::string& line) {
  static std::mutex lock;
  std::lock_guard<std::mutex> held(lock);
  std::cout << line << std::endl;
}

// `text` as a JSON string.
std::string json_text(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      // Six characters and the terminating zero fit in the eight bytes.
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// Takes both letter cases and refuses an odd length or any other character. Empty text gives empty
// bytes, not a failure. For "4f" the digits are 4 and 15, and 4 << 4 | 15 is 0x4f.
std::optional<Bytes> hex_decode(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  auto digit = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  Bytes out;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = digit(text[i]), low = digit(text[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    out.push_back(static_cast<std::uint8_t>(high << 4 | low));
  }
  return out;
}

void write_file(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) fail("cannot write " + path.string());
}

// Gives the content untrimmed. That suits write_file, which adds no newline; one at the end of the
// secret would make hex_decode refuse it.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) fail("cannot read " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void start_core(const fs::path& dir) {
  app::init_app();
  if (!app::init_core({dir.string(), "linux", "link-peer"})) fail("the core did not start");
}

// Needs an open vault, so create, restore or unlock must have run first. Otherwise the process
// ends here and callers never see an empty session.
std::shared_ptr<Session> session() {
  auto current = current_session();
  if (!current) fail("no session");
  return *current;
}

// Saves what a later process needs: unlock reads the secret, link_keys reads the recovery code.
void keep(const fs::path& dir, const vault::Enrollment& enrollment) {
  write_file(dir / kSecretFile, ids::hex_encode(enrollment.device_secret.span()));
  write_file(dir / kCodeFile, enrollment.recovery_code);
}

// Takes the id from the current session, so it can be built only once the vault is open. The code
// is printed by create alone, as the caller of restore already has it.
std::string device_line(bool with_code, const std::string& code) {
  std::string line = "{\"device_id\":" + json_text(ids::device_id_to_hex(session()->device_id));
  if (with_code) line += ",\"recovery_code\":" + json_text(code);
  return line + "}";
}

int create(const fs::path& dir) {
  start_core(dir);
  auto enrollment = vault::create_vault(kPin);
  if (!enrollment) fail("create failed");
  keep(dir, *enrollment);
  emit(device_line(true, enrollment->recovery_code));
  return 0;
}

int restore(const fs::path& dir, std::string code) {
  start_core(dir);
  auto enrollment = vault::restore_vault(std::move(code), kPin, false);
  if (!enrollment) fail("restore failed");
  keep(dir, *enrollment);
  emit(device_line(false, {}));
  return 0;
}

void unlock(const fs::path& dir) {
  start_core(dir);
  auto secret = hex_decode(read_file(dir / kSecretFile));
  if (!secret) fail("damaged device secret");
  if (!vault::unlock(kPin, std::move(*secret))) fail("unlock failed");
}

// Prints nothing on success; exit status 0 is the only sign.
int remove(const fs::path& dir, const std::string& id_text) {
  unlock(dir);
  auto id = ids::parse_device_id(id_text);
  if (!id) fail("not a device id: " + id_text);
  if (!remove_device_record(session()->devices, *id)) fail("remove failed");
  return 0;
}

// Combines two sources: the keys derived from the recovery code, which devices holding the same
// code have in common, and the signing identity from this device's own store. The vault must be
// unlocked for the latter.
std::shared_ptr<const LinkKeys> link_keys(const fs::path& dir) {
  auto master = vault::decode_recovery_code(read_file(dir / kCodeFile));
  if (!master) fail("damaged recovery code");
  SyncKeys sync = derive_sync_keys(master->span());
  auto identity = load_sync_identity(session()->store);
  if (!identity) fail("no sync identity");
  auto keys = std::make_shared<LinkKeys>();
  keys->signing_key = std::make_shared<const DeviceSigningKey>(std::move(*identity));
  keys->relay_channel_key = sync.relay_channel_signing_key;
  keys->relay_channel_id = sync.relay_channel_id;
  keys->device_id = session()->device_id;
  keys->peer_link_key = std::move(sync.peer_link_key);
  return keys;
}

// The links of this process and what they report.
class Peer {
 public:
  // The work guard keeps io_.run() from returning while there is nothing to do. The transport is
  // started before the threads, so a failed start ends the program with none of them running.
  explicit Peer(const fs::path& dir) : keys_(link_keys(dir)), guard_(io_.get_executor()) {
    auto [sender, receiver] = make_queue<LinkEvent>(kLinkEventQueueCapacity);
    link_events_sender_ = std::move(sender);
    link_events_ = std::move(receiver);
    auto [transport_sender, transport_receiver] =
        make_queue<TransportEvent>(kTransportQueueCapacity);
    transport_events_ = std::move(transport_receiver);
    // Binds to loopback only, so the links stay on this machine.
    auto started = LanTransport({127, 0, 0, 1}).run(io_, std::move(transport_sender));
    if (!started) fail("the transport did not start: " + started.error());
    endpoint_ = std::move(*started);
    for (auto& thread : threads_) thread = std::thread([this] { io_.run(); });
  }
  ~Peer() {
    // The stop must come first: with the guard held, run() would not return by itself and the
    // joins would wait forever.
    io_.stop();
    for (auto& thread : threads_) thread.join();
  }

  std::uint16_t port() const { return endpoint_.port.value_or(0); }

  // Only queues the address. Whether the dial worked is learned from serve_next_connection.
  void dial(const SocketAddress& address) {
    if (!endpoint_.dial.push(address)) fail("the dial queue is closed");
  }

  // Starts a link over the next connection; false when none came (a failed
  // dial, or the transport ended).
  bool serve_next_connection(std::chrono::milliseconds limit) {
    auto event = transport_events_.receive_for(limit);
    if (!event) return false;
    auto* connection = std::get_if<TransportConnected>(&*event);
    // Any other transport event counts as no connection.
    if (!connection) return false;
    PeerLinkInputs inputs;
    inputs.outgoing = std::move(connection->outgoing);
    inputs.incoming = std::move(connection->incoming);
    inputs.inbound = connection->inbound;
    // Numbers start at 1 and are not reused, so they can serve as keys in peers_ and opened_.
    inputs.link_number = ++links_;
    inputs.keys = keys_;
    // A copy of the sender, so all links report into the one queue that report_next reads.
    inputs.events = link_events_sender_;
    inputs.clock = steady_sync_clock(io_);
    start_peer_link(io_, std::move(inputs));
    return true;
  }

  // Reports the next link event; the opened session of each link is kept
  // until it ends. Gives the event, or none when `limit` passed first.
  std::optional<LinkEvent> report_next(std::chrono::milliseconds limit) {
    auto event = link_events_.receive_for(limit);
    if (!event) return std::nullopt;
    // Visits by reference because the handler for an opened link moves the session out of the
    // event. The event returned still tells its kind and link number, which dial relies on.
    std::visit([this](auto& e) { report(e); }, *event);
    return event;
  }

  // Sends on link `link` and forgets its session a second later.
  void send_then_drop(std::uint64_t link, LinkSend send) {
    // Does nothing if the link has already ended.
    auto it = opened_.find(link);
    if (it == opened_.end()) return;
    it->second.commands.push(LinkCommand(std::move(send)));
    std::this_thread::sleep_for(1s);
    // Destroying the kept session is what drops the link; the pause before it leaves the message
    // time to go out.
    opened_.erase(it);
  }

 private:
  // A link that ended before its peer was authenticated has no entry, and gives a bare JSON null
  // instead of a quoted id.
  std::string peer_of(std::uint64_t link) const {
    auto it = peers_.find(link);
    return it == peers_.end() ? "null" : json_text(ids::device_id_to_hex(it->second));
  }

  void report(LinkAuthenticated& e) {
    // Recorded before the line is printed, since peer_of looks the id up here.
    peers_[e.link_number] = e.device_id;
    const std::uint8_t verdict = admit_peer(session()->devices, e.device_id, e.device_key);
    emit("{\"event\":\"authenticated\",\"peer\":" + peer_of(e.link_number) +
         ",\"outcome\":" + std::to_string(verdict) + "}");
    // The verdict is printed before it is sent, so this line comes ahead of whatever the link does
    // with the answer.
    e.reply.send(verdict);
  }
  void report(LinkOpened& e) {
    emit("{\"event\":\"opened\",\"peer\":" + peer_of(e.link_number) + "}");
    opened_.emplace(e.link_number, std::move(e));
  }
  void report(LinkDocumentMessage& e) {
    emit("{\"event\":\"document\",\"peer\":" + peer_of(e.link_number) +
         ",\"document\":" + json_text(e.document) +
         ",\"generation\":" + json_text(ids::hex_encode(encode_document_generation(e.generation))) +
         ",\"payload\":" + json_text(ids::hex_encode(e.payload)) + "}");
  }
  void report(LinkEnded& e) {
    // Only the session is let go. The entry in peers_ stays, so the line below can still name the
    // peer.
    opened_.erase(e.link_number);
    emit("{\"event\":\"ended\",\"peer\":" + peer_of(e.link_number) +
         ",\"outcome\":" + std::to_string(e.outcome) + "}");
  }

  std::shared_ptr<const LinkKeys> keys_;
  asio::io_context io_;
  asio::executor_work_guard<asio::io_context::executor_type> guard_;
  std::array<std::thread, 2> threads_;
  QueueSender<LinkEvent> link_events_sender_;
  QueueReceiver<LinkEvent> link_events_;
  QueueReceiver<TransportEvent> transport_events_;
  TransportEndpoint endpoint_;
  std::uint64_t links_ = 0;
  std::map<std::uint64_t, ids::DeviceId> peers_;
  std::map<std::uint64_t, LinkOpened> opened_;
};

int listen(const fs::path& dir) {
  unlock(dir);
  Peer peer(dir);
  // Printed once the transport is running, so a test may connect as soon as it reads the port.
  emit("{\"port\":" + std::to_string(peer.port()) + "}");
  // Connections are served from their own thread; events are reported
  // here, until the process is ended.
  std::thread serving([&peer] {
    // This thread and the reporting loop share no member that changes: it uses links_ and the
    // transport events, the other uses peers_ and opened_. That is why neither map has a lock.
    for (;;) peer.serve_next_connection(24h);
  });
  serving.detach();
  for (;;) peer.report_next(24h);
}

std::optional<SocketAddress> parse_address(const std::string& text) {
  // Splits at the last colon, so colons inside the host stay with the host.
  const auto colon = text.rfind(':');
  if (colon == std::string::npos) return std::nullopt;
  auto host = parse_ip_address(text.substr(0, colon));
  // Text that is not a number gives 0, which the range check below refuses.
  const int port = std::atoi(text.c_str() + colon + 1);
  if (!host || port <= 0 || port > 65535) return std::nullopt;
  return SocketAddress{*host, static_cast<std::uint16_t>(port)};
}

int dial(const fs::path& dir, const std::string& address_text, std::optional<std::string> document,
         std::optional<Bytes> payload) {
  auto address = parse_address(address_text);
  if (!address) fail("not an address: " + address_text);
  unlock(dir);
  std::optional<LinkSend> send;
  if (document) {
    auto generation = read_document_generation(session()->store, generation_setting_key(*document));
    if (!generation) fail("cannot read the generation of " + *document);
    // A document with no stored generation is sent at the first one. The payload is read without a
    // check because main passes it whenever it passes a document.
    send = LinkSend{*document, generation->value_or(first_generation()), std::move(*payload)};
  }
  Peer peer(dir);
  peer.dial(*address);
  if (!peer.serve_next_connection(10s)) {
    // No link was started, so no event will come. This line stands in for it with no peer and
    // outcome 255, and the exit status is 1.
    emit("{\"event\":\"ended\",\"peer\":null,\"outcome\":255}");
    return 1;
  }
  for (;;) {
    auto event = peer.report_next(30s);
    if (!event) fail("no link event within 30 s");
    if (auto* opened = std::get_if<LinkOpened>(&*event)) {
      if (send) {
        // Printed before the call, which moves the message away.
        emit("{\"event\":\"sent\",\"document\":" + json_text(send->document) + ",\"generation\":" +
             json_text(ids::hex_encode(encode_document_generation(send->generation))) +
             ",\"payload\":" + json_text(ids::hex_encode(send->payload)) + "}");
        peer.send_then_drop(opened->link_number, std::move(*send));
      }
      // Clears the message so that it is sent once at most.
      send.reset();
    }
    // Returns 0 whatever the outcome of the link; tests read that from the printed line.
    if (std::holds_alternative<LinkEnded>(*event)) return 0;
  }
}

int usage() {
  std::cerr << "usage: link-peer create DIR | restore DIR CODE | remove DIR ID | listen DIR |"
               " dial DIR HOST:PORT [DOC PAYLOAD_HEX]\n";
  return 2;
}

}  // namespace
}  // namespace tavrel::core

int main(int argc, char** argv) {
  using namespace tavrel::core;
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() < 2) return usage();
  const std::string& command = args[0];
  const fs::path dir = args[1];
  if (command == "create" && args.size() == 2) return create(dir);
  if (command == "restore" && args.size() == 3) return restore(dir, args[2]);
  if (command == "remove" && args.size() == 3) return remove(dir, args[2]);
  if (command == "listen" && args.size() == 2) return listen(dir);
  // The document and its payload come together or not at all, so four arguments end in the usage
  // text.
  if (command == "dial" && (args.size() == 3 || args.size() == 5)) {
    if (args.size() == 3) return dial(dir, args[2], std::nullopt, std::nullopt);
    // Decoded before the vault is opened, so bad hex is turned down without touching DIR.
    auto payload = hex_decode(args[4]);
    if (!payload) return usage();
    return dial(dir, args[2], args[3], std::move(*payload));
  }
  return usage();
}
